// npkpatch: the converter for the command line. Same header test, same
// templates and splice, same safe file replacement as the window program.
//
//   npkpatch --list
//   npkpatch --class <index>|auto [--out <file or folder>] <costume.img>
//
// Exit status: 0 written (or listed), 1 refused or failed, 2 wrong usage.
// Every refusal or failure is one line on standard error; nothing is written.
#include <cstdio>
#include <exception>
#include <new>
#include <string>
#include <string_view>

#include "tools/npkpatch/console_text.h"
#include "tools/npkpatch/generate.h"
#include "tools/npkpatch/options.h"

namespace {

constexpr std::string_view kUsageText =
    "usage: npkpatch --list\n"
    "       npkpatch --class <index>|auto [--out <file or folder>] <costume.img>\n"
    "Puts a costume IMG into the patch template of class <index> (see --list;\n"
    "auto: the class whose IMG has the costume's header form and frame count)\n"
    "and writes the NPK patch under the class's file name"
#ifdef _WIN32
    " to the desktop,\n"
#else
    " to the current folder,\n"
#endif
    "or to <file>, or into <folder>.\n";

int Run(int argc, char** argv) {
  npkpatch::Request request;
  const std::string problem = npkpatch::Parse(argc, argv, request);
  if (!problem.empty()) {
    npkpatch::Print(stderr, "npkpatch: " + problem + " (see npkpatch --help)\n");
    return npkpatch::kUsage;
  }
  if (request.help) {
    npkpatch::Print(stdout, kUsageText);
    return npkpatch::kDone;
  }
  return request.list ? npkpatch::List() : npkpatch::Generate(request);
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
