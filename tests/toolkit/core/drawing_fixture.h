#pragma once
// Shared pieces of the drawing tests: surfaces cleared to a colour, images
// made on the fly, and where ink shows on a surface.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/support/pixels.h"
#include "tests/support/toolkit_env.h"
#include "toolkit/core/image.h"
#include "toolkit/core/surface.h"

namespace tvtest {
// A top-down surface cleared to one colour, as a window's back buffer is.
class Surface : public tk::DibSurface {
 public:
  Surface(int width, int height, Gdiplus::ARGB fill) {
    Make(nullptr, width, height, true);
    tk::GdipGraphicsClear(Graphics(), fill);
  }
  std::uint32_t Pixel(int x, int y) const {
    tk::GdipFlush(Graphics(), Gdiplus::FlushIntentionSync);
    return tk::DibSurface::Pixel(x, y);
  }
};

constexpr Gdiplus::ARGB Unique(int x, int y) {
  return 0xFF000000u | (static_cast<Gdiplus::ARGB>(x) << 16) | (static_cast<Gdiplus::ARGB>(y) << 8) | 0x40;
}

// An image whose every pixel is distinct: x in red, y in green.
inline tk::Ex_Image Distinct(int width, int height) {
  tk::Ex_Image image;
  image.CreateBitmap(width, height, 0);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      tk::GdipBitmapSetPixel(static_cast<Gdiplus::GpBitmap*>(image.Handle()), x, y, Unique(x, y));
    }
  }
  return image;
}

inline tk::Ex_Image Solid(int width, int height, Gdiplus::ARGB colour) {
  tk::Ex_Image image;
  image.CreateBitmap(width, height, 0);
  tk::GraphicsPtr graphics;
  tk::GdipGetImageGraphicsContext(image.Handle(), tk::Out(graphics));
  tk::GdipGraphicsClear(graphics.get(), colour);
  return image;
}

// Smallest rectangle holding every pixel that differs from the background.
struct Box {
  int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;  // right/bottom inclusive
  bool Empty() const { return right < left; }
  double CentreX() const { return (left + right) / 2.0; }
  double CentreY() const { return (top + bottom) / 2.0; }
};

template <class S>
Box InkBox(const S& surface, std::uint32_t background) {
  Box box;
  for (int y = 0; y < surface.Height(); ++y) {
    for (int x = 0; x < surface.Width(); ++x) {
      if (surface.Pixel(x, y) == background) continue;
      box.left = std::min(box.left, x);
      box.top = std::min(box.top, y);
      box.right = std::max(box.right, x);
      box.bottom = std::max(box.bottom, y);
    }
  }
  return box;
}

inline std::string Describe(const Box& b) {
  return "ink from (" + std::to_string(b.left) + ", " + std::to_string(b.top) + ") to (" + std::to_string(b.right) +
         ", " + std::to_string(b.bottom) + ")";
}
}  // namespace tvtest
