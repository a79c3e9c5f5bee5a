#pragma once
// Icons built in memory for tests: 32-bit colour with an alpha channel, or
// 24-bit colour, each with its AND mask.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>

namespace tvtest {

struct IconOwner {
  void operator()(HICON__* icon) const noexcept { DestroyIcon(icon); }
};
using Icon = std::unique_ptr<HICON__, IconOwner>;

// pixel(x, y) gives 0xAARRGGBB (alpha ignored for 24 bits); masked(x, y) sets
// the AND-mask bit (transparent where the colour has no alpha).
inline Icon MakeIcon(int size, int bitsPerPixel, const std::function<std::uint32_t(int, int)>& pixel,
                     const std::function<bool(int, int)>& masked) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = size;
  info.bmiHeader.biHeight = -size;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = static_cast<WORD>(bitsPerPixel);
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP colour = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!colour) return nullptr;
  const int stride = ((size * bitsPerPixel + 31) / 32) * 4;
  for (int y = 0; y < size; ++y) {
    auto* row = static_cast<std::uint8_t*>(bits) + static_cast<size_t>(y) * static_cast<size_t>(stride);
    for (int x = 0; x < size; ++x) {
      const std::uint32_t argb = pixel(x, y);
      std::uint8_t* p = row + static_cast<size_t>(x) * static_cast<size_t>(bitsPerPixel / 8);
      p[0] = static_cast<std::uint8_t>(argb & 0xFF);
      p[1] = static_cast<std::uint8_t>((argb >> 8) & 0xFF);
      p[2] = static_cast<std::uint8_t>((argb >> 16) & 0xFF);
      if (bitsPerPixel == 32) p[3] = static_cast<std::uint8_t>((argb >> 24) & 0xFF);
    }
  }
  // Monochrome mask rows are word-aligned.
  const int maskStride = ((size + 15) / 16) * 2;
  std::unique_ptr<std::uint8_t[]> maskBits(new std::uint8_t[static_cast<size_t>(maskStride) * static_cast<size_t>(size)]());
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      if (!masked(x, y)) continue;
      maskBits[static_cast<size_t>(y * maskStride + x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    }
  }
  HBITMAP mask = CreateBitmap(size, size, 1, 1, maskBits.get());
  ICONINFO iconInfo{TRUE, 0, 0, mask, colour};
  HICON icon = CreateIconIndirect(&iconInfo);
  DeleteObject(mask);
  DeleteObject(colour);
  return Icon(icon);
}

}  // namespace tvtest
