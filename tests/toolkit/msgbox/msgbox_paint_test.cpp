// What a box puts on the screen, read pixel for pixel from the frames its
// layered window hands to the system (UpdateLayeredWindow): the three bands
// over the key colour at opacity 170, the separator, the icon cells, the
// transparent margin with its shadow rings, the buttons where they stand,
// and an owner's skin lent to the box.
#include <cmath>
#include <map>

#include "msgbox_fixture.h"
#include "tests/support/argb.h"

namespace tvtest {
namespace {

// ---- The frames a layered window is given ------------------------------------

// One frame as UpdateLayeredWindow received it: premultiplied ARGB, top down.
struct Frame {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;
  std::uint32_t Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
  }
};

// Keeps the last frame pushed to each window, copied out of the source DC's
// DIB section at the moment of the call.
class FrameRecorder {
 public:
  FrameRecorder()
      : hook_("user32.dll", "UpdateLayeredWindow",
              [this](auto real, HWND window, HDC target, POINT* at, SIZE* size, HDC source, POINT* from, COLORREF key,
                     BLENDFUNCTION* blend, DWORD flags) {
                Keep(window, size, source);
                return real(window, target, at, size, source, from, key, blend, flags);
              }) {}
  bool Installed() const { return hook_.Installed(); }
  std::map<HWND, Frame>& Frames() { return frames_; }

 private:
  void Keep(HWND window, const SIZE* size, HDC source) {
    DIBSECTION dib{};
    const auto bitmap = static_cast<HBITMAP>(GetCurrentObject(source, OBJ_BITMAP));
    if (size == nullptr || GetObjectA(bitmap, sizeof(dib), &dib) != sizeof(dib) || dib.dsBm.bmBits == nullptr) return;
    GdiFlush();
    Frame frame{size->cx, size->cy, {}};
    const int rows = dib.dsBm.bmHeight;
    const bool bottomUp = dib.dsBmih.biHeight > 0;
    const auto* bits = static_cast<const std::uint32_t*>(dib.dsBm.bmBits);
    for (int y = 0; y < size->cy; ++y) {
      const int row = bottomUp ? rows - 1 - y : y;
      for (int x = 0; x < size->cx; ++x) {
        frame.pixels.push_back(bits[static_cast<size_t>(row) * static_cast<size_t>(dib.dsBm.bmWidth) +
                                    static_cast<size_t>(x)]);
      }
    }
    frames_[window] = std::move(frame);
  }

