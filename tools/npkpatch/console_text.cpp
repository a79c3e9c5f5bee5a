/*
 * Moves text between the converter's GBK, the UTF-8 used for arguments, paths and output, and the
 * platform's own forms. On Windows, arguments come from the wide command line, and Print writes to
 * a console with WriteConsoleW; on other systems, arguments pass through unchanged, GBK is
 * converted with iconv, and Print writes raw bytes. PathOf and TextOf turn a UTF-8 string into a
 * file path and back.
 */
#include "console_text.h"

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#include <shellapi.h>
#else
#include <iconv.h>
#endif

#include <vector>

#ifdef _WIN32
#include "encoding/gbk_text.h"
#endif

namespace npkpatch {

#ifdef _WIN32

namespace {

// Uses two MultiByteToWideChar passes: the first, with no buffer, counts the UTF-16 units; the
// second fills a string of exactly that size.
std::wstring Widen(std::string_view text, UINT codePage) {
  // MultiByteToWideChar fails on a zero length, so empty text returns before the first call.
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int units = MultiByteToWideChar(codePage, 0, text.data(), size, nullptr, 0);
  // A conversion failure gives an empty string, and the caller then writes nothing.
  if (units <= 0) return {};
  std::wstring wide(static_cast<std::size_t>(units), L'\0');
  MultiByteToWideChar(codePage, 0, text.data(), size, wide.data(), units);
  return wide;
}

// A null pointer is treated as empty text.
std::string Utf8(const wchar_t* text) { return encoding::WideToUtf8(text != nullptr ? text : L""); }

}  // namespace

// The converter's texts are GBK on every language setting.
std::string FromGbk(std::string_view gbk) { return encoding::WideToUtf8(encoding::GbkToWide(gbk)); }

// On Windows argc and argv are ignored; element 0 is still the program, as CommandLineToArgvW
// includes it.
std::vector<std::string> Arguments(int, char**) {
  std::vector<std::string> arguments;
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  // If the command line cannot be split, the result is an empty vector rather than an error.
  if (!wide) return arguments;
  for (int i = 0; i < count; ++i) arguments.push_back(Utf8(wide[i]));
  // CommandLineToArgvW's array must be released with LocalFree.
  LocalFree(wide);
  return arguments;
}

void Print(std::FILE* stream, std::string_view text) {
  // Flushing first makes bytes already buffered in stdio come out before the console write, which
  // bypasses that buffer.
  std::fflush(stream);
  HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
  DWORD mode = 0;
  // GetConsoleMode succeeds only for a console, so redirected output and empty text take the byte
  // path below.
  if (handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) && !text.empty()) {
    const std::wstring wide = Widen(text, CP_UTF8);
    DWORD written = 0;
    WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
    return;
  }
  std::fwrite(text.data(), 1, text.size(), stream);
  std::fflush(stream);
}

#else

std::vector<std::string> Arguments(int argc, char** argv) { return std::vector<std::string>(argv, argv + argc); }

std::string FromGbk(std::string_view gbk) {
  iconv_t converter = iconv_open("UTF-8", "GBK");
  // iconv_open reports failure as (iconv_t)-1.
  if (converter == reinterpret_cast<iconv_t>(-1)) return std::string(gbk);  // no converter: the bytes as they are
  // iconv needs a writable char pointer, so the input is copied.
  std::string in(gbk);
  // For example, 4 GBK bytes (two characters) become at most 6 UTF-8 bytes, and the buffer is
  // 4*3/2+4 = 10.
  std::string out(gbk.size() * 3 / 2 + 4, '\0');  // a GBK character of 2 bytes is 3 in UTF-8
  char* inAt = in.data();
  char* outAt = out.data();
  std::size_t inLeft = in.size(), outLeft = out.size();
  const std::size_t result = iconv(converter, &inAt, &inLeft, &outAt, &outLeft);
  iconv_close(converter);
  // Any conversion error, including invalid or cut-short GBK, returns the original bytes
  // unconverted.
  if (result == static_cast<std::size_t>(-1)) return std::string(gbk);
  // The buffer is trimmed to the bytes iconv actually wrote.
  out.resize(out.size() - outLeft);
  return out;
}

void Print(std::FILE* stream, std::string_view text) {
  // With no conversion here, the bytes go out as they are and are flushed at once.
  std::fwrite(text.data(), 1, text.size(), stream);
  std::fflush(stream);
}

#endif

// The bytes are carried over unchanged as char8_t, with no UTF-8 validation.
app::FilePath PathOf(const std::string& text) { return app::FilePath(std::u8string(text.begin(), text.end())); }

std::string TextOf(const app::FilePath& path) {
#ifdef _WIN32
  // Not path::u8string(): a lone surrogate in a name found on disk would
  // make it throw.
  return encoding::WideToUtf8(path.native());
#else
  // The u8string bytes are copied into a plain std::string without any change.
  const std::u8string utf8 = path.u8string();
  return std::string(utf8.begin(), utf8.end());
#endif
}

}  // namespace npkpatch
