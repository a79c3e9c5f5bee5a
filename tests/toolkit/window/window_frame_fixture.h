#pragma once
// The frame-composition tests' fixture: readers of a window's three
// surfaces, and the key colour the tests skin their windows with.
#include <cstdint>

#include "tests/support/argb.h"
#include "toolkit/window/frame_composition.h"
#include "window_fixture.h"

namespace tvtest {

// Reads a window surface after GDI+ has finished drawing into it.
struct Surface {
  const tk::DibSurface& dib;
  std::uint32_t Pixel(int x, int y) const {
    if (dib.Graphics()) tk::GdipFlush(dib.Graphics(), tk::FlushIntentionSync);
    return dib.Pixel(x, y);
  }
};

class WindowFrame : public SkinnedWindowTest {
 protected:
  tk::WindowEntry& EntryOf(const tk::Ex_Window& window) { return *tk::EntryAt(window.WindowIndex()); }
  Surface Back(const tk::Ex_Window& window) { return {EntryOf(window).backBuffer}; }
  Surface Background(const tk::Ex_Window& window) { return {EntryOf(window).background}; }
  Surface Present(const tk::Ex_Window& window) { return {EntryOf(window).present}; }
};

inline constexpr COLORREF kKey = 0x336699;  // red 0x99, green 0x66, blue 0x33
// The key colour drawn at "alpha 255", which is 254, premultiplied.
inline constexpr std::uint32_t kKeyArgb = Premultiply(0xFE996633);

}  // namespace tvtest
