// npkpatch: the converter for the command line. Same header test, same
// templates and splice, same safe file replacement as the window program.
//
//   npkpatch --list
//   npkpatch --class <index>|auto [--out <file or folder>] <costume.img>
//   npkpatch --template <file.npk> --placeholder <file.img> [--out ...] <costume.img>
//   npkpatch --check <file.npk>
//
// Exit status: 0 written (or listed, or consistent), 1 refused, failed or
// inconsistent, 2 wrong usage. Every refusal or failure is one line on
// standard error; nothing is written.
#include <cstdio>
#include <exception>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "check.h"
#include "console_text.h"
#include "generate.h"
#include "options.h"

namespace {

constexpr std::string_view kUsageText =
    "usage: npkpatch --list\n"
    "       npkpatch --class <index>|auto [--out <file or folder>] <costume.img>\n"
    "       npkpatch --template <file.npk> --placeholder <file.img> [--out <file or folder>] <costume.img>\n"
    "       npkpatch --check <file.npk>\n"
    "Puts a costume IMG into the patch template of class <index> (see --list;\n"
    "auto: the class whose IMG has the costume's header form and frame count)\n"
    "and writes the NPK patch under the class's file name"
#ifdef _WIN32
    " to the desktop,\n"
#else
    " to the current folder,\n"
#endif
    "or to <file>, or into <folder>. With --template the costume replaces the\n"
    "placeholder IMG of your own NPK template instead, and the patch is named\n"
    "after the template. --check reads an NPK archive's index and digest and\n"
    "tells whether they are consistent.\n";

int Run(int argc, char** argv) {
  // UTF-8 from here on, on every system language.
  std::vector<std::string> arguments = npkpatch::Arguments(argc, argv);
  std::vector<char*> pointers;
  for (std::string& argument : arguments) pointers.push_back(argument.data());
  pointers.push_back(nullptr);
  npkpatch::Request request;
  const std::string problem = npkpatch::Parse(static_cast<int>(arguments.size()), pointers.data(), request);
  if (!problem.empty()) {
    npkpatch::Print(stderr, "npkpatch: " + problem + " (see npkpatch --help)\n");
    return npkpatch::kUsage;
  }
  if (request.help) {
    npkpatch::Print(stdout, kUsageText);
    return npkpatch::kDone;
  }
  if (request.list) return npkpatch::List();
  if (request.check) return npkpatch::Check(*request.check);
  return npkpatch::Generate(request);
}

}  // namespace

int main(int argc, char** argv) {
  // Whatever goes wrong ends as one line and status 1, never as an abort;
  // the lines are fixed texts, as building one might fail again.
  try {
    return Run(argc, argv);
  } catch (const std::bad_alloc&) {
    std::fputs("npkpatch: out of memory; nothing written\n", stderr);
  } catch (...) {
    std::fputs("npkpatch: unexpected failure; nothing written\n", stderr);
  }
  return npkpatch::kFailed;
}
