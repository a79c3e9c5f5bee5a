#pragma once
// ANSI <-> UTF-16 text conversion and text measuring.
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/core/gdiplus_api.h"

namespace tk {

// UTF-16 text including its terminating zero unit; empty for an empty input
// (callers then pass a null string on).
using WideText = std::vector<WCHAR>;

WideText ToWide(std::string_view text, UINT codePage = CP_ACP);
std::string ToNarrow(const WCHAR* text, UINT codePage = CP_ACP);
inline std::string ToNarrow(const WideText& text, UINT codePage = CP_ACP) {
  return text.empty() ? std::string() : ToNarrow(text.data(), codePage);
}
// ToWide for GDI+ text layout: the CR of each CR LF becomes a space.
// Windows' GDI+ breaks the line either way; Wine's draws a CR as a missing
// glyph and drops a line with nothing on it. A trailing space shows on
// neither and keeps an empty line a line.
WideText ToWideLines(std::string_view text);
// The pointer to hand to GDI+: null for empty text.
inline const WCHAR* WidePtr(const WideText& text) { return text.empty() ? nullptr : text.data(); }

// True when GDI+ measured the text; *bounds receives the bounding rectangle.
bool MeasureString(GpGraphics* graphics, std::string_view text, GpFont* font, const RectF& layout,
                   GpStringFormat* format, RectF* bounds);

}  // namespace tk
