// The control base's paint protocol: which neighbours repaint, clipping,
// presentation and fades, the focus frame.
#include <utility>

#include "control_base_fixture.h"
#include "tests/support/screen.h"
#include "toolkit/window/frame_composition.h"

namespace tvtest {
namespace {

using tk::RectF;

// ---- Paint protocol -----------------------------------------------------

constexpr std::uint32_t kKeyPixel = Premultiply(0xFE996633);  // key colour 0x336699 at "255"
constexpr tk::ARGB kRed = 0x80FF0000;
constexpr tk::ARGB kBlue = 0x800000FF;

TEST_F(ControlBase, APaintRepaintsTheControlsBeneathAndAboveClippedToItsRectangle) {
  tk::Ex_Window window;
  HWND handle = Open(window);
  ProbeControl under("under", kRed), probe("probe", kBlue), over("over", kRed), apart("apart", kRed);
  under.Create(handle, RectF(10, 10, 100, 60));
  probe.Create(handle, RectF(60, 30, 100, 60));
  over.Create(handle, RectF(140, 80, 60, 60));
  apart.Create(handle, RectF(220, 10, 40, 40));
  Log().Clear();

  probe.Redraw();
  EXPECT_TRUE(Log().Matches({
      {"probe", "WM_PAINT", 1},
      {"under", "WM_PAINT", 0},  // beneath: into the back buffer first
      {"over", "WM_PAINT", 0},   // above: stays on top
  }));
  const SurfaceReader back = BackBuffer(window);
  const std::uint32_t underOnKey = Over(kRed, kKeyPixel);
  EXPECT_TRUE(PixelAt(back, 80, 50, Over(kBlue, underOnKey), 1)) << "blue over red over the background";
  EXPECT_TRUE(PixelAt(back, 150, 50, Over(kBlue, kKeyPixel), 1)) << "blue alone where nothing is beneath";
  EXPECT_TRUE(PixelAt(back, 150, 85, Over(kRed, Over(kBlue, kKeyPixel)), 1)) << "the control above on top";
  // Outside the rectangle the neighbours were not drawn a second time.
  EXPECT_TRUE(PixelAt(back, 30, 20, underOnKey, 1));
  EXPECT_TRUE(PixelAt(back, 170, 120, Over(kRed, kKeyPixel), 1));
  EXPECT_TRUE(tvtest::HasNoClip(EntryOf(window).backBuffer.Graphics())) << "the clip is removed at the end";
}

// A control beneath whose paint closes the window: the painting control
// stops there. The window that moved to the closed one's index keeps its
// picture.
void CloseMarkedOnPaint(int, int, WPARAM, LPARAM, int) {
  if (HWND window = std::exchange(ControlBase::Scripted().closeOnPaint, nullptr)) DestroyWindow(window);
}

TEST_F(ControlBase, APaintWhoseNeighbourClosesTheWindowDrawsIntoNoOtherWindow) {
  tk::Ex_Window first, second;
  HWND firstHandle = Open(first);
  Open(second);
  const int firstIndex = first.WindowIndex();
  ProbeControl closer("closer"), beneath("beneath"), probe("probe", kRed);
  closer.Create(firstHandle, RectF(10, 10, 100, 60));
  beneath.Create(firstHandle, RectF(20, 20, 100, 60));
  probe.Create(firstHandle, RectF(60, 30, 100, 60));
  closer.BindEvent(WM_PAINT, CloseMarkedOnPaint);
  const std::uint32_t before = BackBuffer(second).Pixel(80, 50);
  script.closeOnPaint = firstHandle;

  probe.Redraw();
  ASSERT_FALSE(IsWindow(firstHandle));
  ASSERT_EQ(second.WindowIndex(), firstIndex);
  EXPECT_EQ(BackBuffer(second).Pixel(80, 50), before) << "the probe's red reached the second window";
}

// The old place of a removed or moved control is composed again, and only
// it: the control beneath, reaching out of it, is already drawn outside,
// where its translucent face drawn twice would darken.
TEST_F(ControlBase, TheOldPlaceIsRepaintedWithinItsRectangleOnly) {
  for (const bool remove : {true, false}) {
    SCOPED_TRACE(remove ? "removed" : "moved");
    tk::Ex_Window window;
    HWND handle = Open(window);
    ProbeControl under("under", kRed), probe("probe", kBlue);
    under.Create(handle, RectF(10, 10, 100, 100));
    probe.Create(handle, RectF(60, 60, 100, 100));
    if (remove) {
      probe.Remove();
    } else {
      probe.Move(190, 60);
    }
    const SurfaceReader back = BackBuffer(window);
    const std::uint32_t underOnKey = Over(kRed, kKeyPixel);
    EXPECT_TRUE(PixelAt(back, 30, 30, underOnKey, 1)) << "outside the old place";
    EXPECT_TRUE(PixelAt(back, 80, 80, underOnKey, 1)) << "inside it, beneath the control that left";
    EXPECT_TRUE(PixelAt(back, 130, 130, kKeyPixel, 1)) << "inside it, nothing beneath";
    EXPECT_TRUE(tvtest::HasNoClip(EntryOf(window).backBuffer.Graphics()));
  }
}

// On a layered window a control near the edge has the margin cleared after
// it paints; the area being composed must keep its clip for the controls
// painted after it.
TEST_F(ControlBase, TheEdgeRepairOfALayeredWindowKeepsTheAreasClip) {
  tk::Ex_Window window;
  HWND handle = Open(window, {.keyColour = 0x336699, .captionButtons = 0, .opacity = 255, .controlFades = 0,
                              .fixedSize = 1});
  ProbeControl edge("edge", kRed), under("under", kRed), probe("probe", kBlue);
  edge.Create(handle, RectF(6, 70, 30, 40));  // within reach of the frame
  under.Create(handle, RectF(30, 50, 120, 80));
  probe.Create(handle, RectF(10, 60, 60, 60));
  probe.Remove();
  const SurfaceReader back = BackBuffer(window);
  const std::uint32_t redOnKey = Over(kRed, kKeyPixel);
  EXPECT_TRUE(PixelAt(back, 120, 100, redOnKey, 1)) << "outside the area, drawn once";
  EXPECT_TRUE(PixelAt(back, 50, 100, redOnKey, 1)) << "inside the area, beneath the control that left";
  EXPECT_TRUE(PixelAt(back, 32, 90, Over(kRed, redOnKey), 1)) << "where both lie, inside the area";
  EXPECT_TRUE(tvtest::HasNoClip(EntryOf(window).backBuffer.Graphics()));
}

TEST_F(ControlBase, PresentsOnceOrStartsTheFadeAndTheStepsBringTheLookIn) {
  tk::Ex_Window window;
  HWND handle = Open(window, {.keyColour = 0x336699, .captionButtons = 0, .opacity = 255, .controlFades = 1,
                              .fixedSize = 1});
  ProbeControl probe("probe", kBlue);
  probe.record = false;
  probe.Create(handle, RectF(20, 20, 60, 40));
  RunFade(handle, probe);
  BlendRecorder blends;
  ASSERT_TRUE(blends.Installed());

  struct Case {
    const char* name;
    int fadeAlpha;
    bool noFade;
    std::vector<int> alphas;  // every blend, the steps included
  };
  const Case cases[] = {
      {"no fade: presented at once", 0, true, {255}},
      {"fade from 153: the old look ends, then two steps", 153, false, {255, 204, 255}},
      {"fade from 204", 204, false, {255, 255}},
      {"fade alpha 1 is presented at once", 1, false, {255, 255}},
      {"fade alpha 0 fades in from 51", 0, false, {51, 102, 153, 204, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    probe.fadeAlpha = c.fadeAlpha;
    probe.noFade = c.noFade;
    blends.Blends().clear();
    probe.Redraw();
    RunFade(handle, probe);
    EXPECT_EQ(blends.Alphas(), c.alphas);
    EXPECT_EQ(TimerOf(probe), 0u) << "the last tick stops the timer";
    for (const auto& blend : blends.Blends()) {
      EXPECT_EQ(blend.target.left, 20);
      EXPECT_EQ(blend.target.bottom, 60);
    }
  }
  // What the layered window shows is the back buffer.
  EXPECT_TRUE(PixelAt(Presented(window), 30, 30, BackBuffer(window).Pixel(30, 30)));
  EXPECT_TRUE(PixelAt(Presented(window), 30, 30, Over(kBlue, Premultiply(0xFE996633)), 1));
}

TEST_F(ControlBase, PresentingOnlyThePartInsideTheWindow) {
  tk::Ex_Window window;
  HWND handle = Open(window, {.keyColour = 0x336699, .captionButtons = 0, .opacity = 255, .controlFades = 0,
                              .fixedSize = 1});
  ProbeControl probe("probe", 0xFF00FF00);
  probe.record = false;
  BlendRecorder blends;
  probe.Create(handle, RectF(-20, 150, 60, 80));  // past the left and bottom edges
  ASSERT_EQ(blends.Blends().size(), 1u);
  const RECT target = blends.Blends()[0].target;
  EXPECT_EQ(target.left, 0);
  EXPECT_EQ(target.top, 150);
  EXPECT_EQ(target.right, 40);
  EXPECT_EQ(target.bottom, 200);
  EXPECT_TRUE(PixelAt(Presented(window), 10, 160, Premultiply(0xFF00FF00), 1));
}

TEST_F(ControlBase, ControlsMadeWhileTheFirstFrameFadesInComeInWithIt) {
  tk::Ex_Window window;
  HWND handle = MakeTopLevel(300, 200);
  handles_.push_back(handle);
  window.Create(handle, {.keyColour = 0x336699, .captionButtons = 0, .opacity = 255});
  ASSERT_EQ(window.Redrawing(), 1) << "the first frame is fading in";
  SendMessageA(handle, WM_TIMER, tk::FadeInTimerId, 0);
  ProbeControl probe("probe", kBlue);
  BlendRecorder blends;
  probe.Create(handle, RectF(20, 20, 60, 40));
  EXPECT_TRUE(blends.Blends().empty()) << "the control presents nothing of its own";
  EXPECT_TRUE(PixelAt(BackBuffer(window), 30, 30, Over(kBlue, kKeyPixel), 1)) << "it is in the fading frame";
  FinishFadeIn(handle, window);
  EXPECT_EQ(blends.Alphas(), (std::vector<int>{102, 153, 204, 255})) << "the window's own steps";
  EXPECT_TRUE(PixelAt(Presented(window), 30, 30, Over(kBlue, kKeyPixel), 1));
}

void RepaintProbe(HWND, tk::GpGraphics*, HDC, int, int) {
  if (ProbeControl* probe = ControlBase::Scripted().overlayProbe) probe->Redraw();
}

TEST_F(ControlBase, AControlAskedToPaintWhileTheWindowComposesLeavesItToTheWindow) {
  tk::Ex_Window window;
  HWND handle = Open(window);
  ProbeControl probe("probe", kBlue);
  probe.Create(handle, RectF(20, 20, 60, 40));
  script.overlayProbe = &probe;
  window.SetOnPaintOverlay(RepaintProbe);
  Log().Clear();
  window.Redraw();
  script.overlayProbe = nullptr;
  EXPECT_TRUE(Log().Matches({{"probe", "WM_PAINT", 1}, {"probe", "WM_PAINT", 0}}));
  EXPECT_TRUE(PixelAt(BackBuffer(window), 30, 30, Over(kBlue, kKeyPixel), 1)) << "drawn once, not twice";
}

TEST_F(ControlBase, KeyboardFocusGetsTheDottedFrameAndMouseFocusDoesNot) {
  tk::Ex_Window window;
  HWND handle = Open(window);
  ProbeControl probe("probe", 0xFF00FF00);
  probe.Create(handle, RectF(20, 20, 60, 40));
  const SurfaceReader back = BackBuffer(window);
  // Mouse focus: no frame.
  SendMessageA(handle, WM_LBUTTONDOWN, MK_LBUTTON, Point(30, 30));
  SendMessageA(handle, WM_LBUTTONUP, 0, Point(30, 30));
  probe.Redraw();
  EXPECT_TRUE(PixelAt(back, 20, 30, Premultiply(0xFF00FF00), 1));
  // Keyboard focus (Tab): a dashed frame of black alpha 90 on the edge.
  SendMessageA(handle, WM_KEYUP, VK_TAB, 0);
  ASSERT_EQ(window.FocusCue(), 1);
  ASSERT_EQ(probe.HasFocus(), 1);
  int framed = 0;
  const std::uint32_t dash = Over(0x5A000000, Premultiply(0xFF00FF00));
  for (int y = 20; y < 60; ++y) framed += ChannelDistance(back.Pixel(20, y), dash) <= 3 ? 1 : 0;
  EXPECT_GT(framed, 8) << "dashes down the left edge";
  EXPECT_LT(framed, 40) << "with gaps between them";
}

// A control reaching over the window's edge paints over the frame rings;
// the rings are drawn again over it, on the screen as the whole frame draws
// them.
TEST_F(ControlBase, AControlAtTheEdgeRepaintsUnderTheFrameRings) {
  tk::Ex_Window window;
  HWND handle = Open(window, {.keyColour = 0x336699, .captionButtons = 0, .cornerRadius = 0, .controlFades = 0,
                              .fixedSize = 1});
  ParkCursor();
  ShowWindow(handle, SW_SHOWNOACTIVATE);
  UpdateWindow(handle);
  FlushMessages();
  constexpr tk::ARGB kOpaqueBlue = 0xFF0000FF;
  ProbeControl edge("edge", kOpaqueBlue);
  edge.record = false;
  edge.Create(handle, RectF(0, 60, 40, 40));
  struct Probe {
    const char* name;
    int x, y;
    std::uint32_t rgb;
  };
  // Outer ring black at alpha 110 on the inner rectangle's edge, inner ring
  // white at alpha 70 one pixel in; the square frame runs straight here.
  const Probe probes[] = {
      {"outer ring", 5, 80, Over(0x6E000000, kOpaqueBlue) & 0xFFFFFF},
      {"inner ring", 6, 80, Over(0x46FFFFFF, kOpaqueBlue) & 0xFFFFFF},
      {"the control inside the rings", 20, 80, 0x0000FF},
  };
  window.Redraw();
  const ScreenShot composed = ScreenShot::Of(handle);
  edge.Redraw();
  const ScreenShot repainted = ScreenShot::Of(handle);
  for (const Probe& p : probes) {
    SCOPED_TRACE(p.name);
    EXPECT_TRUE(PixelAt(composed, p.x, p.y, p.rgb, 2)) << "the whole frame";
    EXPECT_TRUE(PixelAt(repainted, p.x, p.y, composed.Pixel(p.x, p.y))) << "after the control's own paint";
  }
}

}  // namespace
}  // namespace tvtest
