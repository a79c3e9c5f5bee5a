#include "toolkit/core/fonts.h"

#include <cstddef>
#include <cstring>

#include "toolkit/core/globals.h"
#include "toolkit/core/text.h"

namespace tk {

namespace {

constexpr char kSongti[] = "宋体";

// The installed family of that name, or null.
FontFamilyPtr FindFamily(std::string_view face) {
  const WideText wide = ToWide(face);
  FontFamilyPtr family;
  if (GdipCreateFontFamilyFromName(WidePtr(wide), nullptr, Out(family)) != Ok) return nullptr;
  return family;
}

FontPtr CreatePixelFont(GpFontFamily* family, float sizePixels, int style) {
  FontPtr font;
  if (family) GdipCreateFont(family, sizePixels, style, UnitPixel, Out(font));
  return font;
}

}  // namespace

FontPtr ChooseDefaultFont() {
  // Both candidates are settled before the search.
  const std::string candidates[] = {kSongti, SystemFontFace()};
  for (const std::string& face : candidates) {
    if (FontFamilyPtr family = FindFamily(face)) return CreatePixelFont(family.get(), 12.0f, FontStyleRegular);
  }
  return nullptr;
}

std::string SystemFontFace(int selector) {
  // The pre-Vista layout (340 bytes) is accepted everywhere and all we read.
  // Wide: the face's name reads right on any language setting.
  constexpr UINT kMetricsSize = offsetof(NONCLIENTMETRICSW, iPaddedBorderWidth);
  static_assert(kMetricsSize == 500);
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = kMetricsSize;
  if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, kMetricsSize, &metrics, 0)) return kSongti;

  const LOGFONTW* chosen = nullptr;
  switch (selector) {
    case 1: chosen = &metrics.lfMenuFont; break;
    case 2: chosen = &metrics.lfCaptionFont; break;
    case 3: chosen = &metrics.lfMessageFont; break;
    default: return kSongti;  // not a selector: nothing sensible to look up
  }
  WCHAR name[LF_FACESIZE + 1] = {};
  std::memcpy(name, chosen->lfFaceName, sizeof(chosen->lfFaceName));
  const std::string face = ToNarrow(name);
  // Tahoma has no CJK glyphs; the program's texts are Chinese.
  if (face == "Tahoma") return kSongti;
  // Only a face that really exists: no fallback to another family here.
  FontFamilyPtr family = FindFamily(face);
  if (!CreatePixelFont(family.get(), 12.0f, FontStyleRegular)) return kSongti;
  return face;
}

FontPtr CreateFontByName(std::string_view face, float sizePixels, int style) {
  FontFamilyPtr family = FindFamily(face);
  // Unknown faces fall back to the default font's family (taken from the font
  // itself, so a substituted family still round-trips).
  if (!family && DefaultFont) GdipGetFamily(DefaultFont, Out(family));
  return CreatePixelFont(family.get(), sizePixels, style);
}

std::string FontFamilyName(GpFont* font) {
  if (!font) return {};
  FontFamilyPtr family;
  GdipGetFamily(font, Out(family));
  if (!family) return {};
  WCHAR name[LF_FACESIZE] = {};
  if (GdipGetFamilyName(family.get(), name, LANG_NEUTRAL) != Ok) return {};
  name[LF_FACESIZE - 1] = L'\0';
  return ToNarrow(name);
}

}  // namespace tk
