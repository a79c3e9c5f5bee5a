#pragma once
// Expected values for pixels of the window surfaces, which hold
// premultiplied ARGB (what a per-pixel-alpha layered update wants).
#include <cstdint>

#include "tests/support/pixels.h"

namespace tvtest {

// Colour channels scaled by alpha.
constexpr std::uint32_t Premultiply(std::uint32_t argb) {
  const std::uint32_t a = argb >> 24;
  auto scale = [a](std::uint32_t c) { return (c * a + 127) / 255; };
  return (a << 24) | (scale((argb >> 16) & 0xFF) << 16) | (scale((argb >> 8) & 0xFF) << 8) | scale(argb & 0xFF);
}

// "Over" of one straight ARGB colour on a premultiplied pixel.
inline std::uint32_t Over(std::uint32_t src, std::uint32_t dstPremultiplied) {
  const std::uint32_t s = Premultiply(src);
  const double keep = 1.0 - Alpha(s) / 255.0;
  auto channel = [&](int shift) {
    const double v = ((s >> shift) & 0xFF) + ((dstPremultiplied >> shift) & 0xFF) * keep;
    return static_cast<std::uint32_t>(v + 0.5) << shift;
  };
  return channel(24) | channel(16) | channel(8) | channel(0);
}

}  // namespace tvtest