  std::map<HWND, Frame> frames_;
  Intercept<BOOL, HWND, HDC, POINT*, SIZE*, HDC, POINT*, COLORREF, BLENDFUNCTION*, DWORD> hook_;
};

// What the screen was last given for the box, read once it is shown and
// settled; the box is then closed with Esc.
Frame ShownFrame(HWND owner, std::string_view text, tk::MsgBoxOptions options = {}) {
  FrameRecorder recorder;
  EXPECT_TRUE(recorder.Installed());
  Frame shown;
  BoxDriver driver({[&](HWND box) {
    shown = recorder.Frames()[box];
    PostKey(box, VK_ESCAPE);
  }});
  tk::Ex_MsgBox(owner, text, options);
  EXPECT_FALSE(driver.TimedOut());
  return shown;
}

// ---- Expected colours ----------------------------------------------------------

constexpr std::uint32_t kKey170 = Premultiply(0xAA0088FF);  // the key colour 0xFF8800 (a Windows RGB) at 170

std::uint32_t White(double alpha) { return static_cast<std::uint32_t>(std::lround(alpha)) << 24 | 0xFFFFFFu; }

// A vertical band from alpha `top` to `bottom` over [y0, y0 + height),
// sampled at the middle of row y.
double BandAlpha(int y, double y0, double height, double top, double bottom) {
  return top + (bottom - top) * (y + 0.5 - y0) / height;
}

// The three bands of a W x H box, as the white that lies over row y.
std::uint32_t BandAt(int y, int height) {
  if (y < 44) return White(BandAlpha(y, 5, 40.1, 1, 190));
  if (y < height - 40) return White(BandAlpha(y, 44, height - 84, 188, 240));
  return White(BandAlpha(y, height - 40, 35, 190, 1));
}

class MsgBoxPaint : public MsgBoxTest {};

TEST_F(MsgBoxPaint, ThreeBandsOverTheKeyColourAtOpacity170AndTheSeparatorAboveTheButtons) {
  const Frame frame = ShownFrame(PlainOwner(), "x");
  ASSERT_EQ(frame.width, 320);
  ASSERT_EQ(frame.height, 150);
  const int x = 160;  // clear of text, title, buttons and frame
  // Title band alpha 1 -> 190, body 188 -> 240, button band 190 -> 1.
  for (int y : {7, 25, 43, 45, 75, 108, 111, 125, 142}) {
    EXPECT_TRUE(PixelAt(frame, x, y, Over(BandAt(y, 150), kKey170), 3)) << "row " << y;
  }
  // The separator at H - 40: white at alpha 210 over the button band's top.
  // (From x 6 to W - 6, where the frame's rings lie over its ends.)
  for (int sx : {7, 20, 200, 312}) {
    EXPECT_TRUE(PixelAt(frame, sx, 110, Over(White(210), Over(BandAt(110, 150), kKey170)), 3)) << "column " << sx;
  }
  // Each band fills its rectangle but the last row and column: the row
  // between the body and the separator shows the key colour alone.
  EXPECT_TRUE(PixelAt(frame, 20, 109, kKey170, 1));
  EXPECT_TRUE(PixelAt(frame, 20, 111, Over(BandAt(111, 150), kKey170), 3)) << "the separator is one row";
}

TEST_F(MsgBoxPaint, TheMarginIsTransparentButForFourShadowRings) {
  const Frame frame = ShownFrame(PlainOwner(), "x");
  const int alphas[] = {15, 25, 55, 75};  // from the outside in
  for (int k = 1; k <= 4; ++k) {
    const std::uint32_t ring = static_cast<std::uint32_t>(alphas[k - 1]) << 24;
    EXPECT_TRUE(PixelAt(frame, k, 75, ring, 2)) << "left ring " << k;
    EXPECT_TRUE(PixelAt(frame, 319 - k, 75, ring, 2)) << "right ring " << k;
    EXPECT_TRUE(PixelAt(frame, 160, k, ring, 2)) << "top ring " << k;
    EXPECT_TRUE(PixelAt(frame, 160, 149 - k, ring, 2)) << "bottom ring " << k;
  }
  for (auto [x, y] : {std::pair{0, 75}, {319, 75}, {160, 0}, {160, 149}, {0, 0}, {319, 149}}) {
    EXPECT_TRUE(PixelAt(frame, x, y, 0)) << "outermost pixels";
  }
}

TEST_F(MsgBoxPaint, EachIconCodeDrawsItsCellOfTheStrip) {
  tk::Ex_Image strip;
  strip.LoadFromBytes(data::MsgBoxIconStripPng());
  ASSERT_EQ(strip.Width(), 200u);
  struct Case {
    int code;
    int cell;
  };
  // Any other non-zero code shows the error cell.
  HWND owner = PlainOwner();
  for (const Case c : {Case{16, 0}, Case{48, 40}, Case{32, 80}, Case{64, 120}, Case{128, 160}, Case{7, 0}}) {
    SCOPED_TRACE(c.code);
    const Frame frame = ShownFrame(owner, "x", {.iconCode = c.code});
    int wrong = 0;
    for (int j = 0; j < 40; ++j) {
      // Left of the icon the bands show as they are at that row.
      const std::uint32_t ground = frame.Pixel(25, 40 + j);
      for (int i = 0; i < 40; ++i) {
        const std::uint32_t expected = Over(strip.Pixel(c.cell + i, j), ground);
        if (ChannelDistance(frame.Pixel(30 + i, 40 + j), expected) > 2 && wrong++ < 5) {
          ADD_FAILURE() << "(" << 30 + i << ", " << 40 + j << "): expected " << Hex(expected) << ", got "
                        << Hex(frame.Pixel(30 + i, 40 + j));
        }
      }
    }
    EXPECT_EQ(wrong, 0);
  }
  const Frame none = ShownFrame(owner, "x", {.iconCode = 0});
  for (int y : {45, 60, 78}) EXPECT_EQ(none.Pixel(50, y), none.Pixel(25, y)) << "no icon, row " << y;
}

TEST_F(MsgBoxPaint, TheTextIsBlackAtAlpha210OverTheBands) {
  // A one-line text without icon starts at (30, 47); the solid middle of
  // these glyphs is the text colour alone over the bands.
  const Frame frame = ShownFrame(PlainOwner(), "■■■■");
  int darkX = 0, darkY = 0;
  std::uint32_t darkest = 0xFFFFFFFFu;
  const auto sum = [](std::uint32_t p) { return ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF); };
  for (int y = 47; y < 67; ++y) {
    for (int x = 30; x < 90; ++x) {
      if (sum(frame.Pixel(x, y)) < sum(darkest)) darkest = frame.Pixel(x, y), darkX = x, darkY = y;
    }
  }
  EXPECT_TRUE(PixelNear(darkest, Over(0xD2000000, Over(BandAt(darkY, 150), kKey170)), 3))
      << "at (" << darkX << ", " << darkY << ")";
}

