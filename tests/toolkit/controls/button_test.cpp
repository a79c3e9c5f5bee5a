// The push button: the five looks' pixels (square and rounded), the pressed
// text offset, clicks and "&" accelerators, repeated moves, the disabled
// state, and the fades by the alphas they present.
#include "control_fixture.h"
#include "toolkit/controls/ex_button.h"
#include "toolkit/controls/ex_label.h"
#include "toolkit/core/colour.h"
#include "toolkit/window/frame_composition.h"

namespace tvtest {
namespace {

using tk::RectF;

// Straight ARGB from the face table's (red, green, blue, alpha).
constexpr std::uint32_t Rgba(std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a) {
  return (a << 24) | (r << 16) | (g << 8) | b;
}

struct Face {
  const char* name;
  std::uint32_t fill, top, bottom, outer, inner;
};
constexpr Face kDisabled{"disabled", Rgba(96, 96, 96, 60), Rgba(0, 0, 0, 0), Rgba(0, 0, 0, 0), Rgba(0, 0, 0, 50),
                         Rgba(255, 255, 255, 40)};
constexpr Face kNormal{"normal", Rgba(255, 255, 255, 170), Rgba(255, 255, 255, 180), Rgba(0, 0, 0, 60),
                       Rgba(0, 0, 0, 80), Rgba(255, 255, 255, 60)};
constexpr Face kHover{"hover", Rgba(255, 255, 255, 170), Rgba(255, 255, 255, 180), Rgba(0, 136, 255, 110),
                      Rgba(0, 96, 192, 110), Rgba(255, 255, 255, 30)};
constexpr Face kPressed{"pressed", Rgba(255, 255, 255, 170), Rgba(0, 0, 0, 60), Rgba(255, 255, 255, 0),
                        Rgba(0, 0, 0, 80), Rgba(255, 255, 255, 60)};
constexpr Face kFocused{"focused", Rgba(255, 255, 255, 170), Rgba(255, 255, 255, 180), Rgba(0, 136, 255, 90),
                        Rgba(0, 96, 192, 110), Rgba(255, 255, 255, 60)};

// The gradient's colour at share t of the way: the two colours weighted by
// their alphas (a colour at alpha 0 adds nothing), as a straight colour.
std::uint32_t Mix(std::uint32_t from, std::uint32_t to, double t) {
  const double a0 = Alpha(from), a1 = Alpha(to);
  const double alpha = a0 + (a1 - a0) * t;
  if (alpha < 1) return 0;
  std::uint32_t out = static_cast<std::uint32_t>(alpha + 0.5) << 24;
  for (int shift = 0; shift < 24; shift += 8) {
    const double c0 = (from >> shift) & 0xFF, c1 = (to >> shift) & 0xFF;
    const double c = (c0 * a0 * (1 - t) + c1 * a1 * t) / alpha;
    out |= static_cast<std::uint32_t>(c + 0.5) << shift;
  }
  return out;
}

constexpr std::uint32_t kGround = Premultiply(0xFE996633);  // key colour 0x336699 at "255"
const RectF kButton(40, 40, 120, 80);

// The face at row y: the fill, then the vertical gradient sampled at the
// pixel's centre, over the background.
std::uint32_t FaceAt(const Face& face, int y) {
  const double t = (y - static_cast<double>(kButton.Y) + 0.5) / kButton.Height;
  return Over(Mix(face.top, face.bottom, t), Over(face.fill, kGround));
}

class Button : public SkinnedWindowTest {
 protected:
  HWND Open(tk::Ex_Window& window, int fades = 0, int corner = 5) {
    HWND handle = Skin(window, 300, 200, {.keyColour = 0x336699, .captionButtons = 0, .cornerRadius = corner,
                                          .controlFades = fades, .fixedSize = 1});
    Log().Clear();
    return handle;
  }
};

enum class Drive { Paint, Move, Press, Focus, Disable };

struct LookCase {
  const Face& face;
  Drive drive;
};
const LookCase kLooks[] = {{kNormal, Drive::Paint},
                           {kHover, Drive::Move},
                           {kPressed, Drive::Press},
                           {kFocused, Drive::Focus},
                           {kDisabled, Drive::Disable}};

void DriveInto(HWND handle, tk::Ex_Window& window, tk::Ex_Button& button, Drive drive) {
  switch (drive) {
    case Drive::Paint: button.Redraw(); break;
    case Drive::Move: SendMessageA(handle, WM_MOUSEMOVE, 0, Point(50, 50)); break;
    case Drive::Press: SendMessageA(handle, WM_LBUTTONDOWN, MK_LBUTTON, Point(50, 50)); break;
    case Drive::Focus: window.FocusControl(button.GetId()); break;
    case Drive::Disable: button.Disabled(1); break;
  }
}

TEST_F(Button, EachLookPaintsItsFillGradientAndOutlinesSquare) {
  for (const LookCase& c : kLooks) {
    SCOPED_TRACE(c.face.name);
    tk::Ex_Window window;
    HWND handle = Open(window, 0, 0);
    tk::Ex_Button button;
    button.Create(handle, "按钮", 40, 40, 120, 80);
    ASSERT_EQ(button.Rounded(), 0) << "square like the window's corners";
    DriveInto(handle, window, button, c.drive);
    const SurfaceReader back = BackBuffer(window);
    for (int y : {45, 60, 100, 114}) {
      EXPECT_TRUE(PixelAt(back, 45, y, FaceAt(c.face, y), 2));
      EXPECT_TRUE(PixelAt(back, 150, y, FaceAt(c.face, y), 2));
    }
    // One-pixel rectangles (x, y, width - 1, height - 1): the fill stops one
    // short, so the right and bottom outer lines lie on the background.
    EXPECT_TRUE(PixelAt(back, 40, 80, Over(c.face.outer, FaceAt(c.face, 80)), 2));
    EXPECT_TRUE(PixelAt(back, 40, 40, Over(c.face.outer, FaceAt(c.face, 40)), 2));
    EXPECT_TRUE(PixelAt(back, 159, 80, Over(c.face.outer, kGround), 2));
    EXPECT_TRUE(PixelAt(back, 100, 119, Over(c.face.outer, kGround), 2));
    EXPECT_TRUE(PixelAt(back, 41, 80, Over(c.face.inner, FaceAt(c.face, 80)), 2));
    EXPECT_TRUE(PixelAt(back, 158, 80, Over(c.face.inner, FaceAt(c.face, 80)), 2));
    EXPECT_TRUE(PixelAt(back, 100, 118, Over(c.face.inner, FaceAt(c.face, 118)), 2));
    EXPECT_TRUE(PixelAt(back, 39, 80, kGround)) << "nothing outside";
  }
}

TEST_F(Button, EachLookPaintsItsFillGradientAndOutlinesRounded) {
  for (const LookCase& c : kLooks) {
    SCOPED_TRACE(c.face.name);
    tk::Ex_Window window;
    HWND handle = Open(window, 0, 5);
    tk::Ex_Button button;
    button.Create(handle, "按钮", 40, 40, 120, 80);
    ASSERT_EQ(button.Rounded(), 1) << "rounded like the window's corners";
    DriveInto(handle, window, button, c.drive);
    const SurfaceReader back = BackBuffer(window);
    for (int y : {45, 60, 100, 114}) EXPECT_TRUE(PixelAt(back, 45, y, FaceAt(c.face, y), 2));
    // The fill is clipped to the inner rectangle: the outer outline lies on
    // the background all round, and the corners stay background.
    EXPECT_TRUE(PixelAt(back, 40, 80, Over(c.face.outer, kGround), 2));
    EXPECT_TRUE(PixelAt(back, 100, 40, Over(c.face.outer, kGround), 2));
    EXPECT_TRUE(PixelAt(back, 41, 80, Over(c.face.inner, FaceAt(c.face, 80)), 2));
    EXPECT_TRUE(PixelAt(back, 40, 40, kGround, 2));
    EXPECT_TRUE(PixelAt(back, 41, 41, kGround, 2));
    EXPECT_TRUE(PixelAt(back, 159, 119, kGround, 2));
  }
}

// A control repainted over part of a button repaints the button beneath it
// only within its own rectangle: the rest of the face was not restored, and
// drawn again its translucent fill and outlines would darken.
TEST_F(Button, RepaintedUnderAnOverlappingControlItChangesNothingOutsideIt) {
  for (int corner : {0, 5}) {
    SCOPED_TRACE(corner);
    tk::Ex_Window window;
    HWND handle = Open(window, 0, corner);
    tk::Ex_Button button;
    button.Create(handle, "按钮", 40, 40, 120, 80);
    tk::Ex_Label over;
    over.Create(handle, "", 120, 60, 80, 30);
    const SurfaceReader back = BackBuffer(window);
    std::vector<std::uint32_t> before;
    for (int y = 38; y < 122; ++y) {
      for (int x = 38; x < 120; ++x) before.push_back(back.Pixel(x, y));
    }
    over.Redraw();
    size_t i = 0;
    for (int y = 38; y < 122; ++y) {
      for (int x = 38; x < 120; ++x, ++i) {
        ASSERT_EQ(back.Pixel(x, y), before[i]) << x << ", " << y;
      }
    }
  }
}

TEST_F(Button, TheWindowsCornersDecideRoundedUnlessGiven) {
  struct Case {
    int corner;
    std::optional<int> rounded;
    int result;
  };
  for (const Case& c : {Case{0, {}, 0}, Case{5, {}, 1}, Case{1, {}, 1}, Case{5, 0, 0}, Case{0, 7, 1}}) {
    tk::Ex_Window window;
    HWND handle = Open(window, 0, c.corner);
    tk::Ex_Button button;
    button.Create(handle, "x", 10, 10, 50, 20, {.rounded = c.rounded});
    EXPECT_EQ(button.Rounded(), c.result) << "corner " << c.corner;
  }
}

TEST_F(Button, PressedTextSitsOnePixelRightAndDown) {
  tk::Ex_Window window;
  HWND handle = Open(window, 0, 0);
  tk::Ex_Button text, plain;
  text.Create(handle, "口", 20, 20, 100, 40);
  plain.Create(handle, "", 150, 20, 100, 40);
  const SurfaceReader back = BackBuffer(window);
  const Ink normal = InkBetween(back, back, {20, 20, 120, 60}, 24, 130);
  // A release shows the pressed look.
  for (const tk::Ex_Button* button : {&text, &plain}) {
    tk::SendToControl(window.WindowIndex(), button->Ref().Position(), handle, WM_LBUTTONUP, 0, 0);
  }
  const Ink pressed = InkBetween(back, back, {20, 20, 120, 60}, 24, 130);
  ASSERT_GT(normal.count, 10);
  EXPECT_EQ(pressed.left, normal.left + 1);
  EXPECT_EQ(pressed.top, normal.top + 1);
  EXPECT_EQ(pressed.Width(), normal.Width());
  EXPECT_EQ(pressed.Height(), normal.Height());
  // Centred both ways in the inner rectangle (21..118 x 21..58).
  EXPECT_LE(std::abs((normal.left - 21) - (118 - normal.right)), 2);
  EXPECT_LE(std::abs((normal.top - 21) - (58 - normal.bottom)), 2);
}

TEST_F(Button, APictureSitsAtTheLeftCentredVertically) {
  tk::Ex_Window window;
  HWND handle = Open(window, 0, 0);
  tk::Ex_Button button;
  button.Create(handle, "图片", 20, 20, 100, 40);
  const std::vector<unsigned char> red = SolidBmp(10, 10, 0xFF0000);
  ASSERT_NE(button.Image().LoadFromBytes(red), nullptr);
  button.Redraw();
  // Inner rectangle (21, 21, 98, 38), less 2 all round: (23, 23, 94, 34); a
  // 10-pixel picture centred in 34 starts at 23 + 12.
  const SurfaceReader back = BackBuffer(window);
  for (auto [x, y] : {std::pair{23, 35}, {32, 35}, {23, 44}, {32, 44}}) {
    EXPECT_TRUE(PixelAt(back, x, y, 0xFFFF0000, 1)) << x << ", " << y;
  }
  for (auto [x, y] : {std::pair{22, 35}, {33, 35}, {23, 34}, {23, 45}}) {
    EXPECT_GT(ChannelDistance(back.Pixel(x, y), 0xFFFF0000), 40) << x << ", " << y;
  }
  // Pressed, it moves with the text.
  tk::SendToControl(window.WindowIndex(), button.Ref().Position(), handle, WM_LBUTTONUP, 0, 0);
  EXPECT_TRUE(PixelAt(back, 24, 36, 0xFFFF0000, 1));
  EXPECT_GT(ChannelDistance(back.Pixel(23, 35), 0xFFFF0000), 40);
}

TEST_F(Button, AClickReachesTheWindowsClickRoutineWithKindTwo) {
  tk::Ex_Window window;
  HWND handle = Open(window);
  InstallRecorders(window);
  window.SetOnClick(RecordClickKind);
  tk::Ex_Button button;
  const int id = button.Create(handle, "确定", 20, 20, 80, 30);
  SetFocus(handle);  // the window is active before the press
  FlushMessages();
  Log().Clear();
  SendMessageA(handle, WM_LBUTTONDOWN, MK_LBUTTON, Point(30, 30));
  SendMessageA(handle, WM_LBUTTONUP, 0, Point(30, 30));
  EXPECT_TRUE(Log().Matches({
      {"OnFocus", "", id},
      {"OnMouseDown", "", id},
      {"OnClick", "kind 2", id},
      {"OnMouseUp", "", id},
  }));
}

TEST_F(Button, AmpersandRegistersItsCharacterThroughMessage10240AndAltClicks) {
  tk::Ex_Window window;
  HWND handle = Open(window);
  window.SetOnClick(RecordClickKind);
  // Messages 10240 the toolkit sends, as (control id, character).
  std::vector<std::pair<WPARAM, LPARAM>> accelerators;
  Intercept<LRESULT, HWND, UINT, WPARAM, LPARAM> hook(
      "user32.dll", "SendMessageA", [&](auto real, HWND target, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == tk::WM_TK_SETACCELERATOR) accelerators.emplace_back(wParam, lParam);
        return real(target, message, wParam, lParam);
      });
  ASSERT_TRUE(hook.Installed());
  tk::Ex_Button open, plain;
  const int id = open.Create(handle, "打开(&O)", 20, 20, 80, 30);
  plain.Create(handle, "取消", 120, 20, 80, 30);
  EXPECT_EQ(accelerators, (std::vector<std::pair<WPARAM, LPARAM>>{{id, 'O'}})) << "none for a caption without &";
  ASSERT_EQ(Probe(window).Accelerators().size(), 1u);
  EXPECT_EQ(Probe(window).Accelerators()[0].character, 'O');
  EXPECT_EQ(Probe(window).Accelerators()[0].controlId, id);

