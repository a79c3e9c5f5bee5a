// The frame primitives of the skinned window on a plain ARGB surface.
#include "tests/support/pixels.h"
#include "toolkit/core/surface.h"
#include "toolkit/window/frame_primitives.h"
#include "window_fixture.h"

namespace tvtest {
namespace {

using tk::RectF;

// Reads a surface after GDI+ has finished drawing into it.
struct Surface {
  // Holds a reference, so a Surface must not outlive the canvas it reads.
  const tk::DibSurface& dib;
  std::uint32_t Pixel(int x, int y) const {
    // GDI+ may still hold drawing calls that have not reached the DIB, so a synchronous flush
    // comes before each read. A surface with no Graphics object is read as it stands.
    if (dib.Graphics()) tk::GdipFlush(dib.Graphics(), tk::FlushIntentionSync);
    return dib.Pixel(x, y);
  }
};

// The frame primitives on a plain ARGB canvas (straight alpha).
class FramePrimitives : public ::testing::Test {};

TEST_F(FramePrimitives, RectFrameStyles) {
  struct Case {
    const char* name;
    tk::ARGB style;
    std::uint32_t edge;  // on the left edge (x = 5)
    std::uint32_t opposite;  // on the right edge (x = 24)
  };
  // A zero edge or opposite colour skips that check: sunken frames are checked only on the left
  // and raised ones only on the right. The frame spans x 5 to 24 and y 5 to 16, so x = 24 is its
  // right edge.
  const Case cases[] = {
      {"plain: grey 100", tk::FramePlain, 0xFF646464, 0xFF646464},
      {"a colour value", 0xFF00A000, 0xFF00A000, 0xFF00A000},
      {"sunken: dark top-left", tk::FrameSunken, 0xFF303030, 0},
      {"raised: dark bottom-right", tk::FrameRaised, 0, 0xFF2D2D2D},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tk::DibSurface canvas;
    ASSERT_TRUE(canvas.Make(nullptr, 40, 30, true));
    tk::GdipSetSmoothingMode(canvas.Graphics(), tk::SmoothingModeNone);
    tk::GdipGraphicsClear(canvas.Graphics(), 0xFF808080);
    // Both axes are checked just past the frame's last pixel: x = 25 is right of 5 + 20 - 1, and y
    // = 17 is below 5 + 12 - 1.
    tk::DrawRectFrame(canvas.Graphics(), RectF(5, 5, 20, 12), c.style);
    const Surface s{canvas};
    if (c.edge) {
      EXPECT_TRUE(PixelAt(s, 5, 10, c.edge, 2));
    }
    if (c.opposite) {
      EXPECT_TRUE(PixelAt(s, 24, 10, c.opposite, 2));
    }
    EXPECT_TRUE(PixelAt(s, 15, 10, 0xFF808080)) << "inside stays";
    EXPECT_TRUE(PixelAt(s, 25, 10, 0xFF808080)) << "right of the frame stays";
    EXPECT_TRUE(PixelAt(s, 15, 17, 0xFF808080)) << "below the frame stays";
  }
}

TEST_F(FramePrimitives, FocusFrameIsDashed) {
  tk::DibSurface canvas;
  ASSERT_TRUE(canvas.Make(nullptr, 60, 20, true));
  tk::GdipSetSmoothingMode(canvas.Graphics(), tk::SmoothingModeNone);
  tk::GdipGraphicsClear(canvas.Graphics(), 0xFFFFFFFF);
  tk::DrawRectFrame(canvas.Graphics(), RectF(2, 2, 50, 10), tk::FrameFocus, 0xFF000000);
  const Surface s{canvas};
  int dark = 0, light = 0;
  // Walks the top edge (y = 2) from x = 2 through 50, the frame's full width. On the white ground,
  // a green channel under 64 counts as dash and anything else as gap.
  for (int x = 2; x < 51; ++x) {
    if (Green(s.Pixel(x, 2)) < 64) {
      ++dark;
    } else {
      ++light;
    }
  }
  EXPECT_GT(dark, 10);
  EXPECT_GT(light, 5) << "gaps between the dashes";
}

TEST_F(FramePrimitives, RoundRectIsFilledWithCutCorners) {
  tk::DibSurface canvas;
  ASSERT_TRUE(canvas.Make(nullptr, 40, 30, true));
  tk::GdipGraphicsClear(canvas.Graphics(), 0xFFFFFFFF);
  // The rectangle covers x 5 to 28 and y 5 to 20 with radius 10. Its corner pixels (5, 5) and (28,
  // 20) lie outside the arcs and stay white, while x = 31 is past the right side.
  tk::DrawRoundRect(canvas.Graphics(), RectF(5, 5, 24, 16), 10, 0xFFFF0000);
  const Surface s{canvas};
  EXPECT_TRUE(PixelAt(s, 16, 12, 0xFFFF0000));
  EXPECT_TRUE(PixelAt(s, 6, 12, 0xFFFF0000, 8)) << "straight left side";
  EXPECT_TRUE(PixelAt(s, 5, 5, 0xFFFFFFFF, 8)) << "the corner is cut";
  EXPECT_TRUE(PixelAt(s, 28, 20, 0xFFFFFFFF, 8)) << "the corner is cut";
  EXPECT_TRUE(PixelAt(s, 31, 12, 0xFFFFFFFF)) << "outside";
}

}  // namespace
}  // namespace tvtest
