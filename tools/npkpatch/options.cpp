/*
 * Turns npkpatch's argument vector into a Request and returns the first problem as a one-line
 * message, or an empty string when the arguments make sense. Parse walks the arguments once,
 * filling the Request and refusing duplicates and unknown options on the spot; ParseRow checks a
 * --class index and TakeFile reads the value of the three file options. Only after the walk are
 * combinations judged: --list and --check must stand alone, --class excludes the
 * --template/--placeholder pair, and a costume file is required.
 */
#include "options.h"

#include <string_view>

#include "converter/class_table.h"

namespace npkpatch {
namespace {

// Accepts one or two decimal digits below app::ClassCount: "-1" fails the digit test and "007" the
// length test, so signs and long numbers never reach the bound.
std::optional<int> ParseRow(std::string_view text) {
  if (text.empty() || text.size() > 2) return std::nullopt;
  int row = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    row = row * 10 + (c - '0');
  }
  return row < app::ClassCount ? std::optional<int>(row) : std::nullopt;
}

// An option with a file after it: given once, never empty.
std::string TakeFile(std::string_view option, int argc, char** argv, int& i, std::optional<std::string>& into) {
  if (into) return std::string(option) + " given twice";
  // An empty following argument counts as missing; one that starts with '-' is still taken as the
  // file.
  if (i + 1 >= argc || argv[i + 1][0] == '\0') return std::string(option) + " needs a file";
  into = argv[++i];
  return "";
}

}  // namespace

std::string Parse(int argc, char** argv, Request& request) {
  // --help or -h is honoured only as the sole argument; among others it falls through to the
  // unknown-option branch.
  if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
    request.help = true;
    return "";
  }
  bool classGiven = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    std::string problem;
    if (arg == "--list") {
      if (request.list) return "--list given twice";
      request.list = true;
    } else if (arg == "--class") {
      if (classGiven) return "--class given twice";
      if (i + 1 >= argc) return "--class needs a class index";
      classGiven = true;
      // The value is taken whatever it is, so "--class -1" reaches ParseRow and is refused there,
      // not as an unknown option.
      const std::string_view value = argv[++i];
      request.autoClass = value == "auto";
      if (!request.autoClass) request.row = ParseRow(value);
      if (!request.autoClass && !request.row)
        return "--class takes an index from 0 to 11 or auto, not \"" + std::string(value) + "\"";
    } else if (arg == "--out") {
      if (request.out) return "--out given twice";
      if (i + 1 >= argc || argv[i + 1][0] == '\0') return "--out needs a file or folder";
      request.out = argv[++i];
    } else if (arg == "--template") {
      problem = TakeFile(arg, argc, argv, i, request.templateFile);
    } else if (arg == "--placeholder") {
      problem = TakeFile(arg, argc, argv, i, request.placeholderFile);
    } else if (arg == "--check") {
      problem = TakeFile(arg, argc, argv, i, request.check);
    } else if (arg.size() > 1 && arg[0] == '-') {
      return "unknown option " + std::string(arg);
    } else if (request.costume) {
      return "one costume file at a time";
    } else {
      request.costume = std::string(arg);
    }
    if (!problem.empty()) return problem;
  }
  const bool pair = request.templateFile || request.placeholderFile;
  const bool patchOptions = classGiven || pair || request.out || request.costume;
  // The combination checks run in this order, so "--list --class 0" reports the --list message
  // rather than a missing costume.
  if (request.list) return patchOptions || request.check ? "--list takes nothing else" : "";
  if (request.check) return patchOptions ? "--check takes nothing else" : "";
  if (classGiven && pair) return "--class and --template do not go together";
  if (pair && !request.templateFile) return "--placeholder needs --template";
  if (pair && !request.placeholderFile) return "--template needs --placeholder";
  if (!classGiven && !pair) return "no class given, use --class <index> or --class auto";
  if (!request.costume) return "no costume file given";
  return "";
}

}  // namespace npkpatch
