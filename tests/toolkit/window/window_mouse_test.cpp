// Window procedure and input routing, the mouse: press, release and click,
// hover, dragging the window, double clicks, the caption icon's menu, the
// right button and the wheel, and hit testing.
#include "tests/support/import_hook.h"
#include "window_input_fixture.h"

namespace tvtest {
namespace {

using tk::RectF;

// A press and release both inside the button (50..130, 50..80) make a click; the press captures
// and gives it focus at position 1 with no focus cue.
TEST_F(WindowInput, PressAndReleaseOnOneControlClicksIt) {
  tk::Ex_Window window;
  HWND handle = Open(window);
  RecordingControl button("button");
  const int id = AddControl(handle, button, {RectF(50, 50, 80, 30)});
  Begin();

  SendMessageA(handle, WM_LBUTTONDOWN, MK_LBUTTON, Point(60, 60));
  EXPECT_EQ(GetCapture(), handle);
  EXPECT_EQ(Probe(window).MouseCaptured(), 1);
  EXPECT_EQ(window.FocusedPosition(), 1);
  EXPECT_EQ(window.FocusCue(), 0);
  SendMessageA(handle, WM_LBUTTONUP, 0, Point(70, 65));

  // Routines and class messages interleave in this order: focus, the control's press, OnMouseDown,
  // its release, the click message, OnClick, then OnMouseUp last.
  EXPECT_TRUE(Log().Matches({
      {"OnFocus", "", id},
      {"button", "WM_LBUTTONDOWN", MK_LBUTTON},
      {"OnMouseDown", "", id},
      {"button", "WM_LBUTTONUP", 0},
      {"button", "MSG_CLICKED"},
      {"OnClick", "", id},
      {"OnMouseUp", "", id},
  }));
  EXPECT_EQ(Probe(window).MouseCaptured(), 0);
  EXPECT_EQ(window.PressedPosition(), 0);
  EXPECT_NE(GetCapture(), handle);
  // The keyboard focus stays on the window itself, not on any control.
  EXPECT_EQ(GetFocus(), handle);
}

TEST_F(WindowInput, ReleaseElsewhereDoesNotClickButThePressedControlGetsEverything) {
  tk::Ex_Window window;
  HWND handle = Open(window);
  RecordingControl first("first"), second("second");
  const int firstId = AddControl(handle, first, {RectF(50, 50, 80, 30)});
  const int secondId = AddControl(handle, second, {RectF(150, 50, 80, 30)});

  struct Case {
    const char* name;
    LPARAM release;
    std::vector<Expected> tail;
  };
  // The release on an empty area calls no OnMouseUp routine; a release on the second control calls
  // it with the second control's id, yet neither case clicks.
  const Case cases[] = {
      {"on an empty area", Point(280, 180), {{"first", "WM_LBUTTONUP", 0}}},
      {"on another control", Point(160, 60), {{"first", "WM_LBUTTONUP", 0}, {"OnMouseUp", "", secondId}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Begin();
    SendMessageA(handle, WM_LBUTTONDOWN, MK_LBUTTON, Point(60, 60));
    // While captured, moves over the second control and outside all controls still go to the first
    // control.
    SendMessageA(handle, WM_MOUSEMOVE, MK_LBUTTON, Point(170, 60));  // over the second control
    SendMessageA(handle, WM_MOUSEMOVE, MK_LBUTTON, Point(290, 190));
    EXPECT_EQ(GetCapture(), handle) << "the capture is kept while the button is down";
    EXPECT_EQ(Probe(window).HoveredPosition(), 1) << "hover does not change while captured";
    SendMessageA(handle, WM_LBUTTONUP, 0, c.release);
    std::vector<Expected> expected = {
        {"OnFocus", "", firstId},
        {"first", "WM_LBUTTONDOWN", MK_LBUTTON},
        {"OnMouseDown", "", firstId},
        {"first", "WM_MOUSEMOVE", MK_LBUTTON},
        {"first", "WM_MOUSEMOVE", MK_LBUTTON},
    };
    // Each case shares the press-and-move prefix and differs only in what the release adds.
    expected.insert(expected.end(), c.tail.begin(), c.tail.end());
    EXPECT_TRUE(Log().Matches(expected));
    EXPECT_EQ(Probe(window).MouseCaptured(), 0);
  }
}

TEST_F(WindowInput, HoverEntersLeavesAndShowsTooltipsAndCursors) {
  tk::Ex_Window window;
  HWND handle = Open(window);
  RecordingControl link("link"), plain("plain");
  const int linkId = AddControl(handle, link, {RectF(50, 50, 80, 30), tk::KindLinkLabel});
  const int plainId = AddControl(handle, plain, {RectF(150, 50, 80, 30)});
  link.TestState().tooltipText = "打开";
  link.TestState().cursor = 32649;
  Begin();

  // Entering the link sets the cursor the control asks for, then logs its enter routine and
  // tooltip.
  SendMessageA(handle, WM_MOUSEMOVE, 0, Point(60, 60));
  EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, MAKEINTRESOURCEA(32649)));
  // A second move inside the same control only forwards the move; enter and tooltip are not
  // repeated.
  SendMessageA(handle, WM_MOUSEMOVE, 0, Point(61, 60));
  // Moving to another control paints the old one with PaintMouseLeft and calls its leave routine
  // before the new one gets its move and enter; plain has no tooltip text, so none is shown.
  SendMessageA(handle, WM_MOUSEMOVE, 0, Point(160, 60));
  // An empty area ends the hover, leaving position 0.
  SendMessageA(handle, WM_MOUSEMOVE, 0, Point(280, 180));
  EXPECT_TRUE(Log().Matches({
      {"link", "WM_MOUSEMOVE"},
      {"OnMouseEnter", "", linkId},
      {"link", "tooltip 打开"},
      {"link", "WM_MOUSEMOVE"},
      {"link", "WM_PAINT", tk::PaintMouseLeft},
      {"OnMouseLeave", "", linkId},
      {"plain", "WM_MOUSEMOVE"},
      {"OnMouseEnter", "", plainId},
      {"plain", "WM_PAINT", tk::PaintMouseLeft},
      {"OnMouseLeave", "", plainId},
  }));
  EXPECT_EQ(Probe(window).HoveredPosition(), 0);

  // The system's leave message: paint request 1 to the hovered control, no routine.
  SendMessageA(handle, WM_MOUSEMOVE, 0, Point(160, 60));
  EXPECT_EQ(Probe(window).MouseTracking(), 1);
  Log().Clear();
  // The system's leave message repaints the hovered control and clears hover and tracking, but
  // calls no leave routine.
  SendMessageA(handle, WM_MOUSELEAVE, 0, 0);
  EXPECT_TRUE(Log().Matches({{"plain", "WM_PAINT", tk::PaintMouseLeft}}));
  EXPECT_EQ(Probe(window).HoveredPosition(), 0);
  EXPECT_EQ(Probe(window).MouseTracking(), 0);
}

TEST_F(WindowInput, PressOnAnEmptyAreaOrALabelDragsTheWindowUnlessLocked) {
  tk::Ex_Window window;
  HWND handle = Open(window);
  RecordingControl label("label"), button("button");
  const int labelId = AddControl(handle, label, {RectF(10, 40, 60, 20), tk::KindLabel, 0});
  const int buttonId = AddControl(handle, button, {RectF(100, 40, 60, 20)});
  window.FocusControl(buttonId);
  label.Record(true, false);
  button.Record(false);
  Begin();

  // A press on the label both drags the window and reaches the label: the drag's WM_NCLBUTTONDOWN
  // comes before the label's own press, and the label takes no focus.
  SendMessageA(handle, WM_LBUTTONDOWN, MK_LBUTTON, Point(20, 50));
  SendMessageA(handle, WM_LBUTTONUP, 0, Point(20, 50));
  // A press on an empty area only drags, after the label's hover ends.
  SendMessageA(handle, WM_LBUTTONDOWN, MK_LBUTTON, Point(200, 150));
  // FocusControl also made the button the hovered control.
  EXPECT_TRUE(Log().Matches({
      {"OnMouseLeave", "", buttonId},
      {"window", "WM_NCLBUTTONDOWN", HTCAPTION},
      {"label", "WM_LBUTTONDOWN", MK_LBUTTON},
      {"OnMouseDown", "", labelId},
      {"label", "WM_LBUTTONUP", 0},
      {"OnMouseUp", "", labelId},
      {"OnMouseLeave", "", labelId},
      {"window", "WM_NCLBUTTONDOWN", HTCAPTION},
  }));
  // The focused control keeps the focus; the window has the keyboard.
  EXPECT_EQ(window.FocusedPosition(), 2);
  EXPECT_EQ(GetFocus(), handle);

  // With the drag lock on, the label still gets its press but no drag follows, and the empty-area
  // press only ends the hover.
  EXPECT_EQ(window.DragLock(1), 0);
  Begin();
  SendMessageA(handle, WM_LBUTTONDOWN, MK_LBUTTON, Point(20, 50));
  SendMessageA(handle, WM_LBUTTONDOWN, MK_LBUTTON, Point(200, 150));
  EXPECT_TRUE(Log().Matches({
      {"label", "WM_LBUTTONDOWN", MK_LBUTTON},
      {"OnMouseDown", "", labelId},
      {"OnMouseLeave", "", labelId},
  }));
}

TEST_F(WindowInput, DoubleClickNearTheTopTogglesMaximise) {
  tk::Ex_Window window;
  HWND handle = Open(window, {.captionButtons = tk::CaptionCloseBit | tk::CaptionMaximiseBit, .fixedSize = 1});
  // Lets the maximise command reach the system, so IsZoomed shows whether it was sent.
  script.letSystemCommandsThrough = true;

  // At y 40 the double click is only a press, which drags.
  SendMessageA(handle, WM_LBUTTONDBLCLK, MK_LBUTTON, Point(100, 40));
  FlushMessages();
  EXPECT_FALSE(IsZoomed(handle)) << "below the 25-pixel band nothing happens";
  EXPECT_TRUE(Log().Matches({{"window", "WM_NCLBUTTONDOWN", HTCAPTION}}));

  Begin();
  // Inside the top band the double click sends SC_MAXIMIZE after the drag messages logged here.
  SendMessageA(handle, WM_LBUTTONDBLCLK, MK_LBUTTON, Point(100, 20));
  FlushMessages();
  EXPECT_TRUE(IsZoomed(handle));
  EXPECT_TRUE(Log().Matches({
      {"window", "WM_NCLBUTTONDOWN", HTCAPTION},  // the press's own drag
      {"window", "WM_NCLBUTTONDOWN", HTCAPTION},
      {"window", "WM_NCLBUTTONDOWN", HTCAPTION},
      {"window", "WM_SYSCOMMAND", SC_MAXIMIZE},
  }));

  Begin();
  // A second double click in the band restores, so the band toggles.
  SendMessageA(handle, WM_LBUTTONDBLCLK, MK_LBUTTON, Point(100, 20));
  FlushMessages();
  EXPECT_FALSE(IsZoomed(handle));
}

TEST_F(WindowInput, DoubleClickOnAControlIsAPressPlusTheDoubleClick) {
  tk::Ex_Window window;
  HWND handle = Open(window);
  RecordingControl button("button");
  const int id = AddControl(handle, button, {RectF(50, 50, 80, 30)});
  Begin();
  // A double click on a control is a press marked with DoubleClickMarker and the double click
  // itself; OnFocus and OnDoubleClick run, but no OnMouseDown.
  SendMessageA(handle, WM_LBUTTONDBLCLK, MK_LBUTTON, Point(60, 60));
  EXPECT_TRUE(Log().Matches({
      {"OnFocus", "", id},
      {"button", "WM_LBUTTONDOWN", tk::DoubleClickMarker},
      {"button", "WM_LBUTTONDBLCLK", tk::DoubleClickMarker},
      {"OnDoubleClick", "", id},
  }));
}

// Replaces TrackPopupMenu: logs the screen position and the menu handle, and returns FALSE at
// once, so no menu is shown and no command chosen.
BOOL WINAPI RecordMenu(HMENU menu, UINT, int x, int y, int, HWND, const RECT*) {
  Log().Add("TrackPopupMenu", std::to_string(x) + "," + std::to_string(y),
            reinterpret_cast<long long>(menu));
  return FALSE;
}

TEST_F(WindowInput, TheCaptionIconShowsTheSystemMenuOnLeftClickAndRightPress) {
  tk::Ex_Window window;
  HWND handle = Open(window, {.captionButtons = 1, .fixedSize = 1});
  ImportHook menu("user32.dll", "TrackPopupMenu", reinterpret_cast<void*>(&RecordMenu));
  ASSERT_TRUE(menu.Installed());
  RECT frame{};
  GetWindowRect(handle, &frame);
  const auto systemMenu = reinterpret_cast<long long>(Probe(window).SystemMenu());
  ASSERT_NE(systemMenu, 0);
  // Next to the pointer: 5 right and 10 down of it.
  const std::string at = std::to_string(frame.left + 13 + 5) + "," + std::to_string(frame.top + 14 + 10);
  // Keeps only the menu calls from the log, so other events of the presses do not disturb the
  // comparison.
  auto menus = [] {
    MessageLog shown;
    for (const LoggedEvent& e : Log().Events()) {
      if (e.who == "TrackPopupMenu") shown.Add(e.who, e.what, e.arg);
    }
    return shown;
  };

  // On the icon a left press alone opens nothing; the menu comes on the release.
  SendMessageA(handle, WM_LBUTTONDOWN, MK_LBUTTON, Point(13, 14));
  EXPECT_TRUE(menus().Matches({})) << "not on the press";
  SendMessageA(handle, WM_LBUTTONUP, 0, Point(13, 14));
  EXPECT_TRUE(menus().Matches({{"TrackPopupMenu", at, systemMenu}}));
  Begin();
  // A right press opens the same menu at once, without waiting for a release.
  SendMessageA(handle, WM_RBUTTONDOWN, MK_RBUTTON, Point(13, 14));
  EXPECT_TRUE(menus().Matches({{"TrackPopupMenu", at, systemMenu}}));
  Begin();
  // A click at (40, 60) lies off the icon and opens no menu.
  SendMessageA(handle, WM_LBUTTONDOWN, MK_LBUTTON, Point(40, 60));
  SendMessageA(handle, WM_LBUTTONUP, 0, Point(40, 60));
  EXPECT_TRUE(menus().Matches({})) << "elsewhere";
}

TEST_F(WindowInput, HitTestCountsTheRightAndBottomEdgesOut) {
  tk::Ex_Window window;
  HWND handle = Open(window);
  RecordingControl a("a");
  AddControl(handle, a, {RectF(10, 40, 30, 20)});
  const struct {
    int x, y, position;
  } cases[] = {{10, 40, 1}, {39, 59, 1}, {40, 50, 0}, {20, 60, 0}, {9, 50, 0}, {20, 39, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(tk::HitTest(window.WindowIndex(), Point(c.x, c.y)), c.position) << c.x << ", " << c.y;
  }
}

TEST_F(WindowInput, RightButtonAndWheelReachTheControlUnderTheMouse) {
  tk::Ex_Window window;
  HWND handle = Open(window);
  RecordingControl button("button");
  const int id = AddControl(handle, button, {RectF(50, 50, 80, 30)});
  button.Record(true, false);
  Begin();
  SendMessageA(handle, WM_RBUTTONDOWN, MK_RBUTTON, Point(60, 60));
  SendMessageA(handle, WM_RBUTTONUP, 0, Point(60, 60));
  RECT frame{};
  GetWindowRect(handle, &frame);
  // The wheel's point is in screen coordinates, frame origin plus (70, 70), which lies inside the
  // button.
  SendMessageA(handle, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), MAKELPARAM(frame.left + 70, frame.top + 70));
  // The right button calls OnRightDown and OnRightUp routines; the wheel is only forwarded, with
  // no routine.
  EXPECT_TRUE(Log().Matches({
      {"button", "WM_RBUTTONDOWN", MK_RBUTTON},
      {"OnRightDown", "", id},
      {"button", "WM_RBUTTONUP", 0},
      {"OnRightUp", "", id},
      {"button", "WM_MOUSEWHEEL", MAKEWPARAM(0, WHEEL_DELTA)},
  }));
  EXPECT_EQ(button.lastPresent, 0) << "the wheel is delivered with present 0";
}

}  // namespace
}  // namespace tvtest
