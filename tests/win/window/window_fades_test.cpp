// Window fades: the five-step fade-in of a new frame, the close animations
// and FadeIn, followed through the alphas they blend with and the pixels of
// the presentation surface.
#include <sstream>

#include "toolkit/window/window_fades.h"
#include "window_fixture.h"

namespace tvtest {
namespace {

using tk::RectF;

// A function-local static gives the hook, which is a plain function pointer with no context, a
// place to record into. It outlives each test, so SetUp and the tests clear it before they read
// it.
std::vector<int>& Alphas() {
  static std::vector<int> alphas;
  return alphas;
}
// Installed as the fade step hook in SetUp. It appends every alpha the fade code reports, in the
// order they come, so a test can compare the whole ramp at once.
void RecordAlpha(HWND, int alpha) { Alphas().push_back(alpha); }

// Joins the values with single spaces, so {51, 102} becomes "51 102". A mismatch then prints the
// entire ramp instead of one differing element.
std::string Join(const std::vector<int>& values) {
  std::ostringstream text;
  for (size_t i = 0; i < values.size(); ++i) text << (i ? " " : "") << values[i];
  return text.str();
}

// Records the fade alphas for every test in the suite. The hook is installed after the base set-up
// and removed before the base tear-down.
class WindowFades : public SkinnedWindowTest {
 protected:
  void SetUp() override {
    SkinnedWindowTest::SetUp();
    // Cleared before the hook goes in, so alphas left over from an earlier test never reach this
    // one.
    Alphas().clear();
    tk::SetFadeStepHook(RecordAlpha);
  }
  void TearDown() override {
    // Removed first, so fades run by the base tear-down or by later suites no longer write into
    // the shared vector.
    tk::SetFadeStepHook(nullptr);
    SkinnedWindowTest::TearDown();
  }

