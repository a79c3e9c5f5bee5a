#pragma once
// What the display shows: a rectangle of the screen read back through the
// desktop's DC, the way a screenshot sees it (not a window's own surfaces),
// 0x00RRGGBB per pixel.
#include <windows.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "tests/support/pump.h"
#include "toolkit/core/handles.h"

namespace tvtest {

// A message nobody sends: looking for it finds none.
inline constexpr UINT kNobodysMessage = WM_APP + 0x3FFF;

class ScreenShot {
 public:
  // area in screen coordinates.
  explicit ScreenShot(const RECT& area)
      : left_(area.left), top_(area.top), width_(area.right - area.left), height_(area.bottom - area.top) {
    // Wine hands a window's drawing to the display when its thread looks for
    // messages and finds none: it is asked for one that nobody sends, so
    // that holds even with input queued and in the middle of handling a
    // message.
    GdiFlush();
    MSG message;
    PeekMessageA(&message, nullptr, kNobodysMessage, kNobodysMessage, PM_NOREMOVE);
    if (width_ <= 0 || height_ <= 0) return;
    pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), 0);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width_;
    info.bmiHeader.biHeight = -height_;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    tk::WindowDc screen(nullptr);
    tk::MemoryDc dc(CreateCompatibleDC(screen.get()));
    void* bits = nullptr;
    tk::BitmapHandle bitmap(CreateDIBSection(screen.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!dc || !bitmap || bits == nullptr) return;
    {
      tk::SelectedObject selected(dc.get(), bitmap.get());
      BitBlt(dc.get(), 0, 0, width_, height_, screen.get(), left_, top_, SRCCOPY);
      GdiFlush();
    }
    const auto* source = static_cast<const std::uint32_t*>(bits);
    for (size_t i = 0; i < pixels_.size(); ++i) pixels_[i] = source[i] & 0xFFFFFF;
  }
  // The whole of a window.
  static ScreenShot Of(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return ScreenShot(r);
  }

  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  // (x, y) relative to the rectangle; 0xFF000000 outside it.
  std::uint32_t Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0xFF000000;
    return pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
  }
  // (x, y) in screen coordinates.
  std::uint32_t At(int x, int y) const { return Pixel(x - left_, y - top_); }
  // The same area showing the same pixels.
  bool operator==(const ScreenShot& other) const {
    return left_ == other.left_ && top_ == other.top_ && width_ == other.width_ && height_ == other.height_ &&
           pixels_ == other.pixels_;
  }

 private:
  int left_, top_, width_, height_;
  std::vector<std::uint32_t> pixels_;
};

// Waits until what windows drew there has reached the display and nothing
// more is coming: the queue dispatched until nothing waits, and the area the
// same in two reads one pumping round apart. False after the time is up.
inline bool WaitForStillScreen(const RECT& area, DWORD timeoutMs = 2000) {
  std::optional<ScreenShot> last;
  return WaitUntil(
      [&] {
        if (!QueueEmptied()) {
          last.reset();
          return false;
        }
        ScreenShot now(area);
        const bool still = last && *last == now;
        last = std::move(now);
        return still;
      },
      timeoutMs);
}

// The pixel (x, y) of the screen.
inline std::uint32_t ScreenPixel(int x, int y) { return ScreenShot(RECT{x, y, x + 1, y + 1}).Pixel(0, 0); }

}  // namespace tvtest