  Log().Clear();
  SendMessageA(handle, WM_SYSKEYDOWN, 'O', 0);
  EXPECT_TRUE(Log().Matches({{"OnClick", "kind 2", id}}));

  // A new caption registers again; one without "&" leaves no key behind.
  open.Text("保存(&S)");
  ASSERT_EQ(Probe(window).Accelerators().size(), 1u);
  EXPECT_EQ(Probe(window).Accelerators()[0].character, 'S');
  open.Text("保存");
  EXPECT_TRUE(Probe(window).Accelerators().empty());
  Log().Clear();
  SendMessageA(handle, WM_SYSKEYDOWN, 'S', 0);
  EXPECT_TRUE(Log().Matches({}));

  // A removed button takes its key along: its id goes to the next control.
  open.Text("&Go");
  open.Remove();
  EXPECT_TRUE(Probe(window).Accelerators().empty());
  tk::Ex_Button next;
  EXPECT_EQ(next.Create(handle, "下一个", 20, 60, 80, 30), id);
  Log().Clear();
  SendMessageA(handle, WM_SYSKEYDOWN, 'G', 0);
  EXPECT_TRUE(Log().Matches({}));
}

TEST_F(Button, TwoMovesRepaintOnceAndAReleaseKeepsThePressedLookUntilTheNextMove) {
  tk::Ex_Window window;
  HWND handle = Open(window, 0, 0);
  tk::Ex_Button button;
  button.Create(handle, "按钮", 40, 40, 120, 80);
  BlendRecorder blends;
  SendMessageA(handle, WM_MOUSEMOVE, 0, Point(50, 50));
  SendMessageA(handle, WM_MOUSEMOVE, 0, Point(51, 50));
  // One repaint: a paint ends any fade over the button first (255), then
  // presents its new look (255, fades being off).
  EXPECT_EQ(blends.Alphas(), (std::vector<int>{255, 255})) << "one repaint";

  SendMessageA(handle, WM_LBUTTONDOWN, MK_LBUTTON, Point(50, 50));
  SendMessageA(handle, WM_MOUSEMOVE, MK_LBUTTON, Point(52, 50));
  EXPECT_TRUE(PixelAt(BackBuffer(window), 45, 60, FaceAt(kPressed, 60), 2)) << "held: still pressed";
  SendMessageA(handle, WM_LBUTTONUP, 0, Point(52, 50));
  EXPECT_TRUE(PixelAt(BackBuffer(window), 45, 60, FaceAt(kPressed, 60), 2)) << "released: still pressed";
  SendMessageA(handle, WM_MOUSEMOVE, 0, Point(53, 50));
  EXPECT_TRUE(PixelAt(BackBuffer(window), 45, 60, FaceAt(kHover, 60), 2)) << "moved: hover";
  SendMessageA(handle, WM_MOUSEMOVE, 0, Point(250, 150));  // left: the window's leave repaint
  EXPECT_TRUE(PixelAt(BackBuffer(window), 45, 60, FaceAt(kFocused, 60), 2)) << "left, still focused";
}

TEST_F(Button, ADisabledButtonIgnoresTheMouseAndEnablingRepaintsItNormal) {
  tk::Ex_Window window;
  HWND handle = Open(window, 0, 0);
  window.SetOnClick(RecordClickKind);
  tk::Ex_Button button;
  button.Create(handle, "按钮", 40, 40, 120, 80);
  button.Disabled(1);
  BlendRecorder blends;
  Log().Clear();
  SendMessageA(handle, WM_MOUSEMOVE, 0, Point(50, 50));
  SendMessageA(handle, WM_LBUTTONDOWN, MK_LBUTTON, Point(50, 50));
  SendMessageA(handle, WM_LBUTTONUP, 0, Point(50, 50));
  EXPECT_TRUE(blends.Blends().empty()) << "no repaint";
  EXPECT_TRUE(Log().Matches({})) << "no click";
  EXPECT_EQ(Probe(window).MouseCaptured(), 0);
  EXPECT_TRUE(PixelAt(BackBuffer(window), 45, 60, FaceAt(kDisabled, 60), 2));
  button.Disabled(0);
  EXPECT_TRUE(PixelAt(BackBuffer(window), 45, 60, FaceAt(kNormal, 60), 2));
  EXPECT_EQ(blends.Alphas(), (std::vector<int>{255, 255}));

  // Disabled, the text is black at alpha 90 whatever its own colour.
  tk::Ex_Button own, ninety;
  own.Create(handle, "按钮", 20, 140, 100, 40, {.textColour = tk::MakeArgb(0x0000FF, 255)});
  ninety.Create(handle, "按钮", 160, 140, 100, 40, {.textColour = 0x5A000000});
  own.Disabled(1);
  ninety.Disabled(1);
  const SurfaceReader back = BackBuffer(window);
  EXPECT_GT(InkBetween(back, Background(window), {20, 140, 120, 180}).count, 20);
  EXPECT_EQ(InkBetween(back, back, {20, 140, 120, 180}, 2, 140).count, 0);
}

TEST_F(Button, FadesPresentTheNewLookAtRisingAlphasAndTheNextTickStops) {
  tk::Ex_Window window;
  HWND handle = Skin(window, 300, 200, {.keyColour = 0x336699, .captionButtons = 0, .opacity = 255,
                                        .controlFades = 1, .fixedSize = 1});
  tk::Ex_Button button;
  button.Create(handle, "按钮", 40, 40, 120, 80);
  SetFocus(handle);  // active already: a press repaints only for itself
  FlushMessages();
  RunFade(handle, button);
  BlendRecorder blends;
  struct Case {
    const char* name;
    UINT message;
    std::vector<int> alphas;  // the old look ended at 255 first, then the steps
  };
  const Case cases[] = {
      {"hover from 153", WM_MOUSEMOVE, {255, 204, 255}},
      {"press from 204", WM_LBUTTONDOWN, {255, 255}},
      {"release from 204", WM_LBUTTONUP, {255, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    blends.Blends().clear();
    SendMessageA(handle, c.message, 0, Point(50, 50));
    EXPECT_EQ(TimerOf(button), tk::ControlTimerId(window.WindowIndex(), button.Ref().Position())) << "the fade runs";
    EXPECT_EQ(blends.Alphas().size(), 1u) << "nothing of the new look presented yet";
    const int ticks = RunFade(handle, button);
    EXPECT_EQ(blends.Alphas(), c.alphas);
    EXPECT_EQ(ticks, static_cast<int>(c.alphas.size())) << "one more tick than steps stops the timer";
    EXPECT_EQ(button.FadeAlpha(), 0);
  }
  EXPECT_TRUE(PixelAt(Presented(window), 45, 60, BackBuffer(window).Pixel(45, 60)));
}

}  // namespace
}  // namespace tvtest
