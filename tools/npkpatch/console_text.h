#pragma once
// Text in the console's terms. The converter's own texts are GBK; the
// command's arguments, paths and output are UTF-8 here (native bytes on
// Linux), whatever the Windows language setting: paths become Unicode file
// names, and output reaches a console as wide text.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "converter/file_io.h"

namespace npkpatch {

// A GBK text of the converter in UTF-8.
std::string FromGbk(std::string_view gbk);

// A path given as text, and back: UTF-8 <-> the file system's path.
app::FilePath PathOf(const std::string& text);
std::string TextOf(const app::FilePath& path);

// The command's arguments as UTF-8: on Windows from the wide command line,
// so a name in any script arrives whole; `argv` as it is elsewhere.
std::vector<std::string> Arguments(int argc, char** argv);

// Writes UTF-8 text so that it reads correctly: wide console output when the
// stream is a Windows console, the bytes as they are otherwise.
void Print(std::FILE* stream, std::string_view text);

}  // namespace npkpatch
