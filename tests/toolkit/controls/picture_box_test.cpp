// The picture box: still pictures, icons and frames, and animated GIFs as a
// chain of one-shot intervals, proved by the intervals handed to SetTimer
// and the frames that reach the back buffer.
#include <array>

#include "control_fixture.h"
#include "toolkit/controls/ex_picture_box.h"
#include "tests/support/gif_writer.h"
#include "tests/support/icons.h"
#include "tests/support/screen.h"
#include "toolkit/window/frame_composition.h"

namespace tvtest {
namespace {

using tk::RectF;

constexpr std::uint32_t kGround = Premultiply(0xFE996633);
constexpr std::array<std::uint32_t, 4> kPalette = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};

// Three 8 x 8 frames, red, green, blue, with the given delays.
std::vector<unsigned char> ThreeFrames(std::uint16_t d0, std::uint16_t d1, std::uint16_t d2) {
  return MakeGif(8, 8, kPalette, {SolidGifFrame(8, 8, 0, d0), SolidGifFrame(8, 8, 1, d1), SolidGifFrame(8, 8, 2, d2)});
}

class PictureBox : public SkinnedWindowTest {
 public:
  // What the overlay routine of a test makes while the window composes.
  static tk::Ex_PictureBox*& LatePicture() { return *latePicture_; }

 protected:
  void SetUp() override {
    SkinnedWindowTest::SetUp();
    latePicture_ = &latePicture;
    ASSERT_TRUE(setTimer_.Installed());
  }
  void TearDown() override {
    SkinnedWindowTest::TearDown();
    latePicture_ = nullptr;
  }
  HWND Open(tk::Ex_Window& window) {
    HWND handle = Skin(window, 300, 200, {.keyColour = 0x336699, .captionButtons = 0, .controlFades = 0, .fixedSize = 1});
    timers.clear();
    return handle;
  }
  // The intervals the picture's timer was armed with.
  std::vector<UINT> Intervals(const tk::Ex_Control& control) const {
    std::vector<UINT> intervals;
    const UINT_PTR id = tk::ControlTimerId(control.GetWindowIndex(), control.Ref().Position());
    for (const auto& [timer, interval] : timers) {
      if (timer == id) intervals.push_back(interval);
    }
    return intervals;
  }

  // SetTimer calls of the code under test while the test runs, as (id, interval).
  std::vector<std::pair<UINT_PTR, UINT>> timers;
  tk::Ex_PictureBox* latePicture = nullptr;

