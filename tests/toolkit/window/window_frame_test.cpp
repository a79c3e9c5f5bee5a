// Frame composition: what the background bitmap, the back buffer and the
// presentation surface hold after a redraw, read back pixel by pixel:
// frames, skins, margins and shadows, resizes and partial repaints.
#include "window_frame_fixture.h"

namespace tvtest {
namespace {

using tk::RectF;

// With corner radius 0 and no caption buttons, the 200 x 120 window keeps a 5-pixel margin, so its
// inner rectangle runs from 5 to 194 across and 5 to 114 down. Column 7 is already inside the
// frame rings and shows the plain key colour.
TEST_F(WindowFrame, OpaqueWindowIsKeyColourInsideItsSquareFrameRings) {
  tk::Ex_Window window;
  HWND handle = Skin(window, 200, 120, {.keyColour = kKey, .captionButtons = 0, .cornerRadius = 0});
  const Surface back = Back(window);
  EXPECT_TRUE(PixelAt(Background(window), 100, 60, kKeyArgb));
  EXPECT_TRUE(PixelAt(back, 100, 60, kKeyArgb));
  EXPECT_TRUE(PixelAt(back, 7, 60, kKeyArgb));

  // Outer ring black alpha 110 on the inner rectangle's edge, inner ring white alpha 70 one pixel in.
  const std::uint32_t outer = Over(0x6E000000, kKeyArgb);
  // Each ring is its colour blended over the key colour: outer at 0x6E, inner at 0x46.
  const std::uint32_t inner = Over(0x46FFFFFF, kKeyArgb);
  // The four outer-ring samples sit on the inner rectangle's first and last column and row: 5 and
  // 200 - 5 - 1 = 194 across, 5 and 114 down.
  for (auto [x, y] : {std::pair{5, 60}, {194, 60}, {100, 5}, {100, 114}}) {
    EXPECT_TRUE(PixelAt(back, x, y, outer, 3));
  }
  // One pixel further in on each side, so 6, 193, 6 and 113.
  for (auto [x, y] : {std::pair{6, 60}, {193, 60}, {100, 6}, {100, 113}}) {
    EXPECT_TRUE(PixelAt(back, x, y, inner, 3));
  }

  // The region leaves the 5-pixel margin out.
  tk::RegionHandle region(CreateRectRgn(0, 0, 0, 0));
  // The region must cover exactly the inner rectangle. Its corners 5,5 and 194,114 are inside;
  // columns 4 and 196 and row 4 fall in the margin.
  ASSERT_NE(GetWindowRgn(handle, region.get()), ERROR);
  EXPECT_TRUE(PtInRegion(region.get(), 5, 5));
  EXPECT_TRUE(PtInRegion(region.get(), 194, 114));
  EXPECT_FALSE(PtInRegion(region.get(), 4, 60));
  EXPECT_FALSE(PtInRegion(region.get(), 100, 4));
  EXPECT_FALSE(PtInRegion(region.get(), 196, 60));
}

// With the default corner radius the outer ring blends black at 0x78 over the key colour, not the
// square frame's 0x6E. The inner ring stays at 0x46.
TEST_F(WindowFrame, RoundFrameRingsRunAlongTheEdges) {
  tk::Ex_Window window;
  Skin(window, 200, 120, {.keyColour = kKey, .captionButtons = 0});
  const Surface back = Back(window);
  EXPECT_TRUE(PixelAt(back, 5, 60, Over(0x78000000, kKeyArgb), 3));
  EXPECT_TRUE(PixelAt(back, 6, 60, Over(0x46FFFFFF, kKeyArgb), 3));
  EXPECT_TRUE(PixelAt(back, 100, 5, Over(0x78000000, kKeyArgb), 3));
}

// The fades end at the image's far edge. For the 80 x 60 case, right = 85 and fadeX = 85 - 40 + 1
// = 46. The midpoint sampled is column 46 + 20 = 66, and the last faded column is 84.
TEST_F(WindowFrame, SkinAtNaturalSizeFadesItsEdgesIntoTheKeyColour) {
  struct Case {
    int skinWidth, skinHeight, fadeWidth, fadeHeight;
  };
  // 80 x 60 fades over 40 and 30 pixels; 300 x 150 over 100 both ways.
  for (const Case c : {Case{80, 60, 40, 30}, Case{300, 150, 100, 100}}) {
    SCOPED_TRACE(c.skinWidth);
    tk::Ex_Window window;
    // 0xFF0000 is red as an RGB pixel in the BMP but blue as a COLORREF key colour. This lets the
    // fade be read as red turning into blue.
    const auto skin = SolidBmp(c.skinWidth, c.skinHeight, 0xFF0000);
    HWND handle = Skin(window, 400, 260, {.skin = skin, .keyColour = 0xFF0000, .captionButtons = 0});
    const Surface bg = Background(window);
    const int m = 5;
    const int right = c.skinWidth + m;   // first column after the image
    const int bottom = c.skinHeight + m;  // first row after the image
    const int fadeX = right - c.fadeWidth + 1;
    const int fadeY = bottom - c.fadeHeight + 1;

    EXPECT_TRUE(PixelAt(bg, m + 2, m + 2, 0xFFFF0000, 1));
    EXPECT_TRUE(PixelAt(bg, fadeX - 1, m + 2, 0xFFFF0000, 1)) << "just before the right fade";
    EXPECT_TRUE(PixelAt(bg, m + 2, fadeY - 1, 0xFFFF0000, 1)) << "just above the bottom fade";
    // Five pixels past the image, the background holds only the key colour at alpha 254.
    EXPECT_TRUE(PixelAt(bg, right + 5, m + 2, Premultiply(0xFE0000FF))) << "key colour beside the image";
    EXPECT_TRUE(PixelAt(bg, m + 2, bottom + 5, Premultiply(0xFE0000FF))) << "key colour below the image";

    // Half way through the right fade: half red, half blue; at its end almost all blue.
    const std::uint32_t middle = Background(window).Pixel(fadeX + c.fadeWidth / 2, m + 2);
    EXPECT_NEAR(Red(middle), 128, 20) << Hex(middle);
    EXPECT_NEAR(Blue(middle), 127, 20) << Hex(middle);
    const std::uint32_t end = Background(window).Pixel(right - 1, m + 2);
    EXPECT_GT(Blue(end), 230) << Hex(end);
    const std::uint32_t lowEnd = Background(window).Pixel(m + 2, bottom - 1);
    EXPECT_GT(Blue(lowEnd), 230) << Hex(lowEnd);
    // Destroyed here so each case gets a fresh window. TearDown skips handles that are no longer
    // windows.
    DestroyWindow(handle);
  }
}

// A 20 x 10 green skin stretched over the inner rectangle fills it from 8,8 to 170,90. At opacity
// 255 (opaque) the margin keeps the key colour rather than turning transparent.
TEST_F(WindowFrame, StretchedSkinFillsTheInnerRectangle) {
  tk::Ex_Window window;
  Skin(window, 200, 120, {.skin = SolidBmp(20, 10, 0x00FF00), .keyColour = kKey, .captionButtons = 0,
                          .stretchSkin = 1, .cornerRadius = 0});
  const Surface bg = Background(window);
  EXPECT_TRUE(PixelAt(bg, 8, 8, 0xFF00FF00, 1));
  EXPECT_TRUE(PixelAt(bg, 170, 90, 0xFF00FF00, 1));
  EXPECT_TRUE(PixelAt(bg, 2, 60, kKeyArgb)) << "the margin keeps the key colour";
}

// Opacity 170 (0xAA) scales the key colour's alpha on all three surfaces. The margin becomes a
// gradient shadow instead of key colour.
TEST_F(WindowFrame, LayeredWindowAtOpacity170HasATransparentMarginWithFourShadowRings) {
  tk::Ex_Window window;
  Skin(window, 200, 120, {.keyColour = kKey, .captionButtons = 0, .opacity = 170});
  const Surface back = Back(window);
  const Surface present = Present(window);
  const std::uint32_t key170 = Premultiply(0xAA996633);
  EXPECT_TRUE(PixelAt(Background(window), 100, 60, key170, 1));
  EXPECT_TRUE(PixelAt(back, 100, 60, key170, 1));
  EXPECT_TRUE(PixelAt(present, 100, 60, key170, 1));

  // Transparent outside the rings, black rings of alpha 75, 55, 25 and 15 going out.
  const int alphas[] = {15, 25, 55, 75};
  // alphas[x - 1] runs outward to inward: column 1 gets 15 and column 4 gets 75, right against the
  // inner rectangle at 5. The right edge mirrors this at 199 - x, so column 198 gets 15. Black
  // premultiplied leaves only the alpha byte.
  for (int x = 1; x <= 4; ++x) {
    EXPECT_TRUE(PixelAt(back, x, 60, static_cast<std::uint32_t>(alphas[x - 1]) << 24, 2)) << "left ring " << x;
    EXPECT_TRUE(PixelAt(back, 100, x, static_cast<std::uint32_t>(alphas[x - 1]) << 24, 2)) << "top ring " << x;
    EXPECT_TRUE(PixelAt(present, 199 - x, 60, static_cast<std::uint32_t>(alphas[x - 1]) << 24, 2))
        << "right ring " << x;
  }
  // The outermost row and column, and the corner, are fully transparent.
  EXPECT_TRUE(PixelAt(back, 0, 60, 0));
  EXPECT_TRUE(PixelAt(back, 100, 0, 0));
  EXPECT_TRUE(PixelAt(back, 199, 60, 0));
  EXPECT_TRUE(PixelAt(back, 0, 0, 0));
}

// The stretched skin's alpha follows the window opacity, and so does the key colour under it. The
// margin holds no skin in either corner mode.
TEST_F(WindowFrame, LayeredSkinIsScaledToTheWindowOpacity) {
  // Square and round corners take different drawing paths.
  for (int corner : {0, 5}) {
    SCOPED_TRACE("corner radius " + std::to_string(corner));
    tk::Ex_Window window;
    Skin(window, 200, 120, {.skin = SolidBmp(200, 120, 0xFF0000), .keyColour = kKey, .captionButtons = 0,
                            .opacity = 170, .stretchSkin = 1, .cornerRadius = corner});
    // The skin at alpha 170 over the key colour at alpha 170.
    EXPECT_TRUE(PixelAt(Background(window), 100, 60, Over(0xAAFF0000, Premultiply(0xAA996633)), 2));
    EXPECT_TRUE(PixelAt(Background(window), 2, 60, 0)) << "the margin stays transparent";
  }
}

// When maximised, the margin drops to 0 and the surface width matches the window rectangle. The
// frame ring then lies on column 0, and column 2 already shows the key colour at opacity 200
// (0xC8).
TEST_F(WindowFrame, MaximisedWindowHasNoMargin) {
  tk::Ex_Window window;
  HWND handle = Skin(window, 200, 120, {.keyColour = kKey, .captionButtons = 1 | 2 | 4, .opacity = 200});
  ShowWindow(handle, SW_SHOWMAXIMIZED);
  ASSERT_TRUE(IsZoomed(handle));
  EXPECT_EQ(Probe(window).Margin(), 0);
  const SIZE size = window.Size();
  RECT frame{};
  GetWindowRect(handle, &frame);
  EXPECT_EQ(size.cx, frame.right - frame.left);
  const Surface back = Back(window);
  // The frame ring sits on the window's edge and nothing outside it is transparent.
  EXPECT_TRUE(PixelAt(back, 0, size.cy / 2, Over(0x78000000, Premultiply(0xC8996633)), 3));
  EXPECT_TRUE(PixelAt(back, 2, size.cy / 2, Premultiply(0xC8996633), 1));
  EXPECT_EQ(Probe(window).TitleRect(Probe(window).Margin()).X, 28);
  EXPECT_EQ(Probe(window).TitleRect(Probe(window).Margin()).Y, 6);
  // Restored before TearDown destroys the window.
  ShowWindow(handle, SW_RESTORE);
}

// With these options the 60 x 40 skin is drawn from 0,0 with no margin or key colour. Past its
// extent, at 100,80, alpha is 0.
TEST_F(WindowFrame, FramelessSkinModeShowsOnlyTheSkin) {
  tk::Ex_Window window;
  Skin(window, 200, 120, {.skin = SolidBmp(60, 40, 0x0000FF), .cornerRadius = 1});
  const Surface back = Back(window);
  EXPECT_TRUE(PixelAt(back, 0, 0, 0xFF0000FF, 1));
  EXPECT_TRUE(PixelAt(back, 59, 39, 0xFF0000FF, 1));
  EXPECT_EQ(Alpha(back.Pixel(100, 80)), 0) << Hex(back.Pixel(100, 80));
}

// The centre rectangle marks a 10-pixel border that is kept at its size in each corner. Only the
// green middle is stretched across the 200 x 120 window.
TEST_F(WindowFrame, NineGridCentreStretchesTheSkinOverTheWindow) {
  // A 30 x 30 skin: red border of 10 pixels around a green centre.
  const auto skin = MakeBmp(30, 30, [](int x, int y) -> std::uint32_t {
    return (x >= 10 && x < 20 && y >= 10 && y < 20) ? 0x00FF00 : 0xFF0000;
  });
  tk::Ex_Window window;
  Skin(window, 200, 120, {.skin = skin, .cornerRadius = 1, .nineGridCentre = RectF(10, 10, 10, 10)});
  const Surface back = Back(window);
  EXPECT_TRUE(PixelAt(back, 5, 5, 0xFFFF0000, 1));
  EXPECT_TRUE(PixelAt(back, 195, 115, 0xFFFF0000, 1));
  EXPECT_TRUE(PixelAt(back, 100, 60, 0xFF00FF00, 1));
}

// With no key colour given, it is taken from the skin. Red 0xFF0000 in RGB reads back as COLORREF
// 0x0000FF.
TEST_F(WindowFrame, RedrawTakesANewSkinAndItsKeyColour) {
  tk::Ex_Window window;
  Skin(window, 200, 120, {.skin = SolidBmp(40, 30, 0xFF0000), .captionButtons = 0, .cornerRadius = 0});
  EXPECT_EQ(Probe(window).KeyColour(), static_cast<COLORREF>(0x0000FF));

  // Redraw with a new skin returns 1 and re-derives the key colour from the new skin.
  EXPECT_EQ(window.Redraw(SolidBmp(40, 30, 0x00FF00)), 1);
  EXPECT_EQ(Probe(window).KeyColour(), static_cast<COLORREF>(0x00FF00));
  EXPECT_TRUE(PixelAt(Background(window), 100, 60, Premultiply(0xFE00FF00)));
  EXPECT_TRUE(PixelAt(Back(window), 10, 10, 0xFF00FF00, 1)) << "the new skin";

  // A given key colour wins over the skin's; -1 counts as not given.
  window.Redraw({}, kKey);
  EXPECT_EQ(Probe(window).KeyColour(), kKey);
  EXPECT_TRUE(PixelAt(Background(window), 100, 60, kKeyArgb));
  window.Redraw({}, static_cast<COLORREF>(-1));
  EXPECT_EQ(Probe(window).KeyColour(), static_cast<COLORREF>(0x00FF00));
  // Redrawing() at 0 means no fade-in is pending after these redraws.
  EXPECT_EQ(window.Redrawing(), 0);
}

// This recorder and the two below log the size each routine received, so the resize test can check
// their order and their dimensions.
void RecordResize(HWND, int width, int height) {
  Log().Add("OnResize", std::to_string(width) + "x" + std::to_string(height));
}
void RecordPaintBackground(HWND, tk::GpGraphics*, HDC, int width, int height) {
  Log().Add("OnPaintBackground", std::to_string(width) + "x" + std::to_string(height));
}
void RecordPaintOverlay(HWND, tk::GpGraphics*, HDC, int width, int height) {
  Log().Add("OnPaintOverlay", std::to_string(width) + "x" + std::to_string(height));
}

// The routines are installed after Skin, so only the resize below is recorded. The log is cleared
// of anything earlier.
TEST_F(WindowFrame, ResizingRemakesTheWindowSizedSurfacesAndRepaints) {
  tk::Ex_Window window;
  HWND handle = Skin(window, 200, 120, {.keyColour = kKey, .captionButtons = 0, .opacity = 255});
  window.SetOnResize(RecordResize);
  window.SetOnPaintBackground(RecordPaintBackground);
  window.SetOnPaintOverlay(RecordPaintOverlay);
  Log().Clear();

  SetWindowPos(handle, nullptr, 0, 0, 260, 150, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // Resize runs first, then the background paint, then the overlay, each with the new 260 x 150
  // size.
  EXPECT_TRUE(Log().Matches({
      {"OnResize", "260x150"},
      {"OnPaintBackground", "260x150"},
      {"OnPaintOverlay", "260x150"},
  }));
  EXPECT_EQ(window.Size().cx, 260);
  EXPECT_EQ(window.Size().cy, 150);
  const tk::WindowEntry& entry = EntryOf(window);
  EXPECT_EQ(entry.background.Width(), 260);
  EXPECT_EQ(entry.background.Height(), 150);
  EXPECT_EQ(entry.present.Width(), 260);
  // The back buffer is created once at the system's maximum tracking width. Only the background
  // and presentation surfaces follow the window size.
  EXPECT_EQ(entry.backBuffer.Width(), GetSystemMetrics(SM_CXMAXTRACK)) << "the back buffer is never re-made";
  EXPECT_EQ(window.Redrawing(), 0);
  EXPECT_TRUE(PixelAt(Present(window), 240, 130, kKeyArgb, 1)) << "the grown part is composed and presented";
  // The margin and its outermost shadow ring moved out with the edge.
  EXPECT_TRUE(PixelAt(Present(window), 258, 75, 15u << 24, 2));
  EXPECT_TRUE(PixelAt(Present(window), 259, 75, 0));

  // Minimised (0 x 0): the surfaces stay as they are and nothing repaints.
  Log().Clear();
  // SIZE_MINIMIZED with lParam 0 gives a 0 x 0 size. It is ignored: no routine runs and the
  // surfaces keep 260 pixels.
  SendMessageA(handle, WM_SIZE, SIZE_MINIMIZED, 0);
  EXPECT_TRUE(Log().Matches({}));
  EXPECT_EQ(window.Size().cx, 260);
  EXPECT_EQ(entry.background.Width(), 260);
  EXPECT_EQ(entry.present.Width(), 260);
}

TEST_F(WindowFrame, PartialRepaintRestoresBackgroundAndRepaintsIntersectingControls) {
  tk::Ex_Window window;
  HWND handle = Skin(window, 200, 120, {.keyColour = kKey, .captionButtons = 0, .opacity = 255});
  // Each control paints its own colour and logs nothing. Only pixels and the present argument it
  // receives are checked.
  RecordingControl first("first", 0xFFFF0000), second("second", 0xFF0000FF);
  first.Record(false);
  second.Record(false);
  AddControl(handle, first, {RectF(20, 20, 40, 40)});
  AddControl(handle, second, {RectF(100, 20, 40, 40)});
  // The area from 10 to 70 fully contains first (20 to 60) and misses second (100 to 140). Only
  // first is repainted, over a restored background.
  tk::RedrawArea(window.WindowIndex(), RectF(10, 10, 60, 60), true);

  EXPECT_TRUE(PixelAt(Present(window), 30, 30, 0xFFFF0000, 1)) << "the control inside the area";
  EXPECT_TRUE(PixelAt(Present(window), 15, 15, kKeyArgb, 1)) << "background around it";
  EXPECT_TRUE(PixelAt(Present(window), 110, 30, kKeyArgb, 1)) << "outside the area nothing changed";
  // first's last paint call passed 0 as its present argument.
  EXPECT_EQ(first.lastPresent, 0);

  // RedrawControls reaches second as well, which now shows blue in the back buffer.
  window.RedrawControls();
  EXPECT_TRUE(PixelAt(Back(window), 110, 30, 0xFF0000FF, 1));
}

// The control at x 0 overlaps the 5-pixel margin. After the partial repaint, its part inside the
// margin must end up transparent, while the part inside the inner rectangle stays red.
TEST_F(WindowFrame, RepaintNearTheEdgeOfALayeredWindowKeepsItsMarginClear) {
  tk::Ex_Window window;
  HWND handle = Skin(window, 200, 120, {.keyColour = kKey, .captionButtons = 0, .opacity = 255});
  RecordingControl edge("edge", 0xFFFF0000);
  edge.Record(false);
  AddControl(handle, edge, {RectF(0, 20, 30, 30)});
  tk::RedrawArea(window.WindowIndex(), RectF(0, 20, 30, 30), true);
  EXPECT_TRUE(PixelAt(Present(window), 15, 30, 0xFFFF0000, 1));
  EXPECT_TRUE(PixelAt(Present(window), 2, 30, 0)) << "cleared outside the inner rectangle";
}

}  // namespace
}  // namespace tvtest
