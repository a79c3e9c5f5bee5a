#pragma once
// Colour values: Windows COLORREF (0x00BBGGRR) in, GDI+ ARGB (0xAARRGGBB) out.
#include <cstdint>
#include <optional>

#include "toolkit/core/gdiplus_api.h"

namespace tk {

// ARGB from a Windows colour; an omitted alpha and alpha 255 both become 254.
ARGB MakeArgb(COLORREF rgb, std::optional<int> alpha = std::nullopt);

// The low 24 bits of an ARGB-style value under a new alpha byte.
constexpr ARGB WithAlpha(ARGB colour, int alpha) {
  return (colour & 0x00FFFFFFu) | (static_cast<ARGB>(alpha & 0xFF) << 24);
}

// ARGB back to a Windows colour: red and blue swapped, alpha dropped.
constexpr COLORREF ColorRefFromArgb(ARGB colour) {
  return ((colour >> 16) & 0xFFu) | (colour & 0xFF00u) | ((colour & 0xFFu) << 16);
}

}  // namespace tk