  // Taken over without finishing the fade-in.
  HWND Begin(tk::Ex_Window& window, tk::WindowOptions options) {
    HWND handle = MakeTopLevel(200, 120);
    handles_.push_back(handle);
    // Create starts the fade-in. Each test then either ticks it by hand or ends it with
    // FinishFadeIn.
    window.Create(handle, options);
    return handle;
  }
};

TEST_F(WindowFades, FadeInBlendsFiveStepsAndEndsOnTheSixthTick) {
  tk::Ex_Window window;
  HWND handle = Begin(window, {.keyColour = 0x336699, .captionButtons = 0, .opacity = 255});
  // Right after Create the window is inside its fade-in, which Redrawing reports as 1 until the
  // sixth tick.
  ASSERT_EQ(window.Redrawing(), 1);
  const tk::DibSurface& present = tk::EntryAt(window.WindowIndex())->present;
  // The frame the fade-in moves towards. It is read from the back buffer before any tick has
  // blended it onto the surface.
  const std::uint32_t target = tk::EntryAt(window.WindowIndex())->backBuffer.Pixel(100, 60);

  // Each tick blends the whole back buffer over what the surface held.
  double alpha = 0;
  for (int tick = 1; tick <= 5; ++tick) {
    SendMessageA(handle, WM_TIMER, tk::FadeInTimerId, 0);
    // Each tick's blend weight: tick 1 gives 51/255 = 0.2 and tick 5 gives 1.0. The fifth step
    // therefore copies the frame outright.
    const double step = 51.0 * tick / 255.0;
    // The expected alpha, blended the same way over the previous value. The tolerance of 2 absorbs
    // rounding to whole bytes.
    alpha = Alpha(target) * step + alpha * (1 - step);
    EXPECT_NEAR(Alpha(present.Pixel(100, 60)), alpha, 2) << "after tick " << tick;
    EXPECT_EQ(window.Redrawing(), 1);
  }
  EXPECT_TRUE(PixelAt(present, 100, 60, target)) << "the fifth step is the frame itself";
  // The sixth tick blends nothing; it only ends the fade-in. That is why the hook still shows five
  // steps afterwards.
  SendMessageA(handle, WM_TIMER, tk::FadeInTimerId, 0);
  EXPECT_EQ(Join(Alphas()), "51 102 153 204 255");
  EXPECT_EQ(window.Redrawing(), 0);
  EXPECT_EQ(window.FadeAlpha(), 0);
  EXPECT_FALSE(KillTimer(handle, tk::FadeInTimerId)) << "the sixth tick stopped the timer";
}

TEST_F(WindowFades, ClicksAreIgnoredWhileTheWindowFadesIn) {
  tk::Ex_Window window;
  HWND handle = Begin(window, {.captionButtons = 0, .fixedSize = 1});
  InstallRecorders(window);
  RecordingControl button("button");
  const int id = AddControl(handle, button, {RectF(50, 50, 60, 30)});
  button.Record(true, false);

  // One tick leaves the fade-in running, so the press and release below arrive while the window is
  // still fading.
  SendMessageA(handle, WM_TIMER, tk::FadeInTimerId, 0);
  SendMessageA(handle, WM_LBUTTONDOWN, MK_LBUTTON, Point(60, 60));
  SendMessageA(handle, WM_LBUTTONUP, 0, Point(60, 60));
  // An empty log shows the press reached no control and no routine while fading; the focus also
  // stays at 0.
  EXPECT_TRUE(Log().Matches({}));
  EXPECT_EQ(window.FocusedPosition(), 0);

  // Once the fade-in is finished, the same press and release produce the full click sequence.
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

// Builds a falling ramp of count values. For example, Steps(170, 6, 3) gives 170, 164, 158.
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
  // Each step size is the opacity divided by the step count and truncated. 170 / 25 gives 6, 255 /
  // 25 gives 10, 200 / 25 gives 8, and zoom's 170 / 20 gives 8. An opacity of -1 is expected to
  // start the fade at 255.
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
    // FinishFadeIn reports its own alphas through the hook, so the record is cleared again before
    // the close animation starts.
    FinishFadeIn(handle, window);
    Alphas().clear();
    window.SetCloseFade(c.type);
    EXPECT_EQ(window.CloseFade(), c.type);
    SendMessageA(handle, WM_CLOSE, 0, 0);
    EXPECT_EQ(Join(Alphas()), Join(c.alphas));
    // All the steps run inside the WM_CLOSE send itself. The window is already gone when
    // SendMessageA returns.
    EXPECT_FALSE(IsWindow(handle)) << "the window closes after its animation";
    EXPECT_EQ(window.Redrawing(), 0);
  }
}

TEST_F(WindowFades, AnOpaqueWindowIsLayeredForItsCloseAnimation) {
  tk::Ex_Window window;
  // No opacity is given, so the window starts without WS_EX_LAYERED. The checks below show the
  // close animation adds that style.
  HWND handle = Begin(window, {.keyColour = 0x336699, .captionButtons = 0, .fixedSize = 1});
  FinishFadeIn(handle, window);
  window.SetCloseFade(1);
  // Keep the window open after the animation to look at it.
  window.SetOnMessage([](HWND, UINT message, WPARAM, LPARAM) -> LRESULT {
    // Answering WM_CLOSE with 0 keeps the window alive after the animation; every other message
    // goes on as NotHandled.
    return message == WM_CLOSE ? 0 : tk::NotHandled;
  });
  SendMessageA(handle, WM_CLOSE, 0, 0);
  EXPECT_TRUE(IsWindow(handle));
  EXPECT_TRUE(GetWindowLongPtrA(handle, GWL_EXSTYLE) & WS_EX_LAYERED);
  EXPECT_EQ(window.Opacity(), 255);
  const tk::WindowEntry& entry = *tk::EntryAt(window.WindowIndex());
  // The inner part of the frame was copied into a new presentation surface; the margin was not.
  EXPECT_EQ(entry.present.Pixel(100, 60), entry.backBuffer.Pixel(100, 60));
  // The margin at x = 2 stays zero in the new surface, while the inner pixel matches the back
  // buffer.
  EXPECT_EQ(entry.present.Pixel(2, 60), 0u);
}

TEST_F(WindowFades, WithoutACloseFadeTheWindowClosesAtOnce) {
  tk::Ex_Window window;
  HWND handle = Begin(window, {.captionButtons = 0, .opacity = 170, .fixedSize = 1});
  FinishFadeIn(handle, window);
  Alphas().clear();
  EXPECT_EQ(window.CloseFade(), 0);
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
  // The expected ramp is 1, then 0, 6, … 144 in 25 steps of trunc(170 / 25) = 6, then 254.
  for (int i = 0; i < 25; ++i) gradual.push_back(6 * i);  // trunc(170 / 25) steps
  gradual.push_back(254);
  const Case cases[] = {{"type 1 in 25 steps", 1, gradual}, {"other types at once", 0, {1, 254}}};
  // One window for both: hiding a shown window is slow under Xvfb.
  tk::Ex_Window window;
  HWND handle = Begin(window, {.captionButtons = 0, .opacity = 170, .fixedSize = 1});
  FinishFadeIn(handle, window);
  // FinishFadeIn leaves this window hidden, so FadeIn itself has to show it.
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
  // 27 = the first value, plus 25 steps, plus the last value. Index 2 is the second step, 10 × 1.
  EXPECT_EQ(Alphas().size(), 27u) << Join(Alphas());
  EXPECT_EQ(Alphas()[2], 10) << "trunc(255 / 25)";
  // An opaque window ends its fade-in with no presentation device context left behind.
  EXPECT_EQ(tk::EntryAt(window.WindowIndex())->present.Dc(), nullptr);
}

// Destroys the window the moment it is shown. FadeIn then has to stop after its first alpha, since
// no window is left to step.
LRESULT DestroyWhenShown(HWND window, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_SHOWWINDOW && wParam) DestroyWindow(window);
  return tk::NotHandled;
}

TEST_F(WindowFades, FadeInStopsWhenShowingTheWindowClosesIt) {
  // -1 covers an opaque window and 170 covers a layered one. The fade-in has to stop in both.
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
