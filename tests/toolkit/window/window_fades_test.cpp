// Window fades: the five-step fade-in of a new frame, the close animations
// and FadeIn, followed through the alphas they blend with and the pixels of
// the presentation surface.
#include <sstream>

#include "toolkit/window/window_fades.h"
#include "tests/support/import_hook.h"
#include "tests/support/screen.h"
#include "window_fixture.h"

namespace tvtest {
namespace {

using tk::RectF;

std::string Join(const std::vector<int>& values) {
  std::ostringstream text;
  for (size_t i = 0; i < values.size(); ++i) text << (i ? " " : "") << values[i];
  return text.str();
}

// The alpha of each pushed frame along row 60 and along column 100, read
// from the surface handed to the layered update: what the screen gets.
struct PushedFrame {
  std::vector<int> row;
  std::vector<int> column;
};

class WindowFades : public SkinnedWindowTest {
 public:
  // The running test's record of fade steps and pushed frames.
  static std::vector<int>& Alphas() { return current_->alphas_; }
  static std::vector<PushedFrame>& Pushed() { return current_->pushed_; }

 protected:
  void SetUp() override {
    SkinnedWindowTest::SetUp();
    current_ = this;
    tk::SetFadeStepHook(RecordAlpha);
  }
  void TearDown() override {
    tk::SetFadeStepHook(nullptr);
    SkinnedWindowTest::TearDown();
    current_ = nullptr;
  }
  static void RecordAlpha(HWND, int alpha) { Alphas().push_back(alpha); }

  // Taken over without finishing the fade-in.
  HWND Begin(tk::Ex_Window& window, tk::WindowOptions options) {
    HWND handle = MakeTopLevel(200, 120);
    handles_.push_back(handle);
    window.Create(handle, options);
    return handle;
  }

