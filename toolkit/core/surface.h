#pragma once
// A 32-bit DIB section selected into a memory DC, with a GDI+ graphics on it
// (anti-aliased shapes and text). The window's drawing surfaces and the
// tests' pixel probes are built from it.
#include <cstdint>

#include "toolkit/core/handles.h"

namespace tk {

class DibSurface {
 public:
  DibSurface() = default;
  ~DibSurface();
  DibSurface(DibSurface&&) noexcept;
  DibSurface& operator=(DibSurface&&) noexcept;
  DibSurface(const DibSurface&) = delete;
  DibSurface& operator=(const DibSurface&) = delete;

  // (Re)makes the surface: releases the previous bitmap and graphics first.
  // Bottom-up unless topDown. Keeps a DC made once against compatibleWith.
  // False (and no bitmap) when the size is empty or GDI refuses.
  bool Make(HDC compatibleWith, int width, int height, bool topDown = false);
  // Graphics, bitmap (selected out first), then the DC.
  void Release();

  HDC Dc() const { return dc_.get(); }
  HBITMAP Bitmap() const { return bitmap_; }
  GpGraphics* Graphics() const { return graphics_.get(); }
  int Width() const { return width_; }
  int Height() const { return height_; }
  bool TopDown() const { return topDown_; }
  void* Bits() const { return bits_; }  // the section's pixels, 4 bytes each
  // The raw 0xAARRGGBB value stored at (x, y), counted from the top.
  std::uint32_t Pixel(int x, int y) const;

 private:
  void DropBitmap() noexcept;  // graphics, then the bitmap; keeps the DC

  MemoryDc dc_;
  HBITMAP bitmap_ = nullptr;  // owned; selected into dc_ while alive
  HGDIOBJ oldBitmap_ = nullptr;
  GraphicsPtr graphics_;
  void* bits_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  bool topDown_ = false;
};

}  // namespace tk