 private:
  Intercept<UINT_PTR, HWND, UINT_PTR, UINT, TIMERPROC> setTimer_{
      "user32.dll", "SetTimer", [this](auto real, HWND window, UINT_PTR id, UINT interval, TIMERPROC procedure) {
        timers.emplace_back(id, interval);
        return real(window, id, interval, procedure);
      }};
  static inline tk::Ex_PictureBox** latePicture_ = nullptr;
};

TEST_F(PictureBox, AStillPictureIsStretchedOnEveryPaintAndStartsNoTimer) {
  tk::Ex_Window window;
  HWND handle = Open(window);
  tk::Ex_PictureBox picture;
  const std::vector<unsigned char> bmp = MakeBmp(4, 4, [](int x, int) { return x < 2 ? 0xFF0000u : 0x0000FFu; });
  picture.CreateFromBytes(handle, 20, 20, 40, 40, bmp, {.animate = 1});
  const SurfaceReader back = BackBuffer(window);
  EXPECT_TRUE(PixelAt(back, 25, 30, 0xFFFF0000, 2)) << "left half red";
  EXPECT_TRUE(PixelAt(back, 45, 30, 0xFF0000FF, 2)) << "right half blue";
  picture.Redraw();
  picture.Animate(0);
  picture.Redraw();
  EXPECT_TRUE(Intervals(picture).empty());
  EXPECT_EQ(TimerOf(picture), 0u);
}

// Whatever repaints a picture brings back what it shows: a still picture,
// and a playing film its current frame (not its first, and without waiting
// for the next tick), read from the screen after each kind of repaint.
TEST_F(PictureBox, APictureIsOnTheScreenAfterEveryKindOfRepaint) {
  struct Picture {
    const char* name;
    std::vector<unsigned char> bytes;
    std::uint32_t shown;  // what it shows once it is on
  };
  // The film's frames last a minute: no tick of its own comes while the
  // test runs; one sent by the test moves it to its green frame.
  const Picture pictures[] = {
      {"a still picture asked to play", SolidBmp(4, 4, 0xFF0000), 0xFF0000},
      {"a playing film", MakeGif(8, 8, kPalette, {SolidGifFrame(8, 8, 0, 6000), SolidGifFrame(8, 8, 1, 6000)}),
       0x00FF00},
  };
  struct Step {
    const char* name;
    void (*repaint)(tk::Ex_Window& window, tk::Ex_PictureBox& picture, tk::Ex_Control& over);
    int x, y;  // a point of the picture afterwards
  };
  const Step steps[] = {
      {"Redraw", [](tk::Ex_Window&, tk::Ex_PictureBox& p, tk::Ex_Control&) { p.Redraw(); }, 30, 30},
      {"RedrawArea over it",
       [](tk::Ex_Window&, tk::Ex_PictureBox& p, tk::Ex_Control&) {
         tk::RedrawArea(p.GetWindowIndex(), RectF(10, 10, 60, 60), true);
       },
       30, 30},
      {"the window's Redraw", [](tk::Ex_Window& w, tk::Ex_PictureBox&, tk::Ex_Control&) { w.Redraw(); }, 30, 30},
      {"the control above repaints", [](tk::Ex_Window&, tk::Ex_PictureBox&, tk::Ex_Control& o) { o.Redraw(); }, 50,
       50},
      {"moved", [](tk::Ex_Window&, tk::Ex_PictureBox& p, tk::Ex_Control&) { p.Move(100.0f, 100.0f); }, 130, 130},
  };
  for (const Picture& shown : pictures) {
    SCOPED_TRACE(shown.name);
    tk::Ex_Window window;
    HWND handle = Open(window);
    ParkCursor();
    ShowWindow(handle, SW_SHOWNOACTIVATE);
    UpdateWindow(handle);
    FlushMessages();
    tk::Ex_PictureBox picture;
    picture.CreateFromBytes(handle, 20, 20, 40, 40, shown.bytes, {.animate = 1});
    ProbeControl over("over");  // paints nothing of its own: the picture shows through
    over.record = false;
    over.Create(handle, RectF(40, 40, 40, 40), tk::KindLabel);
    const std::uint32_t ground = ScreenShot::Of(handle).Pixel(150, 150);
    ASSERT_TRUE(PixelAt(ScreenShot::Of(handle), 30, 30, 0xFF0000, 2)) << "the first paint";
    const UINT_PTR film = TimerOf(picture);
    if (film != 0) SendMessageA(handle, WM_TIMER, film, 0);
    ASSERT_TRUE(PixelAt(ScreenShot::Of(handle), 30, 30, shown.shown, 2)) << "on";
    timers.clear();

    for (const Step& step : steps) {
      SCOPED_TRACE(step.name);
      step.repaint(window, picture, over);
      FinishFadeIn(handle, window);
      const ScreenShot shot = ScreenShot::Of(handle);
      EXPECT_TRUE(PixelAt(shot, step.x, step.y, shown.shown, 2));
      EXPECT_TRUE(PixelAt(shot, 150, 150, ground)) << "the window around it";
    }
    EXPECT_TRUE(PixelAt(ScreenShot::Of(handle), 30, 30, ground)) << "its old place after the move";
    EXPECT_TRUE(Intervals(picture).empty()) << "no timer armed by a repaint";
    EXPECT_EQ(TimerOf(picture) != 0, film != 0) << "a film plays on, a still picture has no timer";
    if (film != 0) {
      SendMessageA(handle, WM_TIMER, TimerOf(picture), 0);
      EXPECT_TRUE(PixelAt(ScreenShot::Of(handle), 130, 130, 0xFF0000, 2)) << "and its next tick goes on from there";
      KillTimer(handle, TimerOf(picture));
    }
    ShowWindow(handle, SW_HIDE);
  }
}

TEST_F(PictureBox, AnAnimatedGifRunsAsAChainOfIntervalsFromItsDelays) {
  struct Case {
    const char* name;
    std::uint16_t delays[3];
    int fix;
    std::vector<UINT> intervals;  // the first paint, then two ticks
  };
  const Case cases[] = {
      {"stored delays", {5, 20, 7}, 0, {50, 200, 70}},
      {"zero delays fixed to 100 ms", {0, 0, 0}, 1, {100, 100, 100}},
      {"zero delays left alone", {0, 0, 0}, 0, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tk::Ex_Window window;
    HWND handle = Open(window);
    tk::Ex_PictureBox picture;
    const std::vector<unsigned char> gif = ThreeFrames(c.delays[0], c.delays[1], c.delays[2]);
    picture.CreateFromBytes(handle, 20, 20, 32, 32, gif, {.animate = 1, .fixZeroDelays = c.fix});
    ASSERT_EQ(picture.FrameCount(), 3);
    const SurfaceReader back = BackBuffer(window);
    EXPECT_TRUE(PixelAt(back, 30, 30, 0xFFFF0000, 2)) << "frame 0";
    const UINT_PTR id = TimerOf(picture);
    ASSERT_NE(id, 0u);
    SendMessageA(handle, WM_TIMER, id, 0);
    EXPECT_TRUE(PixelAt(back, 30, 30, 0xFF00FF00, 2)) << "frame 1";
    SendMessageA(handle, WM_TIMER, id, 0);
    EXPECT_TRUE(PixelAt(back, 30, 30, 0xFF0000FF, 2)) << "frame 2";
    EXPECT_EQ(Intervals(picture), c.intervals);
    SendMessageA(handle, WM_TIMER, id, 0);
    EXPECT_TRUE(PixelAt(back, 30, 30, 0xFFFF0000, 2)) << "and round again";
    KillTimer(handle, id);
  }
}

// A repaint shows the frame the film is on: it neither moves the film on
// nor arms its timer again.
TEST_F(PictureBox, WhileAnimatingARepaintShowsTheCurrentFrameAndLeavesTheChainAlone) {
  tk::Ex_Window window;
  HWND handle = Open(window);
  tk::Ex_PictureBox picture;
  const std::vector<unsigned char> gif = ThreeFrames(10, 10, 10);
  picture.CreateFromBytes(handle, 20, 20, 32, 32, gif, {.animate = 1});
  SendMessageA(handle, WM_TIMER, TimerOf(picture), 0);  // now on frame 1
  timers.clear();
  picture.Redraw();
  picture.Redraw();
  EXPECT_TRUE(timers.empty());
  EXPECT_TRUE(PixelAt(BackBuffer(window), 30, 30, 0xFF00FF00, 2)) << "still frame 1";
  SendMessageA(handle, WM_TIMER, TimerOf(picture), 0);
  EXPECT_TRUE(PixelAt(BackBuffer(window), 30, 30, 0xFF0000FF, 2)) << "the next tick brings frame 2";

  // Animate 0: the next tick ends the chain; each paint then shows frame 0.
  picture.Animate(0);
  const UINT_PTR id = TimerOf(picture);
  SendMessageA(handle, WM_TIMER, id, 0);
  EXPECT_EQ(TimerOf(picture), 0u);
  EXPECT_TRUE(PixelAt(BackBuffer(window), 30, 30, 0xFFFF0000, 2));
  // Animate 1 again: from frame 0 at the next paint.
  picture.Animate(1);
  EXPECT_TRUE(PixelAt(BackBuffer(window), 30, 30, 0xFFFF0000, 2));
  EXPECT_NE(TimerOf(picture), 0u);
  KillTimer(handle, TimerOf(picture));
}

void CreatePictureWhileComposing(HWND handle, tk::GpGraphics*, HDC, int, int) {
  tk::Ex_PictureBox* picture = PictureBox::LatePicture();
  if (picture == nullptr || picture->IsCreated()) return;
  static const std::vector<unsigned char> gif = ThreeFrames(10, 10, 10);
  picture->CreateFromBytes(handle, 20, 20, 32, 32, gif, {.animate = 1});
}

TEST_F(PictureBox, AnAnimationAskedToStartWhileTheWindowComposesStartsWithTheFrame) {
  tk::Ex_Window window;
  HWND handle = Open(window);
  tk::Ex_PictureBox picture;
  latePicture = &picture;
  window.SetOnPaintOverlay(CreatePictureWhileComposing);
  window.Redraw();
  window.SetOnPaintOverlay(nullptr);
  latePicture = nullptr;
  ASSERT_TRUE(picture.IsCreated());
  EXPECT_TRUE(PixelAt(BackBuffer(window), 30, 30, 0xFFFF0000, 2)) << "drawn with the frame";
  EXPECT_NE(TimerOf(picture), 0u) << "and running";
  KillTimer(handle, TimerOf(picture));
}

TEST_F(PictureBox, AnEmptyPicturePaintsOnlyItsFrame) {
  tk::Ex_Window window;
  HWND handle = Open(window);
  tk::Ex_PictureBox picture;
  picture.CreateFromBytes(handle, 20, 20, 40, 40, {}, {.frameStyle = 0xFF00FF00});
  const SurfaceReader back = BackBuffer(window);
  EXPECT_TRUE(PixelAt(back, 20, 40, 0xFF00FF00));
  EXPECT_TRUE(PixelAt(back, 59, 40, 0xFF00FF00));
  EXPECT_TRUE(PixelAt(back, 40, 40, kGround));
  EXPECT_TRUE(Intervals(picture).empty());
}

TEST_F(PictureBox, AnIconIsDrawnStretchedWithItsAlpha) {
  tk::Ex_Window window;
  HWND handle = Open(window);
  // 16 x 16, opaque green left half, half-transparent red right half.
  Icon icon = MakeIcon(
      16, 32, [](int x, int) { return x < 8 ? 0xFF00FF00u : 0x80FF0000u; }, [](int, int) { return false; });
  ASSERT_NE(icon, nullptr);
  tk::Ex_PictureBox picture;
  picture.CreateFromIcon(handle, 20, 20, 32, 32, icon.get());
  const SurfaceReader back = BackBuffer(window);
  EXPECT_TRUE(PixelAt(back, 24, 36, 0xFF00FF00, 2));
  EXPECT_TRUE(PixelAt(back, 46, 36, Over(0x80FF0000, kGround), 3));
  EXPECT_EQ(picture.Animate(), 0);
}

}  // namespace
}  // namespace tvtest