 private:
  std::vector<int> alphas_;
  std::vector<PushedFrame> pushed_;
  static inline WindowFades* current_ = nullptr;
};

TEST_F(WindowFades, FadeInBlendsFiveStepsAndEndsOnTheSixthTick) {
  tk::Ex_Window window;
  HWND handle = Begin(window, {.keyColour = 0x336699, .captionButtons = 0, .opacity = 255});
  ASSERT_EQ(window.Redrawing(), 1);
  const tk::DibSurface& present = tk::EntryAt(window.WindowIndex())->present;
  const std::uint32_t target = tk::EntryAt(window.WindowIndex())->backBuffer.Pixel(100, 60);

  // Each tick blends the whole back buffer over what the surface held.
  double alpha = 0;
  for (int tick = 1; tick <= 5; ++tick) {
    SendMessageA(handle, WM_TIMER, tk::FadeInTimerId, 0);
    const double step = 51.0 * tick / 255.0;
    alpha = Alpha(target) * step + alpha * (1 - step);
    EXPECT_NEAR(Alpha(present.Pixel(100, 60)), alpha, 2) << "after tick " << tick;
    EXPECT_EQ(window.Redrawing(), 1);
  }
  EXPECT_TRUE(PixelAt(present, 100, 60, target)) << "the fifth step is the frame itself";
  SendMessageA(handle, WM_TIMER, tk::FadeInTimerId, 0);
  EXPECT_EQ(Join(Alphas()), "51 102 153 204 255");
  EXPECT_EQ(window.Redrawing(), 0);
  EXPECT_EQ(Probe(window).FadeAlpha(), 0);
  EXPECT_FALSE(KillTimer(handle, tk::FadeInTimerId)) << "the sixth tick stopped the timer";
}

// A control may paint after the fifth step has brought the frame in and
// before the sixth tick ends the fade: then it paints into the back buffer
// only, and the screen must still end up showing it.
TEST_F(WindowFades, AControlPaintedAfterTheLastStepIsOnTheScreenWhenTheFadeInEnds) {
  struct Case {
    const char* name;
    tk::WindowOptions options;
  };
  const Case cases[] = {
      {"opaque window", {.keyColour = 0x336699, .captionButtons = 0, .fixedSize = 1}},
      {"layered window", {.keyColour = 0x336699, .captionButtons = 0, .opacity = 255, .fixedSize = 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tk::Ex_Window window;
    HWND handle = Begin(window, c.options);
    KillTimer(handle, tk::FadeInTimerId);  // the ticks come from the test alone
    RecordingControl box("box", 0xFFFF0000);
    AddControl(handle, box, {RectF(50, 50, 60, 30)});
    box.Record(false);
    ShowWindow(handle, SW_SHOWNOACTIVATE);
    for (int tick = 1; tick <= 5; ++tick) SendMessageA(handle, WM_TIMER, tk::FadeInTimerId, 0);
    ASSERT_EQ(window.Redrawing(), 1);

    box.Colour(0xFF00FF00);
    tk::SendToControl(box.Ref(), WM_PAINT, 0, tk::PaintNormal, 1);
    SendMessageA(handle, WM_TIMER, tk::FadeInTimerId, 0);
    ASSERT_EQ(window.Redrawing(), 0);

    RECT r{};
    GetWindowRect(handle, &r);
    const ScreenShot shown(RECT{r.left + 50, r.top + 50, r.left + 110, r.top + 80});
    EXPECT_EQ(shown.Pixel(30, 15), 0x00FF00u) << "the screen keeps the look from before the last paint";
    DestroyWindow(handle);
  }
}

TEST_F(WindowFades, ClicksAreIgnoredWhileTheWindowFadesIn) {
  tk::Ex_Window window;
  HWND handle = Begin(window, {.captionButtons = 0, .fixedSize = 1});
  InstallRecorders(window);
  RecordingControl button("button");
  const int id = AddControl(handle, button, {RectF(50, 50, 60, 30)});
  button.Record(true, false);

  SendMessageA(handle, WM_TIMER, tk::FadeInTimerId, 0);
  SendMessageA(handle, WM_LBUTTONDOWN, MK_LBUTTON, Point(60, 60));
  SendMessageA(handle, WM_LBUTTONUP, 0, Point(60, 60));
  EXPECT_TRUE(Log().Matches({}));
  EXPECT_EQ(window.FocusedPosition(), 0);

  FinishFadeIn(handle, window);
  SetFocus(handle);  // activates the window before the press, as a real click would
  FlushMessages();
  Log().Clear();
  SendMessageA(handle, WM_LBUTTONDOWN, MK_LBUTTON, Point(60, 60));
  SendMessageA(handle, WM_LBUTTONUP, 0, Point(60, 60));
  EXPECT_TRUE(Log().Matches({
      {"OnFocus", "", id},
      {"button", "WM_LBUTTONDOWN"},
      {"OnMouseDown", "", id},
      {"button", "WM_LBUTTONUP"},
      {"button", "MSG_CLICKED"},
      {"OnClick", "", id},
      {"OnMouseUp", "", id},
  }));
}

std::vector<int> Steps(int from, int step, int count) {
  std::vector<int> steps;
  for (int i = 0; i < count; ++i) steps.push_back(from - step * i);
  return steps;
}

TEST_F(WindowFades, CloseAnimationsStepDownFromTheWindowOpacity) {
  struct Case {
    const char* name;
    int type;
    int opacity;
    std::vector<int> alphas;
  };
  const Case cases[] = {
      {"fade at 170 steps by 6", 1, 170, Steps(170, 6, 25)},
      {"fade of an opaque window from 255", 1, -1, Steps(255, 10, 25)},
      {"zoom at 170 steps by 8", 2, 170, Steps(170, 8, 20)},
      {"slide right", 3, 170, Steps(170, 6, 25)},
      {"slide left", 4, 200, Steps(200, 8, 25)},
      {"slide up", 5, 170, Steps(170, 6, 25)},
      {"slide down", 6, 170, Steps(170, 6, 25)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Alphas().clear();
    tk::Ex_Window window;
    HWND handle = Begin(window, {.captionButtons = 0, .opacity = c.opacity, .fixedSize = 1});
    FinishFadeIn(handle, window);
    Alphas().clear();
    window.SetCloseFade(c.type);
    EXPECT_EQ(Probe(window).CloseFade(), c.type);
    SendMessageA(handle, WM_CLOSE, 0, 0);
    EXPECT_EQ(Join(Alphas()), Join(c.alphas));
    EXPECT_FALSE(IsWindow(handle)) << "the window closes after its animation";
    EXPECT_EQ(window.Redrawing(), 0);
  }
}

BOOL WINAPI RecordPush(HWND, HDC, POINT*, SIZE*, HDC source, POINT*, COLORREF, BLENDFUNCTION*, DWORD) {
  DIBSECTION section{};
  GetObjectA(GetCurrentObject(source, OBJ_BITMAP), sizeof(section), &section);
  const int width = section.dsBm.bmWidth;
  const int height = section.dsBm.bmHeight;
  const auto* bits = static_cast<const std::uint32_t*>(section.dsBm.bmBits);
  const bool bottomUp = section.dsBmih.biHeight > 0;
  auto alpha = [&](int x, int y) {
    const int row = bottomUp ? height - 1 - y : y;
    return static_cast<int>(bits[static_cast<size_t>(row * width + x)] >> 24);
  };
  PushedFrame frame;
  GdiFlush();
  for (int x = 0; x < width; ++x) frame.row.push_back(alpha(x, 60));
  for (int y = 0; y < height; ++y) frame.column.push_back(alpha(100, y));
  WindowFades::Pushed().push_back(frame);
  return TRUE;
}

// The frame alpha where the presentation surface (alpha 170 inside the
// margin) is blended with constant alpha a: 170 x a / 255.
int Scaled(int a) { return (170 * a + 127) / 255; }

TEST_F(WindowFades, SlidesKeepTheirSideAndZoomsShrinkTowardsTheMiddle) {
  struct Probe {
    int frame;   // 0-based push
    bool row;    // along row 60 (x) or column 100 (y)
    int at;
    int alpha;
  };
  // 200 x 120 at opacity 170. Slides move 8 columns a step; at push 11 the
  // step alpha is 110 and 120 columns are left, the last 100 of them fading:
  // a column l lines in keeps 110 while l < 20, then trunc(1.1 x (120 - l)).
  // The zoom at push 10 (alpha 98) covers (2, 2, 196, 116), at push 20
  // (alpha 18) (12, 12, 176, 96); its picture keeps the transparent 5-pixel
  // margin, so probes sit a few pixels inside the rectangle's edges.
  struct Case {
    const char* name;
    int type;
    std::vector<Probe> probes;
  };
  const Case cases[] = {
      {"slide keeping the right", 3,
       {{10, true, 79, 0}, {10, true, 80, 0}, {10, true, 190, Scaled(110)}, {10, true, 150, Scaled(77)},
        {10, true, 100, Scaled(22)}}},
      {"slide keeping the left", 4,
       {{10, true, 10, Scaled(110)}, {10, true, 50, Scaled(77)}, {10, true, 100, Scaled(22)},
        {10, true, 121, 0}, {10, true, 150, 0}}},
      {"zoom", 2,
       {{9, true, 1, 0}, {9, true, 100, Scaled(98)}, {9, false, 1, 0}, {9, false, 118, 0},
        {9, false, 60, Scaled(98)}, {9, true, 10, Scaled(98)}, {19, true, 11, 0}, {19, true, 20, Scaled(18)},
        {19, true, 100, Scaled(18)}, {19, true, 188, 0}, {19, false, 11, 0}, {19, false, 20, Scaled(18)},
        {19, false, 108, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tk::Ex_Window window;
    HWND handle = Begin(window, {.captionButtons = 0, .opacity = 170, .fixedSize = 1});
    FinishFadeIn(handle, window);
    window.SetCloseFade(c.type);
    Pushed().clear();
    {
      ImportHook push("user32.dll", "UpdateLayeredWindow", reinterpret_cast<void*>(&RecordPush));
      ASSERT_TRUE(push.Installed());
      SendMessageA(handle, WM_CLOSE, 0, 0);
    }
    ASSERT_GE(Pushed().size(), 20u);
    for (const Probe& p : c.probes) {
      const PushedFrame& frame = Pushed()[static_cast<size_t>(p.frame)];
      const int actual = (p.row ? frame.row : frame.column)[static_cast<size_t>(p.at)];
      EXPECT_NEAR(actual, p.alpha, 2) << "push " << p.frame + 1 << (p.row ? ", x = " : ", y = ") << p.at;
    }
  }
}

TEST_F(WindowFades, AnOpaqueWindowIsLayeredForItsCloseAnimation) {
  tk::Ex_Window window;
  HWND handle = Begin(window, {.keyColour = 0x336699, .captionButtons = 0, .fixedSize = 1});
  FinishFadeIn(handle, window);
  window.SetCloseFade(1);
  // Keep the window open after the animation to look at it.
  window.SetOnMessage([](HWND, UINT message, WPARAM, LPARAM) -> LRESULT {
    return message == WM_CLOSE ? 0 : tk::NotHandled;
  });
  SendMessageA(handle, WM_CLOSE, 0, 0);
  EXPECT_TRUE(IsWindow(handle));
  EXPECT_TRUE(GetWindowLongPtrA(handle, GWL_EXSTYLE) & WS_EX_LAYERED);
  EXPECT_EQ(window.Opacity(), 255);
  const tk::WindowEntry& entry = *tk::EntryAt(window.WindowIndex());
  // The inner part of the frame was copied into a new presentation surface; the margin was not.
  EXPECT_EQ(entry.present.Pixel(100, 60), entry.backBuffer.Pixel(100, 60));
  EXPECT_EQ(entry.present.Pixel(2, 60), 0u);
}

TEST_F(WindowFades, WithoutACloseFadeTheWindowClosesAtOnce) {
  tk::Ex_Window window;
  HWND handle = Begin(window, {.captionButtons = 0, .opacity = 170, .fixedSize = 1});
  FinishFadeIn(handle, window);
  Alphas().clear();
  EXPECT_EQ(Probe(window).CloseFade(), 0);
  SendMessageA(handle, WM_CLOSE, 0, 0);
  EXPECT_TRUE(Alphas().empty()) << Join(Alphas());
  EXPECT_FALSE(IsWindow(handle));
}

TEST_F(WindowFades, FadeInShowsTheWindowUpToItsOpacity) {
  struct Case {
    const char* name;
    int type;
    std::vector<int> alphas;
  };
  std::vector<int> gradual = {1};
  for (int i = 0; i < 25; ++i) gradual.push_back(6 * i);  // trunc(170 / 25) steps
  gradual.push_back(254);
  const Case cases[] = {{"type 1 in 25 steps", 1, gradual}, {"other types at once", 0, {1, 254}}};
  // One window for both: hiding a shown window is slow under Xvfb.
  tk::Ex_Window window;
  HWND handle = Begin(window, {.captionButtons = 0, .opacity = 170, .fixedSize = 1});
  FinishFadeIn(handle, window);
  ASSERT_FALSE(IsWindowVisible(handle));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Alphas().clear();
    window.FadeIn(c.type);
    EXPECT_TRUE(IsWindowVisible(handle));
    EXPECT_EQ(Join(Alphas()), Join(c.alphas));
    EXPECT_EQ(window.Redrawing(), 0);
  }
}

TEST_F(WindowFades, FadeInOfAnOpaqueWindowLeavesItOpaque) {
  tk::Ex_Window window;
  HWND handle = Begin(window, {.captionButtons = 0, .fixedSize = 1});
  FinishFadeIn(handle, window);
  Alphas().clear();
  window.FadeIn(1);
  EXPECT_TRUE(IsWindowVisible(handle));
  EXPECT_FALSE(GetWindowLongPtrA(handle, GWL_EXSTYLE) & WS_EX_LAYERED);
  EXPECT_EQ(Alphas().size(), 27u) << Join(Alphas());
  EXPECT_EQ(Alphas()[2], 10) << "trunc(255 / 25)";
  EXPECT_EQ(tk::EntryAt(window.WindowIndex())->present.Dc(), nullptr);
}

LRESULT DestroyWhenShown(HWND window, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_SHOWWINDOW && wParam) DestroyWindow(window);
  return tk::NotHandled;
}

TEST_F(WindowFades, FadeInStopsWhenShowingTheWindowClosesIt) {
  for (int opacity : {-1, 170}) {
    SCOPED_TRACE(opacity);
    tk::Ex_Window window;
    HWND handle = Begin(window, {.captionButtons = 0, .opacity = opacity, .fixedSize = 1});
    FinishFadeIn(handle, window);
    window.SetOnMessage(DestroyWhenShown);
    Alphas().clear();
    window.FadeIn(1);
    EXPECT_FALSE(IsWindow(handle));
    EXPECT_FALSE(window.IsAttached());
    EXPECT_EQ(Join(Alphas()), "1") << "no step after the window was gone";
    EXPECT_EQ(window.Redrawing(), 0);
  }
}

}  // namespace
}  // namespace tvtest
