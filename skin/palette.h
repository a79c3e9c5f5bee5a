#pragma once
// The seven colour styles of the crystal skin, as Windows RGB values.
#include <windows.h>

namespace skin {

struct Palette {
  // The light field: top band start and end, bottom band start and end.
  COLORREF back[4];
  // The saturated part (drop-down button), same order.
  COLORREF fill[4];
  COLORREF frame;
  COLORREF text;
};

inline constexpr int StyleCount = 7;

// The row of the window's "Lumen_PBM_ColorStyle"; anything outside 1-7,
// an unset property included, is style 1.
Palette PaletteOf(HWND window);

}  // namespace skin
