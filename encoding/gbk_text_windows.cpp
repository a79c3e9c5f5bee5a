/*
 * Each conversion calls the Windows conversion function twice. The first call has no buffer and
 * only asks for the length; the second fills a string of exactly that length. Empty input and a
 * failed length query both give an empty string.
 */
#include "encoding/gbk_text.h"

#include <windows.h>

#include "encoding/gbk_bytes.h"

namespace encoding {
namespace {

std::string Narrow(UINT codePage, std::wstring_view wide) {
  if (wide.empty()) return {};
  const int units = static_cast<int>(wide.size());
  const int bytes = WideCharToMultiByte(codePage, 0, wide.data(), units, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return {};
  std::string narrow(static_cast<size_t>(bytes), '\0');
  // The string already has the length the first call reported, so this call fills it completely.
  WideCharToMultiByte(codePage, 0, wide.data(), units, narrow.data(), bytes, nullptr, nullptr);
  return narrow;
}

}  // namespace

std::wstring GbkToWide(std::string_view gbk) {
  if (gbk.empty()) return {};
  const int bytes = static_cast<int>(gbk.size());
  const int units = MultiByteToWideChar(GbkCodePage, 0, gbk.data(), bytes, nullptr, 0);
  if (units <= 0) return {};
  std::wstring wide(static_cast<size_t>(units), L'\0');
  MultiByteToWideChar(GbkCodePage, 0, gbk.data(), bytes, wide.data(), units);
  return wide;
}

std::string WideToGbk(std::wstring_view wide) { return Narrow(GbkCodePage, wide); }

// Without WC_ERR_INVALID_CHARS the system puts U+FFFD for a lone surrogate.
std::string WideToUtf8(std::wstring_view wide) { return Narrow(CP_UTF8, wide); }

}  // namespace encoding
