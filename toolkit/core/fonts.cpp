#include "toolkit/core/fonts.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#include "toolkit/core/globals.h"
#include "toolkit/core/text.h"

namespace tk {

namespace {

constexpr char kSongti[] = "宋体";
// 宋体 under each of the names a system may know it by.
constexpr const char* kSongtiNames[] = {kSongti, "SimSun", "新宋体", "NSimSun"};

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

int CALLBACK CollectFace(const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM faces) {
  // Vertical-writing variants ("@...") are for text set top to bottom.
  if (font->lfFaceName[0] != L'@') {
    reinterpret_cast<std::vector<std::string>*>(faces)->push_back(ToNarrow(font->lfFaceName));
  }
  return 1;
}

// A Song (Ming) face, as 宋体 is: the closest look, and outlines that keep
// to the 12-pixel cell where some other faces' small bitmaps do not.
bool IsSongStyle(std::string_view face) {
  for (const char* mark : {"Song", "Ming", "宋", "明"}) {
    if (face.find(mark) != std::string_view::npos) return true;
  }
  return false;
}

// The installed faces that cover Chinese (the GB2312 character set): Song
// faces first, each group in the system's order.
std::vector<std::string> ChineseFacesInstalled() {
  std::vector<std::string> faces;
  const WindowDc screen(nullptr);
  if (!screen) return faces;
  LOGFONTW wanted{};
  wanted.lfCharSet = GB2312_CHARSET;
  EnumFontFamiliesExW(screen.get(), &wanted, &CollectFace, reinterpret_cast<LPARAM>(&faces), 0);
  std::stable_partition(faces.begin(), faces.end(), [](const std::string& face) { return IsSongStyle(face); });
  return faces;
}

// The system's GUI font as it is, Tahoma too: Latin text at least.
std::string SystemGuiFace() {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = offsetof(NONCLIENTMETRICSW, iPaddedBorderWidth);
  if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0)) return {};
  WCHAR name[LF_FACESIZE + 1] = {};
  std::memcpy(name, metrics.lfMessageFont.lfFaceName, sizeof(metrics.lfMessageFont.lfFaceName));
  return ToNarrow(name);
}

std::string SettleChineseFace() {
  for (const char* name : kSongtiNames) {
    if (FindFamily(name)) return name;
  }
  for (const std::string& face : ChineseFacesInstalled()) {
    if (FindFamily(face)) return face;
  }
  if (std::string face = SystemGuiFace(); !face.empty() && FindFamily(face)) return face;
  return {};
}

bool IsSongtiName(std::string_view face) {
  for (const char* name : kSongtiNames) {
    if (face == name) return true;
  }
  return false;
}

}  // namespace

const std::string& ChineseFace() {
  static const std::string face = SettleChineseFace();
  return face;
}

std::string InstalledFaceFor(std::string_view face) {
  if (!IsSongtiName(face) || ChineseFace().empty() || IsSongtiName(ChineseFace())) return std::string(face);
  return ChineseFace();
}

FontPtr ChooseDefaultFont() {
  FontFamilyPtr family = ChineseFace().empty() ? nullptr : FindFamily(ChineseFace());
  // Not even the system's own face loads: whatever sans-serif GDI+ has.
  if (!family) GdipGetGenericFontFamilySansSerif(Out(family));
  return CreatePixelFont(family.get(), 12.0f, FontStyleRegular);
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
