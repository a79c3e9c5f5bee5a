// Caption buttons and the caption icon as the installed factory makes them:
// placement, the strip cells each look draws, their fades, and what a click
// does to the window.
#include <memory>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>

#include "control_fixture.h"
#include "toolkit/controls/caption_factory.h"
#include "toolkit/controls/ex_caption_button.h"
#include "toolkit/controls/ex_picture_box.h"
#include "toolkit/core/globals.h"

namespace tvtest {
namespace {

using tk::RectF;

// Window messages that would close, size or drag the window are recorded
// and answered as handled.
LRESULT RecordWindowCommand(HWND, UINT message, WPARAM wParam, LPARAM) {
  // WM_CLOSE is logged under its own name and the other two through MessageName, with wParam as
  // the value: the SC_ code for WM_SYSCOMMAND and the hit-test code, such as HTCAPTION, for
  // WM_NCLBUTTONDOWN, which the tests match against.
  if (message == WM_CLOSE || message == WM_SYSCOMMAND || message == WM_NCLBUTTONDOWN) {
    Log().Add("window", message == WM_CLOSE ? "WM_CLOSE" : MessageName(message), static_cast<long long>(wParam));
    return 0;
  }
  // Every other message goes on to the window's usual handling.
  return tk::NotHandled;
}

// Fixture that opens a 400 x 200 skinned window with the standard caption parts, and publishes the
// running test's Script through a static pointer so free functions and probed controls can write
// into it.
class CaptionButton : public SkinnedWindowTest {
 public:
  struct Script {
    std::set<const void*> liveParts;  // the probed parts alive now, and the one whose
    std::string diedInItsHandler;     // destructor ran while its class handler still ran
    HWND closeFromPaint = nullptr;    // a window a paint handler closes, once
  };
  // The running test's script.
  static Script& Scripted() { return *script_; }

 protected:
  void SetUp() override {
    SkinnedWindowTest::SetUp();
    script_ = &script;
    // Done in every SetUp, so each test starts from the standard caption parts unless it installs
    // its own factory, as the last test does.
    tk::InstallCaptionParts();
  }
  void TearDown() override {
    SkinnedWindowTest::TearDown();
    // The pointer is cleared only after the base teardown, so any probed part it still releases
    // can reach the script from its destructor.
    script_ = nullptr;
  }

  // 400 x 200, not maximised: margin 5, buttons at y 6 from x 353 leftwards.
  HWND Open(tk::Ex_Window& window, int fades = 0, DWORD style = WS_POPUP | WS_MAXIMIZEBOX | WS_MINIMIZEBOX) {
    // Fades default to 0 so each look change is drawn at once; the fade test passes 1 to get
    // stepped blends.
    HWND handle = Skin(window, 400, 200, {.keyColour = 0x336699, .controlFades = fades, .fixedSize = 1}, style);
    window.SetOnMessage(RecordWindowCommand);
    window.SetOnClick(RecordClickKind);
    SetFocus(handle);
    // Setup messages are drained before the log is cleared, so each test's log holds only what its
    // own input causes.
    FlushMessages();
    Log().Clear();
    return handle;
  }

  // Kinds are 4 for close, 8 for maximise or restore and 16 for minimise, as the click cases show;
  // the cast holds for the default parts and for ProbedControl<Ex_CaptionButton>.
  static tk::Ex_CaptionButton& ButtonOf(tk::Ex_Window& window, int kind) {
    for (const auto& part : Probe(window).CaptionButtonList()) {
      if (part->ButtonKind() == kind) return static_cast<tk::Ex_CaptionButton&>(part->Control());
    }
    // A missing kind fails the test with an exception instead of returning a dangling reference.
    throw std::logic_error("no caption button of that kind");
  }

  Script script;

