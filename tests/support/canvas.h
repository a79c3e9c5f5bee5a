#pragma once
// A top-down 32-bit ARGB pixel buffer that GDI+ draws into directly, so a
// test reads back exactly what a routine drew (alpha included).
#include <cstdint>
#include <vector>

#include "toolkit/core/handles.h"

namespace tvtest {

class Canvas {
 public:
  Canvas(int width, int height, std::uint32_t fill = 0)
      : width_(width), height_(height), pixels_(static_cast<size_t>(width) * static_cast<size_t>(height), fill) {
    tk::GdipCreateBitmapFromScan0(width, height, width * 4, PixelFormat32bppARGB,
                                  reinterpret_cast<BYTE*>(pixels_.data()), tk::Out(bitmap_));
    if (bitmap_) tk::GdipGetImageGraphicsContext(bitmap_.get(), tk::Out(graphics_));
  }
  ~Canvas() {
    graphics_.reset();
    bitmap_.reset();
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  tk::GpGraphics* Graphics() const { return graphics_.get(); }
  tk::GpBitmap* Bitmap() const { return bitmap_.get(); }
  int Width() const { return width_; }
  int Height() const { return height_; }

  // GDI+ may batch drawing: flush before reading the buffer.
  std::uint32_t Pixel(int x, int y) const {
    if (graphics_) tk::GdipFlush(graphics_.get(), tk::FlushIntentionSync);
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    return pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
  }
  void Fill(std::uint32_t argb) {
    if (graphics_) tk::GdipGraphicsClear(graphics_.get(), argb);
  }

 private:
  int width_, height_;
  std::vector<std::uint32_t> pixels_;
  tk::BitmapPtr bitmap_;
  tk::GraphicsPtr graphics_;
};

// True when the graphics has no clip at all (an infinite clip region).
inline bool HasNoClip(tk::GpGraphics* graphics) {
  tk::RegionPtr region;
  tk::GdipCreateRegion(tk::Out(region));
  BOOL infinite = FALSE;
  if (region && tk::GdipGetClip(graphics, region.get()) == Gdiplus::Ok) {
    tk::GdipIsInfiniteRegion(region.get(), graphics, &infinite);
  }
  return infinite != FALSE;
}

}  // namespace tvtest
