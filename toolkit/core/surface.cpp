/*
 * DibSurface keeps one memory DC for its whole life. Each Make swaps in a new 32-bit DIB section
 * selected into that DC, plus a GDI+ graphics that draws on it. DropBitmap tears these down in the
 * reverse of the order Make builds them, and Release then frees the DC too. Pixel reads the
 * section's memory directly and maps top-based coordinates to the stored row order.
 */
#include "toolkit/core/surface.h"

#include <utility>

namespace tk {

DibSurface::~DibSurface() { Release(); }

DibSurface::DibSurface(DibSurface&& o) noexcept
    : dc_(std::move(o.dc_)),
      bitmap_(std::exchange(o.bitmap_, nullptr)),
      oldBitmap_(std::exchange(o.oldBitmap_, nullptr)),
      graphics_(std::move(o.graphics_)),
      bits_(std::exchange(o.bits_, nullptr)),
      width_(std::exchange(o.width_, 0)),
      height_(std::exchange(o.height_, 0)),
      topDown_(std::exchange(o.topDown_, false)) {}

DibSurface& DibSurface::operator=(DibSurface&& o) noexcept {
  if (this != &o) {
    Release();
    dc_ = std::move(o.dc_);
    bitmap_ = std::exchange(o.bitmap_, nullptr);
    oldBitmap_ = std::exchange(o.oldBitmap_, nullptr);
    graphics_ = std::move(o.graphics_);
    bits_ = std::exchange(o.bits_, nullptr);
    width_ = std::exchange(o.width_, 0);
    height_ = std::exchange(o.height_, 0);
    topDown_ = std::exchange(o.topDown_, false);
  }
  return *this;
}

void DibSurface::DropBitmap() noexcept {
  // The graphics draws into the bitmap, so it goes first; the bitmap can only
  // be deleted once it is no longer selected.
  graphics_.reset();
  if (bitmap_) {
    // Selecting the original bitmap back takes bitmap_ out of the DC, which DeleteObject requires.
    SelectObject(dc_.get(), oldBitmap_);
    DeleteObject(bitmap_);
  }
  bitmap_ = nullptr;
  oldBitmap_ = nullptr;
  bits_ = nullptr;
  width_ = height_ = 0;
}

bool DibSurface::Make(HDC compatibleWith, int width, int height, bool topDown) {
  // The DC is made only on the first Make; later calls reuse it whatever compatibleWith they pass.
  if (!dc_) dc_.reset(CreateCompatibleDC(compatibleWith));
  // Runs before the size check, so a rejected size still leaves no bitmap.
  DropBitmap();
  if (!dc_ || width <= 0 || height <= 0) return false;

  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  // A negative height makes the DIB top-down, so row 0 comes first in memory.
  info.bmiHeader.biHeight = topDown ? -height : height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  info.bmiHeader.biSizeImage = static_cast<DWORD>(width) * static_cast<DWORD>(height) * 4;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(dc_.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap) return false;

  bitmap_ = bitmap;
  bits_ = bits;
  oldBitmap_ = SelectObject(dc_.get(), bitmap_);
  width_ = width;
  height_ = height;
  topDown_ = topDown;
  GdipCreateFromHDC(dc_.get(), Out(graphics_));
  if (graphics_) {
    GdipSetSmoothingMode(graphics_.get(), SmoothingModeAntiAlias);
    GdipSetTextRenderingHint(graphics_.get(), TextRenderingHintAntiAliasGridFit);
  }
  return graphics_ != nullptr;
}

void DibSurface::Release() {
  DropBitmap();
  dc_.reset();
}

std::uint32_t DibSurface::Pixel(int x, int y) const {
  if (!bits_ || x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  GdiFlush();  // GDI may still be batching into the section
  // Bottom-up sections store the top row last. For example, with width 3 and height 2, Pixel(1, 0)
  // reads row 1, at index 1 * 3 + 1 = 4.
  const int row = topDown_ ? y : height_ - 1 - y;
  return static_cast<const std::uint32_t*>(bits_)[static_cast<size_t>(row) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
}

}  // namespace tk
