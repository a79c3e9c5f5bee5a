// Frame composition of the caption: the title's rectangle, colour and
// redraw, and the caption icon.
#include <utility>

#include "window_frame_fixture.h"

namespace tvtest {
namespace {

using tk::RectF;

// Each case pairs a caption-button mask and the margin passed to TitleRect with the expected
// rectangle in a 400-pixel-wide window. Reading the rows against each other: dropping 1 from the
// mask moves X from 33 to 13; margin 0 instead of 5 moves X and Y in by 5 (33 to 28, 11 to 6); and
// the width is always 400 minus X minus a right-hand reserve. That reserve is margin + 5 + 56 +
// 11, for example 5 + 5 + 56 + 11 = 77, giving 400 - 33 - 77 = 290; without 4 in the mask it
// shrinks to margin + 5 + 28.
TEST_F(WindowFrame, TitleRectangleLeavesRoomForIconAndButtons) {
  struct Case {
    const char* name;
    int caption;
    int margin;
    RectF expected;
  };
  const Case cases[] = {
      {"icon, close, minimise", 1 | 2 | 4 | 16, 5, RectF(33, 11, 400 - 33 - (5 + 5 + 56 + 11), 17)},
      {"no icon", 2 | 4 | 16, 5, RectF(13, 11, 400 - 13 - (5 + 5 + 56 + 11), 17)},
      {"maximised, icon", 1 | 2 | 4 | 16, 0, RectF(28, 6, 400 - 28 - (0 + 5 + 56 + 11), 17)},
      {"maximised, no close", 1 | 2 | 16, 0, RectF(28, 6, 400 - 28 - (0 + 5 + 28), 17)},
  };
  for (const Case& c : cases) {
    // Names the case in any failure below, since all cases share one test body.
    SCOPED_TRACE(c.name);
    tk::Ex_Window window;
    // A fresh window per case, destroyed at the end of the pass, so no case sees the layout of the
    // one before.
    HWND handle = Skin(window, 400, 100, {.captionButtons = c.caption});
    const RectF title = Probe(window).TitleRect(c.margin);
    // Fields are compared one by one so a failure shows which coordinate is off.
    EXPECT_EQ(title.X, c.expected.X);
    EXPECT_EQ(title.Y, c.expected.Y);
    EXPECT_EQ(title.Width, c.expected.Width);
    EXPECT_EQ(title.Height, c.expected.Height);
    DestroyWindow(handle);
  }
}

// Brightest and darkest pixel of a rectangle, by their green channel.
std::pair<int, int> GreenRange(const Surface& surface, const RectF& r) {
  // Starts inverted so the first pixel sets both bounds; an empty rectangle returns {255, 0}.
  int low = 255, high = 0;
  // Coordinates are truncated to int and the range is half-open, so a rectangle of width 290 at X
  // 33 covers columns 33 to 322.
  for (int y = static_cast<int>(r.Y); y < static_cast<int>(r.Y + r.Height); ++y) {
    for (int x = static_cast<int>(r.X); x < static_cast<int>(r.X + r.Width); ++x) {
      const int g = Green(surface.Pixel(x, y));
      low = std::min(low, g);
      high = std::max(high, g);
    }
  }
  return {low, high};
}

TEST_F(WindowFrame, TitleIsLightOnDarkBackgroundsAndDarkOnLightOnes) {
  struct Case {
    COLORREF key;
    bool lightText;
  };
  // A dark key of 0x202020 must get light text and a light key of 0xE0E0E0 dark text.
  for (const Case c : {Case{0x202020, true}, Case{0xE0E0E0, false}}) {
    SCOPED_TRACE(c.lightText ? "dark background" : "light background");
    tk::Ex_Window window;
    // The title mixes CJK and Latin characters, so both kinds of glyph are drawn in the tested
    // rectangle.
    HWND handle = Skin(window, 300, 80, {.keyColour = c.key, .captionButtons = 2}, WS_POPUP, "标题 Title");
    const RectF title = Probe(window).TitleRect(5);
    const auto [low, high] = GreenRange(Back(window), title);
    // The green a bare background pixel ends up with: the key's green byte put at bits 8 to 15
    // with alpha 0xFE, then premultiplied. Only green is built because only green is compared.
    const int base = Green(Premultiply(0xFE000000 | (GetGValue(c.key) << 8)));
    if (c.lightText) {
      // A margin of 120 over the background means real contrast, not anti-aliasing noise.
      EXPECT_GT(high, base + 120) << "white text on " << base;
    } else {
      EXPECT_LT(low, base - 120) << "black text on " << base;
    }
    // The background bitmap never holds the title.
    const auto [bgLow, bgHigh] = GreenRange(Background(window), title);
    // Minimum and maximum both equal to base means the title's rectangle in the background bitmap
    // is one flat colour.
    EXPECT_EQ(bgLow, base);
    EXPECT_EQ(bgHigh, base);
    DestroyWindow(handle);
  }
}

TEST_F(WindowFrame, SetTextRedrawsTheTitleOverACleanBackground) {
  tk::Ex_Window window;
  HWND handle = Skin(window, 300, 80, {.keyColour = 0x202020, .captionButtons = 2}, WS_POPUP, "");
  const RectF title = Probe(window).TitleRect(5);
  const int base = Green(Premultiply(0xFE202020));
  // .second is the brightest green; light text on this dark key would raise it.
  EXPECT_EQ(GreenRange(Back(window), title).second, base) << "no title yet";
  SetWindowTextA(handle, "Title");
  EXPECT_GT(GreenRange(Back(window), title).second, base + 120);
  // Clearing the title must bring back the bare background, which only holds if the background is
  // repainted before the new text, rather than the text being drawn over the old.
  SetWindowTextA(handle, "");
  EXPECT_EQ(GreenRange(Back(window), title).second, base) << "the old title is gone";
}

// A title wider than its rectangle stays inside it, never under the caption
// buttons. (It is trimmed with an ellipsis; Wine's GDI+ draws none and only
// drops the letter that does not fit, so the dots cannot be seen here.)
TEST_F(WindowFrame, ATooLongTitleStaysInsideItsRectangle) {
  // A 60-letter title in a 200-pixel window cannot fit, so it must be trimmed.
  tk::Ex_Window window;
  Skin(window, 200, 80, {.keyColour = 0x202020, .captionButtons = 2}, WS_POPUP, std::string(60, 'M').c_str());
  const RectF title = Probe(window).TitleRect(5);
  const Surface& back = Back(window);
  const int strong = Green(Premultiply(0xFE202020)) + 120;
  const int left = static_cast<int>(title.X), right = static_cast<int>(title.X + title.Width);
  int first = -1, last = -1;
  // Scans from 4 pixels left of the rectangle to the window's right edge, and 2 rows above and
  // below it, recording the first and last columns with a bright pixel.
  for (int x = left - 4; x < 200; ++x) {
    for (int y = static_cast<int>(title.Y) - 2; y < static_cast<int>(title.Y + title.Height) + 2; ++y) {
      // Pixels no brighter than background plus 120 count as background.
      if (Green(back.Pixel(x, y)) <= strong) continue;
      if (first < 0) first = x;
      last = x;
    }
  }
  // If nothing bright was found, first stays -1 and this check fails.
  EXPECT_GE(first, left);
  EXPECT_LT(last, right) << "drawn past the title's rectangle";
  // The last drawn column must fall within 12 pixels of the right edge, so trimming does not leave
  // the rectangle half empty.
  EXPECT_GT(last, right - 12) << "the title fills its rectangle";
}

TEST_F(WindowFrame, CaptionIconIsTheWindowsSmallIcon) {
  // A 16 x 16 icon of one colour.
  std::vector<std::uint32_t> pixels(16 * 16, 0xFF00C000);
  tk::BitmapHandle colour(CreateBitmap(16, 16, 1, 32, pixels.data()));
  // An AND mask of one bit per pixel, 16 * 16 / 8 = 32 bytes, all cleared so the colour bitmap
  // shows everywhere.
  std::vector<BYTE> mask(16 * 16 / 8, 0);
  tk::BitmapHandle maskBits(CreateBitmap(16, 16, 1, 1, mask.data()));
  // TRUE makes it an icon, not a cursor, with a hotspot of 0, 0.
  ICONINFO info{TRUE, 0, 0, maskBits.get(), colour.get()};
  tk::IconHandle icon(CreateIconIndirect(&info));
  ASSERT_NE(icon.get(), nullptr);

  tk::Ex_Window window;
  HWND handle = MakeTopLevel(300, 80);
  handles_.push_back(handle);
  // The small icon is set before Create, so the frame finds it when it is built.
  SendMessageA(handle, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon.get()));
  window.Create(handle, {.keyColour = kKey, .captionButtons = 1 | 4});
  FinishFadeIn(handle, window);
  // 11 + 8 is the middle of a 16-pixel icon placed at 11, 11; a tolerance of 2 allows for rounding
  // on the way through the bitmaps.
  EXPECT_TRUE(PixelAt(Background(window), 11 + 8, 11 + 8, 0xFF00C000, 2));
  EXPECT_TRUE(PixelAt(Back(window), 11 + 8, 11 + 8, 0xFF00C000, 2));
  // Column 28 lies past the icon's right edge (11 + 16 = 27 is the first column outside it) and
  // must still show the key colour.
  EXPECT_TRUE(PixelAt(Back(window), 11 + 17, 11 + 8, kKeyArgb));
  ASSERT_NE(Probe(window).CaptionIcon(), nullptr);
  // The probe's caption icon is read through FakeCaptionPart to get the rectangle it was laid out
  // at.
  const RectF at = static_cast<FakeCaptionPart*>(Probe(window).CaptionIcon())->Rect();
  EXPECT_EQ(at.X, 11);
  EXPECT_EQ(at.Y, 11);
  EXPECT_EQ(at.Width, 16);
}

}  // namespace
}  // namespace tvtest
