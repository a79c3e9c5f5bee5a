#pragma once
// GBK <-> UTF-16 text conversion and text measuring. The program's texts are
// GBK (code page 936) on every Windows language setting: every text meets
// the system through these conversions, never through the system's own
// ANSI code page, so it reads the same everywhere.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/core/gdiplus_api.h"

namespace tk {

// UTF-16 text including its terminating zero unit; empty for an empty input
// (callers then pass a null string on).
using WideText = std::vector<WCHAR>;

inline constexpr UINT GbkCodePage = 936;

WideText ToWide(std::string_view text);
// What GBK can show of a UTF-16 text: "?" for characters it has not.
std::string ToNarrow(const WCHAR* text);
inline std::string ToNarrow(const WideText& text) { return text.empty() ? std::string() : ToNarrow(text.data()); }
inline std::string ToNarrow(const std::wstring& text) { return ToNarrow(text.c_str()); }
// ToWide as a string. Up to the first zero byte, or with `whole` every byte
// (texts made of zero-separated parts).
std::wstring ToWideString(std::string_view text, bool whole = false);
// ToWide for GDI+ text layout: the CR of each CR LF becomes a space.
// Windows' GDI+ breaks the line either way; Wine's draws a CR as a missing
// glyph and drops a line with nothing on it. A trailing space shows on
// neither and keeps an empty line a line.
WideText ToWideLines(std::string_view text);
// The pointer to hand to GDI+: null for empty text.
inline const WCHAR* WidePtr(const WideText& text) { return text.empty() ? nullptr : text.data(); }

// Window texts in GBK through the wide calls: the title bar, the taskbar and
// every control show them right on any language setting, whatever kind of
// window it is.
void SetWindowGbkText(HWND window, std::string_view text);
// Only stores the Unicode text as the window's text, telling its procedure
// nothing: for a window just created with the text in GBK bytes.
void StoreWindowGbkText(HWND window, std::string_view text);
std::string WindowGbkText(HWND window);

// A character typed into an ANSI window arrives as bytes of the system's
// own code page, one WM_CHAR each: gathered in pending until whole, then
// given back as GBK. Nothing while a character is incomplete, or when GBK
// cannot spell it. On a GBK system the bytes pass one by one as they come.
std::optional<std::string> TypedBytesToGbk(unsigned char byte, std::string& pending);

// GDI fonts whose face names ("宋体") are GBK: made and read through the wide
// LOGFONT, so the face is found on any language setting.
HFONT CreateGbkFont(const LOGFONTA& font);
LOGFONTA GbkFontOf(HGDIOBJ font);

// True when GDI+ measured the text; *bounds receives the bounding rectangle.
bool MeasureString(GpGraphics* graphics, std::string_view text, GpFont* font, const RectF& layout,
                   GpStringFormat* format, RectF* bounds);

}  // namespace tk
