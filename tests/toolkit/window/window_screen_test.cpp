// What an opaque skinned window puts on the screen, read back from the
// display: the fade-in ticks, WM_PAINT, partial repaints, the title, a
// removed control's area and the region of a maximised window.
#include "tests/support/screen.h"
#include "window_fixture.h"
#include "toolkit/window/frame_composition.h"

namespace tvtest {
namespace {

using tk::RectF;

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kDark = RGB(20, 40, 60);

// A Windows colour as the screen reads it back (0x00RRGGBB); the frame's
// "opaque" drawing uses alpha 254, so channels may come out one lower.
constexpr std::uint32_t OnScreen(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

// The tests share one shown window: under Xvfb without a window manager,
// Wine waits two seconds whenever a shown window is hidden or destroyed.
class WindowScreen : public SkinnedWindowTest {
 protected:
  static void SetUpTestSuite() {
    shared_ = MakeTopLevel(200, 120, WS_POPUP, "Screen test", 150, 150);
    ShowWindow(shared_, SW_SHOW);
  }
  static void TearDownTestSuite() {
    DestroyWindow(shared_);
    FlushMessages();
  }

  HWND Open(tk::Ex_Window& window, tk::WindowOptions options) {
    ParkCursor();
    SetWindowPos(shared_, HWND_TOP, 150, 150, 200, 120, SWP_NOACTIVATE);
    FlushMessages();
    window.Create(shared_, options);
    FinishFadeIn(shared_, window);
    FlushMessages();
    return shared_;
  }

  static inline HWND shared_ = nullptr;
};

TEST_F(WindowScreen, FadeInTicksBlendTheNewFrameOntoTheScreen) {
  tk::Ex_Window window;
  HWND handle = Open(window, {.keyColour = kRed, .captionButtons = 0, .fixedSize = 1});
  ASSERT_TRUE(PixelAt(ScreenShot::Of(handle), 100, 60, OnScreen(kRed), 2));

  window.Redraw({}, kBlue, true);
  KillTimer(handle, tk::FadeInTimerId);
  EXPECT_TRUE(PixelAt(ScreenShot::Of(handle), 100, 60, OnScreen(kRed), 2)) << "nothing before the first tick";
  SendMessageA(handle, WM_TIMER, tk::FadeInTimerId, 0);
  // Blue at alpha 51 over red: red keeps 204/255 of itself, blue gets 51.
  EXPECT_TRUE(PixelAt(ScreenShot::Of(handle), 100, 60, 0xCC0033, 3));
  FinishFadeIn(handle, window);
  EXPECT_TRUE(PixelAt(ScreenShot::Of(handle), 100, 60, OnScreen(kBlue), 2));
  window.Close();
}

// The screen's pixel at (x, y) of the window once it differs from before,
// or as it is after two seconds.
std::uint32_t ScreenPixelOnceChanged(HWND window, int x, int y, std::uint32_t before) {
  const ULONGLONG end = GetTickCount64() + 2000;
  std::uint32_t now = ScreenShot::Of(window).Pixel(x, y);
  while (now == before && GetTickCount64() < end) {
    Sleep(5);
    now = ScreenShot::Of(window).Pixel(x, y);
  }
  return now;
}

// A layered window shows each step of its fade-in: a tick pushes what the
// step before blended, so the screen runs one step behind the surface.
TEST_F(WindowScreen, FadeInStepsOfALayeredWindowRiseOnTheScreen) {
  ParkCursor();
  HWND handle = MakeTopLevel(200, 120, WS_POPUP, "Layered fade", 400, 150);
  handles_.push_back(handle);
  tk::Ex_Window window;
  window.Create(handle, {.keyColour = kRed, .captionButtons = 0, .opacity = 255, .fixedSize = 1});
  KillTimer(handle, tk::FadeInTimerId);
  ShowWindow(handle, SW_SHOWNOACTIVATE);
  SendMessageA(handle, WM_TIMER, tk::FadeInTimerId, 0);  // pushes the empty surface, blends 51
  FlushMessages();
  // Each step blends the frame (red at alpha 254, premultiplied) over the
  // surface with alpha 51, 102, ... 255: the red channel rises through
  // 0.2, 0.52, 0.808, 0.9616 and 1 of the frame's.
  const double shares[] = {0.2, 0.52, 0.808, 0.9616, 1.0};
  std::uint32_t shown = ScreenShot::Of(handle).Pixel(100, 60);
  for (int step = 1; step <= 5; ++step) {
    SCOPED_TRACE("step " + std::to_string(step) + " on the screen");
    SendMessageA(handle, WM_TIMER, tk::FadeInTimerId, 0);
    const std::uint32_t now = ScreenPixelOnceChanged(handle, 100, 60, shown);
    EXPECT_NEAR(Red(now), 254 * shares[step - 1], 3) << Hex(now);
    EXPECT_EQ(Green(now), 0);
    EXPECT_EQ(Blue(now), 0);
    if (step > 1) {
      EXPECT_GT(Red(now), Red(shown)) << "rose from " << Hex(shown);
    }
    shown = now;
  }
  EXPECT_EQ(window.Redrawing(), 0) << "the sixth tick ended the fade";
}

TEST_F(WindowScreen, PaintCopiesTheBackBufferBackOntoTheScreen) {
  tk::Ex_Window window;
  HWND handle = Open(window, {.keyColour = kRed, .captionButtons = 0, .fixedSize = 1});
  // A control makes the back buffer differ from the background.
  RecordingControl control("control", 0xFF0000FF);
  control.Record(false);
  AddControl(handle, control, {RectF(40, 30, 30, 60)});
  window.Redraw();
  // Something else draws over the window ...
  HDC dc = GetDC(handle);
  RECT scribble{40, 30, 120, 90};
  HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
  FillRect(dc, &scribble, green);
  DeleteObject(green);
  ReleaseDC(handle, dc);
  ASSERT_TRUE(PixelAt(ScreenShot::Of(handle), 80, 60, 0x00FF00)) << "the scribble reached the screen";

  // ... and the system asks for a repaint of part of it.
  RECT part{40, 30, 80, 90};
  InvalidateRect(handle, &part, FALSE);
  UpdateWindow(handle);
  const ScreenShot shot = ScreenShot::Of(handle);
  EXPECT_TRUE(PixelAt(shot, 50, 60, 0x0000FF, 1)) << "the painted part comes from the back buffer";
  EXPECT_TRUE(PixelAt(shot, 75, 60, OnScreen(kRed), 2));
  EXPECT_TRUE(PixelAt(shot, 100, 60, 0x00FF00)) << "outside the paint rectangle nothing changes";
  window.Close();
}

TEST_F(WindowScreen, RedrawAreaReachesTheScreenOnlyWhenAskedTo) {
  tk::Ex_Window window;
  HWND handle = Open(window, {.keyColour = kRed, .captionButtons = 0, .fixedSize = 1});
  tk::WindowEntry& entry = *tk::EntryAt(window.WindowIndex());
  const RectF area(60, 40, 30, 30);
  tk::FillRectF(entry.background.Graphics(), area, 0xFF0000FF);
  GdiFlush();

  tk::RedrawArea(window.WindowIndex(), area, false);
  EXPECT_TRUE(PixelAt(ScreenShot::Of(handle), 75, 55, OnScreen(kRed), 2)) << "back buffer only";
  tk::RedrawArea(window.WindowIndex(), area, true);
  const ScreenShot shot = ScreenShot::Of(handle);
  EXPECT_TRUE(PixelAt(shot, 75, 55, 0x0000FF, 1));
  EXPECT_TRUE(PixelAt(shot, 60, 40, 0x0000FF, 1));
  EXPECT_TRUE(PixelAt(shot, 59, 55, OnScreen(kRed), 2)) << "left of the area";
  EXPECT_TRUE(PixelAt(shot, 90, 55, OnScreen(kRed), 2)) << "right of the area";
  window.Close();
}

TEST_F(WindowScreen, SetTitleBringsTheNewTitleToTheScreen) {
  tk::Ex_Window window;
  HWND handle = Open(window, {.keyColour = kDark, .captionButtons = 2, .fixedSize = 1});
  const RectF title = Probe(window).TitleRect(Probe(window).Margin());
  const ScreenShot before = ScreenShot::Of(handle);

  window.SetTitle("MMMMMMMMMM", true, true);
  const ScreenShot after = ScreenShot::Of(handle);
  const tk::WindowEntry& entry = *tk::EntryAt(window.WindowIndex());
  int changed = 0;
  for (int y = static_cast<int>(title.Y); y < static_cast<int>(title.Y + title.Height); ++y) {
    for (int x = static_cast<int>(title.X); x < static_cast<int>(title.X + title.Width); ++x) {
      ASSERT_EQ(after.Pixel(x, y), entry.backBuffer.Pixel(x, y) & 0xFFFFFFu) << "(" << x << ", " << y << ")";
      if (after.Pixel(x, y) != before.Pixel(x, y)) ++changed;
    }
  }
  EXPECT_GT(changed, 40) << "the letters are on the screen";
  window.Close();
}

TEST_F(WindowScreen, ARemovedControlLeavesTheBackgroundOnTheScreen) {
  tk::Ex_Window window;
  HWND handle = Open(window, {.keyColour = kRed, .captionButtons = 0, .fixedSize = 1});
  RecordingControl control("control", 0xFF00FF00);
  control.Record(false);
  const int id = AddControl(handle, control, {RectF(50, 40, 40, 30)});
  window.Redraw();
  ASSERT_TRUE(PixelAt(ScreenShot::Of(handle), 70, 55, 0x00FF00, 1));

  tk::RemoveControl(window.WindowIndex(), id);
  EXPECT_TRUE(PixelAt(ScreenShot::Of(handle), 70, 55, OnScreen(kRed), 2));
  EXPECT_TRUE(PixelAt(ScreenShot::Of(handle), 50, 40, OnScreen(kRed), 2));
  window.Close();
}

TEST_F(WindowScreen, AMaximisedOpaqueWindowsRegionReachesItsEdges) {
  tk::Ex_Window window;
  HWND handle = Open(window, {.keyColour = kRed, .captionButtons = 0});
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  ASSERT_NE(GetWindowRgn(handle, region), ERROR);
  EXPECT_FALSE(PtInRegion(region, 4, 60)) << "the margin is outside while not maximised";
  EXPECT_TRUE(PtInRegion(region, 5, 60));

  ShowWindow(handle, SW_MAXIMIZE);
  ASSERT_TRUE(IsZoomed(handle));
  FlushMessages();
  const SIZE size = window.Size();
  ASSERT_NE(GetWindowRgn(handle, region), ERROR);
  EXPECT_TRUE(PtInRegion(region, 0, size.cy / 2));
  EXPECT_TRUE(PtInRegion(region, size.cx - 1, size.cy / 2));
  EXPECT_TRUE(PtInRegion(region, size.cx / 2, size.cy - 1));
  EXPECT_FALSE(PtInRegion(region, size.cx, size.cy / 2));
  DeleteObject(region);
  ShowWindow(handle, SW_RESTORE);
  FlushMessages();
  window.Close();
}

}  // namespace
}  // namespace tvtest
