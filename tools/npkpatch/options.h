#pragma once
// npkpatch's command line, parsed.
#include <optional>
#include <string>

namespace npkpatch {

struct Request {
  bool help = false;
  bool list = false;
  std::optional<int> row;  // --class <index>
  bool autoClass = false;  // --class auto
  std::optional<std::string> templateFile, placeholderFile;  // a user's pair instead of a class
  std::optional<std::string> check;                           // --check <archive>
  std::optional<std::string> out;
  std::optional<std::string> costume;
};

// The problem with the arguments for a usage error, empty when they make sense.
std::string Parse(int argc, char** argv, Request& request);

}  // namespace npkpatch
