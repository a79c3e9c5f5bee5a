/*
 * Implements npkpatch's --list and patch generation. Generate opens the costume once and tests its
 * header. It then takes either the user's template and placeholder files (read whole and checked
 * to fit) or a built-in class row (given, or chosen from the header). Next it resolves the target
 * path, refuses to overwrite any input, and writes the spliced patch from the same open costume.
 * Fail prints the error to stderr and returns kFailed. List prints one line per class row.
 */
#include "generate.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#ifndef _WIN32
#include <unistd.h>
#endif

#include "converter/class_detection.h"
#include "converter/class_table.h"
#include "converter/costume_header.h"
#include "converter/file_io.h"
#include "converter/format/img_header.h"
#include "converter/format/npk_format.h"
#include "converter/patch_file.h"
#include "converter/patch_template.h"
#include "converter/splice.h"
#include "converter/format/template_pair.h"
#include "console_text.h"

namespace npkpatch {
namespace {

// Returns nullopt when the row's built-in placeholder has no readable IMG header.
std::optional<app::ImgHeader> PlaceholderHeader(int row) { return app::ReadImgHeader(app::BuiltinTemplate(row).placeholder); }

// Where the patch goes: into --out when it is a folder, to --out itself
// otherwise, else into the default folder.
std::optional<app::FilePath> Target(const Request& request, const std::string& name, std::string* problem) {
  // The folder test is made now: a path that does not exist, or is a file, is used as the output
  // file itself.
  if (request.out) {
    const app::FilePath out = PathOf(*request.out);
    return app::IsFolder(out) ? app::JoinPath(out, PathOf(name)) : out;
  }
#ifdef _WIN32
  const app::FilePath desktop = app::DesktopFolder();
  // An empty path means the desktop folder could not be found.
  if (desktop.empty()) {
    *problem = "cannot find the desktop folder; give --out";
    return std::nullopt;
  }
  return app::JoinPath(desktop, PathOf(name));
#else
  std::string folder(4096, '\0');
  // getcwd fails when the current path does not fit in 4096 bytes.
  if (!::getcwd(folder.data(), folder.size())) {
    *problem = "cannot find the current folder; give --out";
    return std::nullopt;
  }
  // Drops the unused zero bytes after the path.
  folder.resize(std::strlen(folder.c_str()));
  return app::JoinPath(PathOf(folder), PathOf(name));
#endif
}

// A user's template or placeholder, whole: both are small archives and images.
constexpr std::uint64_t kPairFileLimit = std::uint64_t{64} << 20;

std::optional<app::ByteBuffer> ReadPairFile(const std::string& path, std::string* problem) {
  app::ReadResult read = app::ReadWholeFile(PathOf(path), kPairFileLimit);
  // ReadWholeFile refuses files over kPairFileLimit, so a pair file is never loaded past 64 MiB.
  if (read.status == app::ReadStatus::Ok) return std::move(read.bytes);
  if (read.status == app::ReadStatus::TooLarge)
    *problem = path + ": too large for a template or placeholder (more than 64 MiB)";
  else
    *problem = path + (app::FileExists(PathOf(path)) ? ": cannot read the file" : ": no such file");
  return std::nullopt;
}

// The file's name without its folder.
std::string BaseName(const std::string& path) { return TextOf(PathOf(path).filename()); }

// What the costume goes into: a built-in row, or the user's pair.
struct PatchSource {
  app::ByteBuffer userNpk, userPlaceholder;  // the pair's bytes; empty for a row
  // For a user pair these view the two buffers above; for a row they view the built-in template
  // and the buffers stay empty.
  app::ByteView npk, placeholder;
  std::string outputName;
};

// True when the target is one of the files the patch is made from (through
// whatever names or links): replacing it would destroy an input.
bool IsAnInput(const app::FilePath& target, const app::SourceFile& costume, const Request& request) {
  const app::SourceFile existing = app::SourceFile::Open(target);
  // A target that cannot be opened, for example one that does not exist yet, is never an input.
  if (!existing.IsOpen()) return false;
  if (existing.identity() == costume.identity()) return true;
  // Unset template or placeholder options are skipped.
  for (const std::optional<std::string>& input : {request.templateFile, request.placeholderFile}) {
    if (!input) continue;
    const app::SourceFile file = app::SourceFile::Open(PathOf(*input));
    if (file.IsOpen() && file.identity() == existing.identity()) return true;
  }
  return false;
}

}  // namespace

int Fail(const std::string& line) {
  // For example, Fail("a.img: no such file") prints "npkpatch: a.img: no such file".
  Print(stderr, "npkpatch: " + line + "\n");
  return kFailed;
}

int List() {
  std::string text;
  for (int row = 0; row < app::ClassCount; ++row) {
    const app::ClassRow& entry = app::ClassTable[static_cast<std::size_t>(row)];
    const std::optional<app::ImgHeader> header = PlaceholderHeader(row);
    // A GBK character's byte count is also its width on the console.
    const std::string item = entry.item;
    char index[8];
    // The row number is right-aligned in two columns, for example " 7  ".
    std::snprintf(index, sizeof index, "%2d  ", row);
    // The item is padded to 12 bytes: an 8-byte item gets 4 spaces, and one of 12 bytes or more
    // gets none.
    text.append(index).append(FromGbk(item)).append(12 - std::min<std::size_t>(item.size(), 12), ' ');
    text.append(header ? app::DescribeImgHeader(*header) : "no IMG header").append("  ");
    text.append(FromGbk(entry.outputFileName)).append("\n");
  }
  Print(stdout, text);
  return kDone;
}

int Generate(const Request& request) {
  // request.costume must be set, since it is dereferenced without a check.
  const std::string& path = *request.costume;
  // One open file for everything taken from the costume: the header tested
  // is the header copied, whatever happens to the name meanwhile.
  app::OpenStatus opened;
  const app::SourceFile costume = app::SourceFile::Open(PathOf(path), &opened);
  // The same message serves a non-regular file and a header that fails the test.
  const std::string notImg = path + ": not a costume IMG (it must start with \"Neople Img File\" or \"Neople Image File\")";
  if (opened == app::OpenStatus::Missing) return Fail(path + ": no such file");
  if (opened == app::OpenStatus::NotRegular) return Fail(notImg);
  if (opened != app::OpenStatus::Ok) return Fail(path + ": cannot read the file");
  app::ByteBuffer head(app::ImgHeaderSize);
  // Reads up to ImgHeaderSize bytes; a shorter file yields a shorter head, which the tests below
  // see as cut short.
  const std::int64_t got = costume.ReadAt(0, head);
  if (got < 0) return Fail(path + ": cannot read the file");
  head.resize(static_cast<std::size_t>(got));
  if (!app::CostumeHeaderTest(head)) return Fail(notImg);

  PatchSource source;
  if (request.templateFile) {
    std::string problem;
    std::optional<app::ByteBuffer> npk = ReadPairFile(*request.templateFile, &problem);
    // The placeholder is read only if the template was, so problem holds the first error.
    // placeholderFile must be set whenever templateFile is.
    std::optional<app::ByteBuffer> placeholder = npk ? ReadPairFile(*request.placeholderFile, &problem) : std::nullopt;
    if (!placeholder) return Fail(problem);
    // An empty string means the pair fits together.
    const std::string broken = app::CheckTemplatePair(*npk, *placeholder);
    if (!broken.empty())
      return Fail(*request.templateFile + " and " + *request.placeholderFile + " do not fit together: " + broken);
    // The bytes move into source before the views are taken, so the views point at the buffers
    // that stay alive.
    source.userNpk = std::move(*npk);
    source.userPlaceholder = std::move(*placeholder);
    source.npk = source.userNpk;
    source.placeholder = source.userPlaceholder;
    source.outputName = BaseName(*request.templateFile);
  } else {
    // Without auto selection, request.row must hold the row given with --class.
    std::optional<int> row = request.row;
    if (request.autoClass) {
      const std::optional<app::ImgHeader> header = app::ReadImgHeader(head);
      if (!header) return Fail(path + ": the IMG header is cut short, so no class can be chosen; give --class <index>");
      // ClassRowForHeader returns nullopt when no class takes this header.
      row = app::ClassRowForHeader(*header);
      if (!row)
        return Fail(path + ": no class takes an IMG of " + app::DescribeImgHeader(*header) + " (see npkpatch --list)");
    }
    const app::PatchTemplate set = app::BuiltinTemplate(*row);
    source.npk = set.npk;
    source.placeholder = set.placeholder;
    source.outputName = FromGbk(app::ClassTable[static_cast<std::size_t>(*row)].outputFileName);
  }

  std::string problem;
  const std::optional<app::FilePath> target = Target(request, source.outputName, &problem);
  if (!target) return Fail(problem);
  // Checked before anything is written, because writing the target first would replace the very
  // bytes being read.
  if (IsAnInput(*target, costume, request)) return Fail("will not write over an input file: " + TextOf(*target));

  // PlanSplice returns nullopt when the template and placeholder cannot be spliced.
  const std::optional<app::PatchPlan> plan = app::PlanSplice(source.npk, source.placeholder);
  if (!plan) return Fail("the built-in template is damaged");
  // The patch is written from the costume already open and the head already read, so the tested
  // header is the one copied.
  switch (app::WritePatchFile(costume, head, *plan, *target)) {
    case app::PatchFileStatus::Written:
      break;
    case app::PatchFileStatus::CostumeUnreadable:
      return Fail(path + ": cannot read the file");
    case app::PatchFileStatus::CostumeChanged:
      return Fail(path + ": changed while it was being copied; nothing written");
    case app::PatchFileStatus::TargetFailed:
      return Fail("cannot write " + TextOf(*target));
  }
  // The reported size comes from the plan and the costume's size, not from reading the written
  // file.
  Print(stdout, "wrote " + TextOf(*target) + " (" + std::to_string(app::PatchSize(*plan, costume.size())) + " bytes)\n");
  return kDone;
}

}  // namespace npkpatch