 private:
  static inline Script* script_ = nullptr;
};

// The strip's cell over the window's background, pixel for pixel, one to
// one into the button (cells are as large as the buttons).
::testing::AssertionResult ShowsCell(const tk::Ex_Window& window, const tk::Ex_CaptionButton& button, int cellX) {
  const RectF r = button.GetRect();
  const SurfaceReader back = BackBuffer(window);
  const SurfaceReader ground = Background(window);
  int wrong = 0;
  std::ostringstream first;
  // The outermost ring of pixels is left out: for the 39 x 19 close button, 37 x 17 = 629 pixels
  // are compared.
  for (int j = 1; j < static_cast<int>(r.Height) - 1; ++j) {
    for (int i = 1; i < static_cast<int>(r.Width) - 1; ++i) {
      const int x = static_cast<int>(r.X) + i, y = static_cast<int>(r.Y) + j;
      // The strip is read 2 rows down from the cell's top and composited over the background at
      // the same spot, so translucent strip pixels are expected already blended.
      const std::uint32_t want = Over(tk::CaptionStrip.Pixel(cellX + i, 2 + j), ground.Pixel(x, y));
      // A pixel within a ChannelDistance of 2 of the expected colour counts as matching.
      if (ChannelDistance(back.Pixel(x, y), want) <= 2) continue;
      // All mismatches are counted, but only the first is described in the failure message.
      if (wrong++ == 0) first << "(" << x << ", " << y << ") " << Hex(back.Pixel(x, y)) << " instead of " << Hex(want);
    }
  }
  if (wrong == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << wrong << " pixels differ from cell x " << cellX << ", first " << first.str();
}

TEST_F(CaptionButton, TheFactoryGivesEveryWindowItsButtonsAndIcon) {
  tk::Ex_Window window;
  HWND handle = Open(window);
  ASSERT_EQ(Probe(window).CaptionButtonList().size(), 3u);
  struct Expect {
    int kind;
    float x, width;
  };
  // The buttons abut leftwards from the close button: 353 - 28 = 325 and 325 - 28 = 297, all 19
  // high at y 6.
  for (const Expect& e : {Expect{4, 353, 39}, Expect{8, 325, 28}, Expect{16, 297, 28}}) {
    const tk::Ex_CaptionButton& button = ButtonOf(window, e.kind);
    EXPECT_EQ(button.GetRect().X, e.x) << "kind " << e.kind;
    EXPECT_EQ(button.GetRect().Y, 6.0f);
    EXPECT_EQ(button.GetRect().Width, e.width);
    EXPECT_EQ(button.GetRect().Height, 19.0f);
    EXPECT_EQ(button.Ref().Resolve()->kind, tk::KindCaptionButton);
    EXPECT_EQ(window.CaptionButtonId(e.kind), button.GetId());
  }
  ASSERT_NE(Probe(window).CaptionIcon(), nullptr);
  const auto& icon = static_cast<const tk::Ex_PictureBox&>(Probe(window).CaptionIcon()->Control());
  EXPECT_EQ(icon.Ref().Resolve()->kind, tk::KindPictureBox);
  EXPECT_EQ(icon.GetRect().X, 11.0f);
  EXPECT_EQ(icon.GetRect().Width, 16.0f);
  EXPECT_EQ(icon.Image().Handle(), nullptr) << "the window draws the icon itself";
  for (int kind : {4, 8, 16}) {
    // Right after opening, each button shows the cell that CaptionCell gives for its kind with 0
    // and false, the same as the normal cells in the next test's table.
    EXPECT_TRUE(ShowsCell(window, ButtonOf(window, kind), static_cast<int>(tk::CaptionCell(kind, 0, false).X)));
  }
  (void)handle;
}

TEST_F(CaptionButton, EachLookDrawsItsCellFromTheStrip) {
  struct Case {
    int kind;
    bool maximised;
    int cells[3];  // normal, hover, pressed
  };
  // Cells are strip x offsets, 40 apart for the 39-wide close button and 29 apart for the 28-wide
  // ones, e.g. 120, 149, 178.
  const Case cases[] = {
      {4, false, {0, 40, 80}},
      {8, false, {120, 149, 178}},
      {8, true, {120, 236, 265}},  // the restore glyph only for hover and press
      {16, false, {294, 323, 352}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("kind " + std::to_string(c.kind) + (c.maximised ? " maximised" : ""));
    tk::Ex_Window window;
    HWND handle = Open(window);
    // Zoomed as far as the window's state goes, without resizing it.
    if (c.maximised) SetWindowLongPtrA(handle, GWL_STYLE, GetWindowLongPtrA(handle, GWL_STYLE) | WS_MAXIMIZE);
    tk::Ex_CaptionButton& button = ButtonOf(window, c.kind);
    const RectF r = button.GetRect();
    const LPARAM over = Point(static_cast<int>(r.X) + 5, static_cast<int>(r.Y) + 5);
    // Redrawn after the style change, so the normal look is drawn with the maximised state in
    // effect; it is still cell 120.
    button.Redraw();
    EXPECT_TRUE(ShowsCell(window, button, c.cells[0])) << "normal";
    SendMessageA(handle, WM_MOUSEMOVE, 0, over);
    EXPECT_TRUE(ShowsCell(window, button, c.cells[1])) << "hover";
    SendMessageA(handle, WM_LBUTTONDOWN, MK_LBUTTON, over);
    EXPECT_TRUE(ShowsCell(window, button, c.cells[2])) << "pressed";
    // A one-pixel move while the button is held keeps the pressed cell.
    SendMessageA(handle, WM_MOUSEMOVE, MK_LBUTTON, Point(static_cast<int>(r.X) + 6, static_cast<int>(r.Y) + 5));
    EXPECT_TRUE(ShowsCell(window, button, c.cells[2])) << "held: no repaint";
    // The pointer is dragged off the button and released there, so the button never sees a release
    // over itself.
    SendMessageA(handle, WM_MOUSEMOVE, MK_LBUTTON, Point(100, 100));
    SendMessageA(handle, WM_LBUTTONUP, 0, Point(100, 100));
    SendMessageA(handle, WM_MOUSEMOVE, 0, Point(100, 101));  // the leave repaint
    EXPECT_TRUE(ShowsCell(window, button, c.cells[0])) << "left: normal";
    if (c.maximised) SetWindowLongPtrA(handle, GWL_STYLE, GetWindowLongPtrA(handle, GWL_STYLE) & ~WS_MAXIMIZE);
  }
}

TEST_F(CaptionButton, AReleaseOverAButtonPressedElsewhereShowsTheHoverCell) {
  tk::Ex_Window window;
  HWND handle = Open(window);
  tk::Ex_CaptionButton& close = ButtonOf(window, 4);
  // (100, 100) is on no control, so the press becomes a caption drag, logged as WM_NCLBUTTONDOWN
  // with HTCAPTION.
  SendMessageA(handle, WM_LBUTTONDOWN, MK_LBUTTON, Point(100, 100));  // an empty area: a drag, no capture
  EXPECT_TRUE(Log().Matches({{"window", "WM_NCLBUTTONDOWN", HTCAPTION}}));
  Log().Clear();
  // (360, 10) lies inside the close button, which spans x 353 to 392 and y 6 to 25.
  SendMessageA(handle, WM_LBUTTONUP, 0, Point(360, 10));
  EXPECT_TRUE(ShowsCell(window, close, 40));
  // Even after the queue is drained nothing is logged: a release over a button that was not
  // pressed there is no click.
  FlushMessages();
  EXPECT_TRUE(Log().Matches({})) << "no click";
}

TEST_F(CaptionButton, ClicksCloseMaximiseRestoreAndMinimiseTheWindow) {
  struct Case {
    const char* name;
    int kind;
    DWORD state;  // WS_MAXIMIZE or WS_MINIMIZE the window is in
    std::vector<Expected> posted;
  };
  const Case cases[] = {
      {"close", 4, 0, {{"window", "WM_CLOSE", 0}}},
      {"maximise", 8, 0, {{"window", "WM_SYSCOMMAND", SC_MAXIMIZE}}},
      {"restore", 8, WS_MAXIMIZE, {{"window", "WM_SYSCOMMAND", SC_RESTORE}}},
      {"minimise", 16, 0, {{"window", "WM_SYSCOMMAND", SC_MINIMIZE}}},
      {"minimised already", 16, WS_MINIMIZE, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tk::Ex_Window window;
    HWND handle = Open(window);
    tk::Ex_CaptionButton& button = ButtonOf(window, c.kind);
    const RectF r = button.GetRect();
    const LPARAM over = Point(static_cast<int>(r.X) + 5, static_cast<int>(r.Y) + 5);
    SendMessageA(handle, WM_LBUTTONDOWN, MK_LBUTTON, over);
    // The state is set after the press, so the chosen command follows the style the window has
    // once the button is down.
    SetWindowLongPtrA(handle, GWL_STYLE, GetWindowLongPtrA(handle, GWL_STYLE) | static_cast<LONG_PTR>(c.state));
    Log().Clear();
    SendMessageA(handle, WM_LBUTTONUP, 0, over);
    // The click callback is logged during the release itself, while the window command only
    // appears after FlushMessages; the first match proves that order.
    std::vector<Expected> expected = {{"OnClick", "kind 1", button.GetId()}};
    EXPECT_TRUE(Log().Matches(expected)) << "posted, not sent";
    FlushMessages();
    // The "minimised already" case appends nothing: its click posts no command.
    expected.insert(expected.end(), c.posted.begin(), c.posted.end());
    EXPECT_TRUE(Log().Matches(expected));
    SetWindowLongPtrA(handle, GWL_STYLE, GetWindowLongPtrA(handle, GWL_STYLE) & ~static_cast<LONG_PTR>(c.state));
  }
}

TEST_F(CaptionButton, ADisabledButtonNeitherChangesItsLookNorActs) {
  tk::Ex_Window window;
  HWND handle = Open(window);
  // The assertion below confirms that this call leaves the close button disabled.
  window.SetCaptionButton(4, 1, 1);
  tk::Ex_CaptionButton& close = ButtonOf(window, 4);
  ASSERT_EQ(close.Disabled(), 1);
  BlendRecorder blends;
  SendMessageA(handle, WM_MOUSEMOVE, 0, Point(360, 10));
  SendMessageA(handle, WM_LBUTTONDOWN, MK_LBUTTON, Point(360, 10));
  SendMessageA(handle, WM_LBUTTONUP, 0, Point(360, 10));
  // Even a click message sent straight to the control does not act.
  tk::SendToControl(window.WindowIndex(), close.Ref().Position(), handle, tk::MSG_CLICKED, 0, 0);
  FlushMessages();
  EXPECT_TRUE(blends.Blends().empty());
  EXPECT_TRUE(ShowsCell(window, close, 0));
  // No WM_CLOSE reached the window from the hover, the press, the release or the direct message.
  for (const LoggedEvent& e : Log().Events()) EXPECT_NE(e.what, "WM_CLOSE");
}

TEST_F(CaptionButton, FadesComeInAt153_204_255AndAPressAt204_255) {
  tk::Ex_Window window;
  HWND handle = Open(window, 1);
  tk::Ex_CaptionButton& close = ButtonOf(window, 4);
  // Each part's opening fade is run to its end first, so none of them leak into the blends
  // recorded below.
  for (const auto& part : Probe(window).CaptionButtonList()) {
    RunFade(handle, static_cast<tk::Ex_Control&>(part->Control()));
  }
  BlendRecorder blends;
  struct Case {
    const char* name;
    UINT message;
    std::vector<int> alphas;
  };
  const Case cases[] = {
      {"paint", WM_PAINT, {153, 204, 255}},
      {"hover", WM_MOUSEMOVE, {153, 204, 255}},
      {"press", WM_LBUTTONDOWN, {204, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    blends.Blends().clear();
    if (c.message == WM_PAINT) {
      close.Redraw();
    } else {
      SendMessageA(handle, c.message, c.message == WM_LBUTTONDOWN ? MK_LBUTTON : 0, Point(360, 10));
    }
    EXPECT_TRUE(blends.Blends().empty()) << "the new cell waits for the steps";
    // RunFade counts one step more than the blends it draws: 4 for 153, 204, 255 and 3 for a
    // press, whose fade starts a step later at 204; each step adds 51.
    EXPECT_EQ(RunFade(handle, close), static_cast<int>(c.alphas.size()) + 1);
    EXPECT_EQ(blends.Alphas(), c.alphas);
    // Once the steps run out, the fade alpha is back to 0.
    EXPECT_EQ(close.FadeAlpha(), 0);
  }
}

// ---- Parts let go while they paint ---------------------------------------

// A caption part's control as the factory makes it, counting the calls of
// its class handler under way.
template <class Kind>
class ProbedControl : public Kind {
 public:
  // Each probed control registers its address in the script's live set as soon as it is built.
  explicit ProbedControl(std::string name) : name_(std::move(name)) {
    CaptionButton::Scripted().liveParts.insert(this);
  }
  // A nonzero count means OnEvent is still on the stack for this object, so the part was freed
  // under its own handler.
  ~ProbedControl() override {
    if (calls_ > 0) CaptionButton::Scripted().diedInItsHandler = name_;
    CaptionButton::Scripted().liveParts.erase(this);
  }
  using Kind::OnEvent;
  LRESULT OnEvent(tk::PaintContext& at, UINT message, WPARAM wParam, LPARAM lParam) override {
    ++calls_;
    // The address is kept as a plain value so that afterwards the object is only looked up in the
    // live set, never dereferenced.
    const void* self = this;
    const LRESULT result = Kind::OnEvent(at, message, wParam, lParam);
    if (CaptionButton::Scripted().liveParts.count(self) != 0) --calls_;  // gone meanwhile: not touched again
    return result;
  }

 private:
  std::string name_;
  int calls_ = 0;
};

// Caption part that wraps a ProbedControl and forwards moves, the disabled flag and tooltip text
// to it, so the window drives it like a standard part.
template <class Kind>
class ProbedPart : public tk::CaptionPart {
 public:
  ProbedPart(std::string name, int kind) : control_(std::move(name)), kind_(kind) {}
  tk::DrawnControl& Control() override { return control_; }
  int ButtonKind() const override { return kind_; }
  void Move(std::optional<float> left, std::optional<float> top, std::optional<float> width,
            std::optional<float> height) override {
    control_.Move(left, top, width, height);
  }
  // The bool is turned into the 1 or 0 that the control's Disabled takes.
  void SetDisabled(bool disabled) override { control_.Disabled(disabled ? 1 : 0); }
  void SetTooltipText(std::string_view text) override { control_.TooltipText(text); }

  // Public so the factory can create the control in place after building the part.
  ProbedControl<Kind> control_;

 private:
  int kind_;
};

tk::CaptionFactory ProbedPartsFactory() {
  tk::CaptionFactory factory;
  factory.createButton = [](HWND window, int x, int y, int width, int height,
                            int kind) -> std::unique_ptr<tk::CaptionPart> {
    // The name, e.g. "button 4", is what the destructor reports if the part dies inside its
    // handler.
    auto part = std::make_unique<ProbedPart<tk::Ex_CaptionButton>>("button " + std::to_string(kind), kind);
    part->control_.Create(window, x, y, width, height, kind);
    return part;
  };
  factory.createIcon = [](HWND window, int x, int y, int width, int height) -> std::unique_ptr<tk::CaptionPart> {
    auto part = std::make_unique<ProbedPart<tk::Ex_PictureBox>>("icon", 0);
    part->control_.CreateFromBytes(window, x, y, width, height, {});
    return part;
  };
  return factory;
}

void CloseFromPaint(int, int, WPARAM, LPARAM, int) {
  // std::exchange empties the slot before destroying, so only the first paint closes the window
  // and later paints do nothing.
  if (HWND window = std::exchange(CaptionButton::Scripted().closeFromPaint, nullptr)) DestroyWindow(window);
}

// A control lying over half of a part has a paint handler that closes the
// window: the part's paint repaints it, and the window lets its parts go
// while the part is still painting.
TEST_F(CaptionButton, APartWhosePaintClosesTheWindowStaysWholeUntilItsPaintReturns) {
  const bool icons[] = {false, true};
  for (const bool icon : icons) {
    SCOPED_TRACE(icon ? "the caption icon repainted" : "the close button hovered");
    // Installed on each pass, so the window opened in this pass builds probed parts instead of the
    // ones SetUp installed.
    tk::InstallCaptionFactory(ProbedPartsFactory());
    tk::Ex_Window window;
    HWND handle = Open(window);
    // Four probed parts are alive: three buttons and the icon.
    ASSERT_EQ(script.liveParts.size(), 4u) << "three buttons and the icon";
    tk::DrawnControl& part =
        icon ? Probe(window).CaptionIcon()->Control() : Probe(window).CaptionButtonList().at(0)->Control();
    const RectF r = part.Ref().Resolve()->rect;
    ProbeControl above("above");
    // Recording is off, so the overlay adds nothing to the log.
    above.record = false;
    // The overlay starts halfway across the part and has the part's size, so it covers the part's
    // right half and is repainted whenever the part paints.
    above.Create(handle, RectF(r.X + r.Width / 2, r.Y, r.Width, r.Height));
    above.BindEvent(WM_PAINT, CloseFromPaint);
    script.diedInItsHandler.clear();
    script.closeFromPaint = handle;

    if (icon) {
      window.RedrawControls(IdOf(part), 1);
    } else {
      // The pointer at +4 sits in the left half, which the overlay does not cover, so the hover
      // reaches the button itself.
      SendMessageA(handle, WM_MOUSEMOVE, 0, Point(static_cast<int>(r.X) + 4, static_cast<int>(r.Y) + 4));
    }
    // A null slot shows the paint handler ran, which the rest of these checks depend on.
    EXPECT_EQ(script.closeFromPaint, nullptr) << "the handler ran";
    EXPECT_FALSE(IsWindow(handle));
    EXPECT_EQ(script.diedInItsHandler, "") << "a part was freed under its own running paint";
    EXPECT_TRUE(script.liveParts.empty()) << "the parts are freed once the paint has returned";
    // Cleared in case the handler never ran, so a stale window handle does not carry into the next
    // pass.
    script.closeFromPaint = nullptr;
  }
}

}  // namespace
}  // namespace tvtest
