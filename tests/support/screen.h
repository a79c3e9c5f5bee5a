#pragma once
// What the display shows: a rectangle of the screen read back through the
// desktop's DC, the way a screenshot sees it (not a window's own surfaces).
#include <cstdint>

#include "toolkit/core/surface.h"

namespace tvtest {

class ScreenShot {
 public:
  // r in screen coordinates.
  explicit ScreenShot(const RECT& r) : left_(r.left), top_(r.top) {
    // Wine hands a window's drawing to the display when its thread looks
    // for messages and finds none.
    GdiFlush();
    MSG message;
    PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE);
    surface_.Make(nullptr, r.right - r.left, r.bottom - r.top, true);
    HDC screen = GetDC(nullptr);
    BitBlt(surface_.Dc(), 0, 0, r.right - r.left, r.bottom - r.top, screen, r.left, r.top, SRCCOPY);
    ReleaseDC(nullptr, screen);
  }
  // The whole of a window.
  static ScreenShot Of(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return ScreenShot(r);
  }
  // 0x00RRGGBB at (x, y) relative to the rectangle.
  std::uint32_t Pixel(int x, int y) const { return surface_.Pixel(x, y) & 0xFFFFFFu; }

 private:
  tk::DibSurface surface_;
  int left_;
  int top_;
};

}  // namespace tvtest
