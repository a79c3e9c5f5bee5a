// npkpatch: the converter for the command line. Same header test, same
// templates and splice, same whole-file replacement as the window program.
//
//   npkpatch --list
//   npkpatch --class <index> [--out <file or folder>] <costume.img>
//
// Exit status: 0 written (or listed), 1 refused or failed, 2 wrong usage.
// Every refusal or failure is one line on standard error; nothing is written.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#ifndef _WIN32
#include <unistd.h>
#endif

#include "app/class_table.h"
#include "app/costume_header.h"
#include "app/file_io.h"
#include "app/patch_template.h"
#include "app/splice.h"
#include "tools/npkpatch/console_text.h"

namespace {

constexpr int kWritten = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;

constexpr std::string_view kUsageText =
    "usage: npkpatch --list\n"
    "       npkpatch --class <index> [--out <file or folder>] <costume.img>\n"
    "Puts a costume IMG into the patch template of class <index> (see --list)\n"
    "and writes the NPK patch under the class's file name"
#ifdef _WIN32
    " to the desktop,\n"
#else
    " to the current folder,\n"
#endif
    "or to <file>, or into <folder>.\n";

struct Request {
  bool list = false;
  std::optional<int> row;
  std::optional<std::string> out;
  std::optional<std::string> costume;
};

int Fail(const std::string& line) {
  npkpatch::Print(stderr, "npkpatch: " + line + "\n");
  return kFailed;
}

int Usage(const std::string& problem) {
  npkpatch::Print(stderr, "npkpatch: " + problem + " (see npkpatch --help)\n");
  return kUsage;
}

std::optional<int> ParseRow(std::string_view text) {
  if (text.empty() || text.size() > 2) return std::nullopt;
  int row = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    row = row * 10 + (c - '0');
  }
  return row < app::ClassCount ? std::optional<int>(row) : std::nullopt;
}

// Returns an error text, empty when the arguments make sense.
std::string Parse(int argc, char** argv, Request& request) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--list") {
      request.list = true;
    } else if (arg == "--class") {
      if (!hasValue) return "--class needs a class index";
      request.row = ParseRow(argv[++i]);
      if (!request.row) return "--class takes an index from 0 to 11, not \"" + std::string(argv[i]) + "\"";
    } else if (arg == "--out") {
      if (!hasValue) return "--out needs a file or folder";
      request.out = argv[++i];
    } else if (arg.size() > 1 && arg[0] == '-') {
      return "unknown option " + std::string(arg);
    } else if (request.costume) {
      return "one costume file at a time";
    } else {
      request.costume = std::string(arg);
    }
  }
  if (request.list) return request.row || request.out || request.costume ? "--list takes nothing else" : "";
  if (!request.row) return "no class given, use --class <index>";
  if (!request.costume) return "no costume file given";
  return "";
}

int List() {
  std::string text;
  for (int row = 0; row < app::ClassCount; ++row) {
    const app::ClassRow& entry = app::ClassTable[static_cast<std::size_t>(row)];
    // A GBK character's byte count is also its width on the console.
    const std::string item = entry.item;
    text.append(row < 10 ? " " : "").append(std::to_string(row)).append("  ");
    text.append(npkpatch::FromGbk(item)).append(12 - std::min<std::size_t>(item.size(), 12), ' ');
    text.append(npkpatch::FromGbk(entry.outputFileName)).append("\n");
  }
  npkpatch::Print(stdout, text);
  return kWritten;
}

// Where the patch goes: into --out when it is a folder, to --out itself
// otherwise, else into the default folder.
std::optional<std::string> Target(const Request& request, std::string* problem) {
  const std::string name = npkpatch::FromGbk(app::ClassTable[static_cast<std::size_t>(*request.row)].outputFileName);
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

int Generate(const Request& request) {
  const std::string& path = *request.costume;
  if (!app::FileExists(path)) return Fail(path + ": no such file");
  if (!app::CostumeHeaderTest(path))
    return Fail(path + ": not a costume IMG (it must start with \"Neople Img File\" or \"Neople Image File\")");

  std::string problem;
  const std::optional<std::string> target = Target(request, &problem);
  if (!target) return Fail(problem);

  const app::ReadResult costume = app::ReadWholeFile(path);
  if (costume.status == app::ReadStatus::TooLarge) return Fail(path + ": too large to hold in memory");
  if (costume.status != app::ReadStatus::Ok || costume.bytes.empty()) return Fail(path + ": cannot read the file");
  const app::PatchTemplate set = app::BuiltinTemplate(*request.row);
  const std::optional<std::vector<app::ByteView>> patch =
      app::SplicePieces(set.npk, set.placeholder, costume.bytes.view());
  if (!patch) return Fail("the built-in template " + std::to_string(*request.row) + " is damaged");
  if (!app::WriteFileReplacing(*target, *patch)) return Fail("cannot write " + *target);

  npkpatch::Print(stdout, "wrote " + *target + " (" + std::to_string(app::PiecesSize(*patch)) + " bytes)\n");
  return kWritten;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    npkpatch::Print(stdout, kUsageText);
    return kWritten;
  }
  Request request;
  const std::string problem = Parse(argc, argv, request);
  if (!problem.empty()) return Usage(problem);
  return request.list ? List() : Generate(request);
}