// The rows, from y0 down, where the frame shows dark text between x0 and
// x1 above the button band, as runs {first row, last row}.
std::vector<std::pair<int, int>> DarkRuns(const Frame& frame, int x0, int x1, int y0) {
  std::vector<std::pair<int, int>> runs;
  for (int y = y0; y < frame.height - 42; ++y) {
    bool dark = false;
    for (int x = x0; x < x1 && !dark; ++x) {
      const std::uint32_t p = frame.Pixel(x, y);
      dark = ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 300;
    }
    if (!dark) continue;
    if (!runs.empty() && runs.back().second == y - 1) {
      runs.back().second = y;
    } else {
      runs.emplace_back(y, y);
    }
  }
  return runs;
}

TEST_F(MsgBoxPaint, CrLfBreaksTheLineDrawsNothingAndTwoMakeAnEmptyLine) {
  HWND owner = PlainOwner();
  // Text from x 30: the first square is at most 12 pixels wide.
  const Frame one = ShownFrame(owner, "■\r\n■");
  const Frame two = ShownFrame(owner, "■\r\n\r\n■");
  const auto oneRuns = DarkRuns(one, 30, 200, 40);
  const auto twoRuns = DarkRuns(two, 30, 200, 40);
  const auto show = [](const std::vector<std::pair<int, int>>& runs) {
    std::string text;
    for (auto [first, last] : runs) text.append(" ").append(std::to_string(first)).append("-").append(std::to_string(last));
    return text;
  };
  ASSERT_EQ(oneRuns.size(), 2u) << show(oneRuns);
  ASSERT_EQ(twoRuns.size(), 2u) << show(twoRuns);
  const int line = oneRuns[1].first - oneRuns[0].first;
  EXPECT_GT(line, 10);
  EXPECT_NEAR(twoRuns[1].first - twoRuns[0].first, 2 * line, 1) << "an empty line between";
  // Nothing right of the squares: a CR shows no glyph.
  EXPECT_TRUE(DarkRuns(one, 43, 200, 40).empty());
  EXPECT_TRUE(DarkRuns(two, 43, 200, 40).empty());
}

// ---- Buttons where they stand ---------------------------------------------------

// Each button's face begins at its left edge: just left of it the bands show.
void ExpectButtonsAt(const Frame& frame, const std::vector<int>& lefts, int top) {
  const int y = top + 12;
  for (int left : lefts) {
    EXPECT_EQ(frame.Pixel(left - 2, y), frame.Pixel(20, y)) << "left of the button at " << left;
    EXPECT_NE(frame.Pixel(left + 3, y), frame.Pixel(20, y)) << "face of the button at " << left;
  }
}

void GrowBy40And20(HWND box, int width, int height) { MoveWindow(box, 50, 50, width + 40, height + 20, FALSE); }

