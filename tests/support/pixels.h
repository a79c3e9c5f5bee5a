#pragma once
// Pixel probes for drawing tests: ARGB values printed as hex, compared per
// channel with an optional tolerance (for anti-aliased edges and text only).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace tvtest {

inline std::string Hex(std::uint32_t argb) {
  char text[16];
  std::snprintf(text, sizeof(text), "0x%08X", static_cast<unsigned>(argb));
  return text;
}

// Largest difference of the four 8-bit channels.
inline int ChannelDistance(std::uint32_t a, std::uint32_t b) {
  int worst = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const int d = std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF));
    if (d > worst) worst = d;
  }
  return worst;
}

inline ::testing::AssertionResult PixelNear(std::uint32_t actual, std::uint32_t expected, int tolerance = 0) {
  if (ChannelDistance(actual, expected) <= tolerance) return ::testing::AssertionSuccess();
  auto failure = ::testing::AssertionFailure();
  failure << "expected " << Hex(expected) << ", got " << Hex(actual);
  if (tolerance) failure << " (tolerance " << tolerance << " per channel)";
  return failure;
}

// Reads one pixel of anything with Pixel(x, y) and says where it looked.
template <class Surface>
::testing::AssertionResult PixelAt(const Surface& surface, int x, int y, std::uint32_t expected,
                                   int tolerance = 0) {
  auto result = PixelNear(surface.Pixel(x, y), expected, tolerance);
  if (!result) return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << "): " << result.message();
  return result;
}

inline int Alpha(std::uint32_t argb) { return static_cast<int>(argb >> 24); }
inline int Red(std::uint32_t argb) { return static_cast<int>((argb >> 16) & 0xFF); }
inline int Green(std::uint32_t argb) { return static_cast<int>((argb >> 8) & 0xFF); }
inline int Blue(std::uint32_t argb) { return static_cast<int>(argb & 0xFF); }

}  // namespace tvtest
