#include "toolkit/core/colour.h"

namespace tk {

ARGB MakeArgb(COLORREF rgb, std::optional<int> alpha) {
  // 255 never reaches GDI+ from here: it and an omitted alpha become 254.
  const int a = (!alpha || *alpha == 255) ? 254 : *alpha;
  const ARGB red = rgb & 0xFF, green = (rgb >> 8) & 0xFF, blue = (rgb >> 16) & 0xFF;
  return (static_cast<ARGB>(a) << 24) | (red << 16) | (green << 8) | blue;
}

}  // namespace tk
