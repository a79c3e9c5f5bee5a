#pragma once
// GBK text to and from Unicode (UTF-16), through code page 936 on every
// system whatever its own code page, and Unicode to UTF-8: the one place
// where the program's texts and the system's meet. Windows only.
#include <string>
#include <string_view>

namespace encoding {

// Every byte of gbk, zero bytes too; bytes that are no GBK character become
// U+003F or U+30FB as the system's table has them.
std::wstring GbkToWide(std::string_view gbk);
// What GBK can spell of wide: "?" for each character it cannot, a lone
// surrogate among them.
std::string WideToGbk(std::wstring_view wide);
// UTF-8 of wide; a lone surrogate becomes U+FFFD, never a failure.
std::string WideToUtf8(std::wstring_view wide);

}  // namespace encoding
