#pragma once
// Text in the console's terms. The converter's own texts are GBK; paths and
// console output are in the platform's narrow encoding: the ANSI code page on
// Windows (GBK on the systems this tool is made for), UTF-8 elsewhere.
#include <cstdio>
#include <string>
#include <string_view>

namespace npkpatch {

// A GBK text of the converter in the platform's narrow encoding.
std::string FromGbk(std::string_view gbk);

// Writes narrow text so that it reads correctly: wide console output when the
// stream is a Windows console, the bytes as they are otherwise.
void Print(std::FILE* stream, std::string_view text);

}  // namespace npkpatch
