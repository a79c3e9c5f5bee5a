#include "toolkit/core/text.h"

#include "encoding/gbk_text.h"
#include "toolkit/core/fonts.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace tk {

WideText ToWide(std::string_view text) {
  const std::wstring wide = ToWideString(text);
  if (wide.empty()) return {};
  WideText terminated(wide.begin(), wide.end());
  terminated.push_back(L'\0');
  return terminated;
}

WideText ToWideLines(std::string_view text) {
  WideText wide = ToWide(text);
  for (size_t i = 0; i + 1 < wide.size(); ++i) {
    if (wide[i] == L'\r' && wide[i + 1] == L'\n') wide[i] = L' ';
  }
  return wide;
}

std::wstring ToWideString(std::string_view text, bool whole) {
  // ANSI texts end at their first zero byte, unless made of zero-separated parts.
  if (!whole) text = text.substr(0, text.find('\0'));
  return encoding::GbkToWide(text);
}

std::string ToNarrow(const WCHAR* text) {
  if (!text) return {};
  return encoding::WideToGbk(std::wstring_view(text));
}

namespace {

// Windows of this program's own classes have ANSI procedures that keep their
// text where DefWindowProc does; the system's controls keep their own and
// take Unicode messages as they are.
bool OwnAnsiWindow(HWND window) {
  return !IsWindowUnicode(window) &&
         GetClassLongPtrW(window, GCLP_HMODULE) == reinterpret_cast<ULONG_PTR>(GetModuleHandleW(nullptr));
}

}  // namespace

void SetWindowGbkText(HWND window, std::string_view text) {
  const WideText wide = ToWide(text);
  const WCHAR* units = wide.empty() ? L"" : wide.data();
  if (!OwnAnsiWindow(window)) {
    SetWindowTextW(window, units);
    return;
  }
  // An ANSI window procedure sees its texts as GBK bytes, as always; what
  // it stores went through the system's code page, which need not hold
  // them: the Unicode text is stored over it.
  const std::string bytes(text.substr(0, text.find('\0')));
  SendMessageA(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(bytes.c_str()));
  DefWindowProcW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(units));
}

void StoreWindowGbkText(HWND window, std::string_view text) {
  const WideText wide = ToWide(text);
  DefWindowProcW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(wide.empty() ? L"" : wide.data()));
}

std::string WindowGbkText(HWND window) {
  const bool own = OwnAnsiWindow(window);
  size_t capacity = 64;
  if (own) {
    // Asked as always (the window may act on the question, even go away);
    // the answer is then taken from its stored Unicode text, which its
    // ANSI procedure would have passed through the system's code page.
    std::string asked(static_cast<size_t>(std::max(GetWindowTextLengthA(window), 0)) + 1, '\0');
    asked.resize(static_cast<size_t>(std::max(GetWindowTextA(window, asked.data(), static_cast<int>(asked.size())), 0)));
    if (!IsWindow(window)) return asked;
    capacity += asked.size();
  } else {
    capacity += static_cast<size_t>(std::max(GetWindowTextLengthW(window), 0));
  }
  std::vector<WCHAR> wide(capacity, L'\0');
  for (;;) {
    const int size = static_cast<int>(wide.size());
    const int length =
        own ? InternalGetWindowText(window, wide.data(), size) : GetWindowTextW(window, wide.data(), size);
    // A full buffer may have cut the text short.
    if (length < size - 1) {
      wide.resize(static_cast<size_t>(std::max(length, 0)));
      break;
    }
    wide.assign(wide.size() * 2, L'\0');
  }
  wide.push_back(L'\0');
  return ToNarrow(wide.data());
}

std::optional<std::string> TypedBytesToGbk(unsigned char byte, std::string& pending) {
  const UINT system = GetACP();
  if (system == GbkCodePage) return std::string(1, static_cast<char>(byte));
  if (pending.empty() && byte < 0x80) return std::string(1, static_cast<char>(byte));
  pending.push_back(static_cast<char>(byte));
  if (pending.size() == 1 && IsDBCSLeadByteEx(system, byte)) return std::nullopt;
  WCHAR wide[4] = {};
  const int units = MultiByteToWideChar(system, 0, pending.data(), static_cast<int>(pending.size()), wide, 4);
  pending.clear();
  if (units <= 0) return std::nullopt;
  char gbk[8] = {};
  BOOL unspellable = FALSE;
  // No best fit: "Ð" is not "D".
  const int length =
      WideCharToMultiByte(GbkCodePage, WC_NO_BEST_FIT_CHARS, wide, units, gbk, sizeof(gbk), nullptr, &unspellable);
  if (length <= 0 || unspellable) return std::nullopt;
  return std::string(gbk, static_cast<size_t>(length));
}

HFONT CreateGbkFont(const LOGFONTA& font) {
  LOGFONTW wide{};
  static_assert(offsetof(LOGFONTA, lfFaceName) == offsetof(LOGFONTW, lfFaceName));
  std::memcpy(&wide, &font, offsetof(LOGFONTA, lfFaceName));
  const std::string_view face(font.lfFaceName, strnlen(font.lfFaceName, LF_FACESIZE));
  // 宋体 asked for where it is missing: the face GDI+ text uses instead.
  const std::wstring name = ToWideString(InstalledFaceFor(face));
  name.copy(wide.lfFaceName, std::min<size_t>(name.size(), LF_FACESIZE - 1));
  return CreateFontIndirectW(&wide);
}

LOGFONTA GbkFontOf(HGDIOBJ font) {
  LOGFONTW wide{};
  LOGFONTA narrow{};
  if (GetObjectW(font, sizeof(wide), &wide) == 0) return narrow;
  std::memcpy(&narrow, &wide, offsetof(LOGFONTA, lfFaceName));
  wide.lfFaceName[LF_FACESIZE - 1] = L'\0';
  const std::string face = ToNarrow(wide.lfFaceName);
  face.copy(narrow.lfFaceName, std::min<size_t>(face.size(), LF_FACESIZE - 1));
  return narrow;
}

bool MeasureString(GpGraphics* graphics, std::string_view text, GpFont* font, const RectF& layout,
                   GpStringFormat* format, RectF* bounds) {
  const WideText wide = ToWideLines(text);
  const INT length = wide.empty() ? 0 : lstrlenW(wide.data());
  RectF measured{};
  const bool ok = GdipMeasureString(graphics, WidePtr(wide), length, font, &layout, format, &measured, nullptr,
                                    nullptr) == Ok;
  if (bounds) *bounds = measured;
  return ok;
}

}  // namespace tk