TEST_F(MsgBoxPaint, ButtonsStandFiveApartWhenMadeAndTenApartAfterAResize) {
  HWND owner = PlainOwner();
  const Frame made = ShownFrame(owner, "x", {.buttonSet = 3});
  ExpectButtonsAt(made, {320 - 233, 320 - 158, 320 - 83}, 150 - 36);
  const Frame resized = ShownFrame(owner, "x", {.buttonSet = 3, .layoutHook = GrowBy40And20});
  ASSERT_EQ(resized.width, 360);
  ASSERT_EQ(resized.height, 170);
  ExpectButtonsAt(resized, {360 - 245, 360 - 165, 360 - 85}, 170 - 36);
}

// ---- The owner's skin ------------------------------------------------------------

TEST_F(MsgBoxPaint, ASkinnedOwnerLendsItsSkinClippedToItsCorners) {
  constexpr COLORREF kOwnerKey = 0x336699;
  const std::uint32_t ownerKey170 = Premultiply(0xAA996633);
  // The skin is composed with its fading edges on an opaque copy of the key
  // colour and that copy is put down once at the window's opacity: away from
  // the fades, opaque red at 170 over the key colour at 170.
  const std::uint32_t skin170 = Over(0xAAFF0000, ownerKey170);
  for (int corner : {0, 5}) {
    SCOPED_TRACE("corner radius " + std::to_string(corner));
    tk::Ex_Window ownerWindow;
    const auto skin = SolidBmp(400, 300, 0xFF0000);
    HWND owner = SkinnedOwner(ownerWindow, {.skin = skin, .keyColour = kOwnerKey, .captionButtons = 0,
                                            .cornerRadius = corner, .fixedSize = 1});
    int radius = -1;
    bool ownsACopy = false;
    std::uint32_t cornerPixel = 0;
    Frame frame;
    FrameRecorder recorder;
    BoxDriver driver({[&](HWND box) {
      radius = tk::MsgBoxWindow().CornerRadius();
      const Gdiplus::GpImage* lent = tk::MsgBoxWindow().SkinImageHandle();
      ownsACopy = lent != nullptr && lent != ownerWindow.SkinImageHandle();
      frame = recorder.Frames()[box];
      // The background, under the frame's rings.
      const tk::DibSurface& background = tk::EntryAt(tk::MsgBoxWindow().WindowIndex())->background;
      tk::GdipFlush(background.Graphics(), Gdiplus::FlushIntentionSync);
      cornerPixel = background.Pixel(5, 5);
      PostKey(box, VK_ESCAPE);
    }});
    tk::Ex_MsgBox(owner, "x");
    ASSERT_FALSE(driver.TimedOut());
    EXPECT_EQ(radius, corner);
    EXPECT_TRUE(ownsACopy);
    for (int y : {25, 60, 120}) {
      EXPECT_TRUE(PixelAt(frame, 160, y, Over(BandAt(y, 150), skin170), 3)) << "row " << y;
    }
    // The top left pixel of the inner rectangle: square corners keep the
    // skin there, round ones cut it away (only the faint title band is left).
    if (corner == 0) {
      EXPECT_TRUE(PixelNear(cornerPixel, Over(BandAt(5, 150), skin170), 3));
    } else {
      EXPECT_TRUE(PixelNear(cornerPixel, Premultiply(BandAt(5, 150)), 3));
    }
    EXPECT_NE(ownerWindow.SkinImageHandle(), nullptr) << "the owner keeps its own skin";
  }
}

TEST_F(MsgBoxPaint, APlainOwnerOrNoneLeavesTheBoxItsOwnLook) {
  struct Case {
    const char* name;
    bool owned;
  };
  for (const Case c : {Case{"plain owner", true}, Case{"no owner", false}}) {
    SCOPED_TRACE(c.name);
    HWND owner = c.owned ? PlainOwner() : nullptr;
    const Gdiplus::GpImage* skin = reinterpret_cast<Gdiplus::GpImage*>(1);
    Frame frame;
    FrameRecorder recorder;
    BoxDriver driver({[&](HWND box) {
      skin = tk::MsgBoxWindow().SkinImageHandle();
      frame = recorder.Frames()[box];
      PostKey(box, VK_ESCAPE);
    }});
    tk::Ex_MsgBox(owner, "x");
    EXPECT_EQ(skin, nullptr);
    EXPECT_TRUE(PixelAt(frame, 160, 60, Over(BandAt(60, 150), kKey170), 3));
  }
}

}  // namespace
}  // namespace tvtest
