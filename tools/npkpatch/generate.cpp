#include "tools/npkpatch/generate.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#ifndef _WIN32
#include <unistd.h>
#endif

#include "app/class_table.h"
#include "app/costume_header.h"
#include "app/file_io.h"
#include "app/img_header.h"
#include "app/npk_format.h"
#include "app/patch_file.h"
#include "app/patch_template.h"
#include "app/splice.h"
#include "tools/npkpatch/console_text.h"

namespace npkpatch {
namespace {

std::optional<app::ImgHeader> PlaceholderHeader(int row) { return app::ReadImgHeader(app::BuiltinTemplate(row).placeholder); }

bool SameHeader(const app::ImgHeader& a, const app::ImgHeader& b) {
  return a.form == b.form && a.frameCount == b.frameCount;
}

// Where the patch goes: into --out when it is a folder, to --out itself
// otherwise, else into the default folder.
std::optional<std::string> Target(const Request& request, const std::string& name, std::string* problem) {
  if (request.out) return app::IsFolder(*request.out) ? app::JoinPath(*request.out, name) : *request.out;
#ifdef _WIN32
  const std::string desktop = app::DesktopFolder();
  if (desktop.empty()) {
    *problem = "cannot find the desktop folder; give --out";
    return std::nullopt;
  }
  return desktop + name;
#else
  std::string folder(4096, '\0');
  if (!::getcwd(folder.data(), folder.size())) {
    *problem = "cannot find the current folder; give --out";
    return std::nullopt;
  }
  folder.resize(std::strlen(folder.c_str()));
  return app::JoinPath(folder, name);
#endif
}

}  // namespace

int Fail(const std::string& line) {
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
    std::snprintf(index, sizeof index, "%2d  ", row);
    text.append(index).append(FromGbk(item)).append(12 - std::min<std::size_t>(item.size(), 12), ' ');
    text.append(header ? app::DescribeImgHeader(*header) : "no IMG header").append("  ");
    text.append(FromGbk(entry.outputFileName)).append("\n");
  }
  Print(stdout, text);
  return kDone;
}

int Generate(const Request& request) {
  const std::string& path = *request.costume;
  // One open file for everything taken from the costume: the header tested
  // is the header copied, whatever happens to the name meanwhile.
  app::OpenStatus opened;
  const app::SourceFile costume = app::SourceFile::Open(path, &opened);
  const std::string notImg = path + ": not a costume IMG (it must start with \"Neople Img File\" or \"Neople Image File\")";
  if (opened == app::OpenStatus::Missing) return Fail(path + ": no such file");
  if (opened == app::OpenStatus::NotRegular) return Fail(notImg);
  if (opened != app::OpenStatus::Ok) return Fail(path + ": cannot read the file");
  app::ByteBuffer head(app::ImgHeaderSize);
  const std::int64_t got = costume.ReadAt(0, head);
  if (got < 0) return Fail(path + ": cannot read the file");
  head.resize(static_cast<std::size_t>(got));
  if (!app::CostumeHeaderTest(head)) return Fail(notImg);

  int row = request.row.value_or(-1);
  if (request.autoClass) {
    const std::optional<app::ImgHeader> header = app::ReadImgHeader(head);
    if (!header) return Fail(path + ": the IMG header is cut short, so no class can be chosen; give --class <index>");
    for (int candidate = 0; candidate < app::ClassCount && row < 0; ++candidate) {
      const std::optional<app::ImgHeader> placeholder = PlaceholderHeader(candidate);
      if (placeholder && SameHeader(*placeholder, *header)) row = candidate;
    }
    if (row < 0)
      return Fail(path + ": no class takes an IMG of " + app::DescribeImgHeader(*header) + " (see npkpatch --list)");
  }

  std::string problem;
  const std::string name = FromGbk(app::ClassTable[static_cast<std::size_t>(row)].outputFileName);
  const std::optional<std::string> target = Target(request, name, &problem);
  if (!target) return Fail(problem);

  const app::PatchTemplate set = app::BuiltinTemplate(row);
  const std::optional<app::PatchPlan> plan = app::PlanSplice(set.npk, set.placeholder);
  if (!plan) return Fail("the built-in template " + std::to_string(row) + " is damaged");
  switch (app::WritePatchFile(costume, head, *plan, *target)) {
    case app::PatchFileStatus::Written:
      break;
    case app::PatchFileStatus::CostumeUnreadable:
      return Fail(path + ": cannot read the file");
    case app::PatchFileStatus::CostumeChanged:
      return Fail(path + ": changed while it was being copied; nothing written");
    case app::PatchFileStatus::TargetFailed:
      return Fail("cannot write " + *target);
  }
  Print(stdout, "wrote " + *target + " (" + std::to_string(app::PatchSize(*plan, costume.size())) + " bytes)\n");
  return kDone;
}

}  // namespace npkpatch
