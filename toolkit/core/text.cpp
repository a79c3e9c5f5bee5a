#include "toolkit/core/text.h"

namespace tk {

WideText ToWide(std::string_view text, UINT codePage) {
  text = text.substr(0, text.find('\0'));  // ANSI texts end at their first zero byte
  if (text.empty()) return {};
  // The view need not be terminated: convert its bytes and add the zero unit.
  const int bytes = static_cast<int>(text.size());
  const int units = MultiByteToWideChar(codePage, 0, text.data(), bytes, nullptr, 0);
  if (units <= 0) return {};
  WideText wide(static_cast<size_t>(units) + 1, L'\0');
  MultiByteToWideChar(codePage, 0, text.data(), bytes, wide.data(), units);
  return wide;
}

WideText ToWideLines(std::string_view text) {
  WideText wide = ToWide(text);
  for (size_t i = 0; i + 1 < wide.size(); ++i) {
    if (wide[i] == L'\r' && wide[i + 1] == L'\n') wide[i] = L' ';
  }
  return wide;
}

std::string ToNarrow(const WCHAR* text, UINT codePage) {
  if (!text || !*text) return {};
  const int bytes = WideCharToMultiByte(codePage, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (bytes <= 1) return {};
  std::string narrow(static_cast<size_t>(bytes), '\0');
  WideCharToMultiByte(codePage, 0, text, -1, narrow.data(), bytes, nullptr, nullptr);
  narrow.resize(static_cast<size_t>(bytes) - 1);  // the terminator stays out of the string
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
