// Window procedure and input routing: message sequences for mouse, keyboard,
// focus and activation, the caption behaviour of a frameless window and the
// geometry of its sizing borders.
#include <utility>

#include "win/support/import_hook.h"
#include "window_fixture.h"

namespace tvtest {
namespace {

using tk::RectF;

// Window messages that would start system loops (drag, size, menu) are
// recorded here and, unless let through, answered as handled.
bool g_letSystemCommandsThrough = false;
// Records window-level messages that would start system loops. Answering 0 keeps a test from
// entering a real drag, size or menu loop. WM_SYSCOMMAND may be let through, so the double-click
// test can see a real maximise.
LRESULT RecordWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_NCLBUTTONDOWN || message == WM_SYSCOMMAND) {
    Log().Add("window", message, static_cast<long long>(wParam));
    if (message == WM_SYSCOMMAND && g_letSystemCommandsThrough) return tk::NotHandled;
    return 0;
  }
  return tk::NotHandled;
}

// NotHandled lets a key go on to the focused control; any other value ends it at the routine.
// SetUp resets it before each test.
int g_keyRoutineResult = tk::NotHandled;
int RecordKeyDown(HWND, int id, WPARAM key, LPARAM) {
  Log().Add("OnKeyDown", std::to_string(id), static_cast<long long>(key));
  return g_keyRoutineResult;
}
int RecordKeyUp(HWND, int id, WPARAM key, LPARAM) {
  Log().Add("OnKeyUp", std::to_string(id), static_cast<long long>(key));
  return g_keyRoutineResult;
}
int RecordChar(HWND, int id, WPARAM key, LPARAM) {
  Log().Add("OnChar", std::to_string(id), static_cast<long long>(key));
  return g_keyRoutineResult;
}

// Holds the Ctrl key down or up for the thread's keyboard state while the object lives. The
// destructor restores the whole 256-byte state that was saved first.
class ControlKeyboardState {
 public:
  explicit ControlKeyboardState(bool down) {
    // Saved before any change, so the destructor undoes exactly what this constructor set.
    GetKeyboardState(saved_);
    BYTE state[256];
    GetKeyboardState(state);
    // Only the high bit of VK_CONTROL changes; it is the bit that reports the key as down.
    state[VK_CONTROL] = down ? 0x80 : 0;
    SetKeyboardState(state);
  }
  ~ControlKeyboardState() { SetKeyboardState(saved_); }

 private:
  BYTE saved_[256];
};

// The tests share one shown, active top-level window and take it over anew
// each time: under Xvfb without a window manager, Wine waits two seconds
// whenever a shown window is hidden or destroyed.
class WindowInput : public SkinnedWindowTest {
 protected:
  static void SetUpTestSuite() {
    // Created once for the whole suite and reused by Open, because hiding or destroying a shown
    // window costs seconds under Xvfb.
    shared_ = MakeTopLevel(300, 200);
    ShowWindow(shared_, SW_SHOW);
  }
  static void TearDownTestSuite() {
    DestroyWindow(shared_);
    // Flushed so the messages from the destruction are handled before the suite ends.
    FlushMessages();
  }

  void SetUp() override {
    SkinnedWindowTest::SetUp();
    // Globals the tests change are reset here, so a failed test cannot carry its setting into the
    // next one.
    g_letSystemCommandsThrough = false;
    g_keyRoutineResult = tk::NotHandled;
  }

  // The shared window, taken over with recorders on every routine. Fixed
  // size and no caption parts unless asked for.
  HWND Open(tk::Ex_Window& window, tk::WindowOptions options = {.captionButtons = 0, .fixedSize = 1},
            int width = 300, int height = 200) {
    HWND handle = shared_;
    // The shared window keeps the size an earlier test gave it. Each test resizes it and moves it
    // back to the same place, without changing activation.
    SetWindowPos(handle, nullptr, 100, 100, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    SetForegroundWindow(handle);
    SetActiveWindow(handle);
    SetFocus(handle);
    // The activation messages are handled before Create, so they don't land in the new window's
    // routines or the log.
    FlushMessages();
    window.Create(handle, options);
    // The fade-in is finished before the recorders go in, so its steps never appear in a test's
    // log.
    FinishFadeIn(handle, window);
    InstallRecorders(window);
    window.SetOnMessage(RecordWindowMessage);
    // Clears whatever the set-up logged, so each test's log starts with its own action.
    Begin();
    EXPECT_EQ(GetActiveWindow(), handle);
    return handle;
  }

  // Flushes the queue and the record before an action.
  void Begin() {
    FlushMessages();
    Log().Clear();
  }

  // An inline static member, so the class needs no out-of-class definition. It is shared by every
  // test in the suite.
  static inline HWND shared_ = nullptr;
};

TEST_F(WindowInput, PressAndReleaseOnOneControlClicksIt) {
  tk::Ex_Window window;
  HWND handle = Open(window);
  RecordingControl button("button");
  const int id = AddControl(handle, button, {RectF(50, 50, 80, 30)});
  Begin();

  SendMessageA(handle, WM_LBUTTONDOWN, MK_LBUTTON, Point(60, 60));
  EXPECT_EQ(GetCapture(), handle);
  // The press sets capture for the window, and the toolkit keeps its own capture flag as well. The
  // first control added sits at position 1.
  EXPECT_EQ(Probe(window).MouseCaptured(), 1);
  EXPECT_EQ(window.FocusedPosition(), 1);
  // A mouse press gives focus without the keyboard focus cue, which Tab turns on in a later test.
  EXPECT_EQ(window.FocusCue(), 0);
  SendMessageA(handle, WM_LBUTTONUP, 0, Point(70, 65));

  EXPECT_TRUE(Log().Matches({
      {"OnFocus", "", id},
      {"button", "WM_LBUTTONDOWN", MK_LBUTTON},
      {"OnMouseDown", "", id},
      {"button", "WM_LBUTTONUP", 0},
      {"button", "MSG_CLICKED"},
      {"OnClick", "", id},
      {"OnMouseUp", "", id},
  }));
  // The release clears the toolkit's capture, the pressed position and the system capture. The
  // window keeps the keyboard focus.
  EXPECT_EQ(Probe(window).MouseCaptured(), 0);
  EXPECT_EQ(window.PressedPosition(), 0);
  EXPECT_NE(GetCapture(), handle);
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
  // Both cases end without a click. On an empty area the pressed control gets only the release. On
  // the second control, that control also receives OnMouseUp.
  const Case cases[] = {
      {"on an empty area", Point(280, 180), {{"first", "WM_LBUTTONUP", 0}}},
      {"on another control", Point(160, 60), {{"first", "WM_LBUTTONUP", 0}, {"OnMouseUp", "", secondId}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Begin();
    SendMessageA(handle, WM_LBUTTONDOWN, MK_LBUTTON, Point(60, 60));
    // These moves pass over the second control and then an empty area. Under capture they still go
    // to the first control, as the shared expected prefix shows.
    SendMessageA(handle, WM_MOUSEMOVE, MK_LBUTTON, Point(170, 60));  // over the second control
    SendMessageA(handle, WM_MOUSEMOVE, MK_LBUTTON, Point(290, 190));
    EXPECT_EQ(GetCapture(), handle) << "the capture is kept while the button is down";
    // Hover stays at position 1 while the button is down, even with the pointer over the second
    // control.
    EXPECT_EQ(Probe(window).HoveredPosition(), 1) << "hover does not change while captured";
    SendMessageA(handle, WM_LBUTTONUP, 0, c.release);
    std::vector<Expected> expected = {
        {"OnFocus", "", firstId},
        {"first", "WM_LBUTTONDOWN", MK_LBUTTON},
        {"OnMouseDown", "", firstId},
        {"first", "WM_MOUSEMOVE", MK_LBUTTON},
        {"first", "WM_MOUSEMOVE", MK_LBUTTON},
    };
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
  // The tooltip text and cursor are read when the pointer enters the link, as the log and the
  // cursor check below show.
  link.TestState().tooltipText = "打开";
  link.TestState().cursor = 32649;
  Begin();

  SendMessageA(handle, WM_MOUSEMOVE, 0, Point(60, 60));
  EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, MAKEINTRESOURCEA(32649)));
  // A second move inside the same control logs only the move: no new enter and no second tooltip.
  SendMessageA(handle, WM_MOUSEMOVE, 0, Point(61, 60));
  SendMessageA(handle, WM_MOUSEMOVE, 0, Point(160, 60));
  SendMessageA(handle, WM_MOUSEMOVE, 0, Point(280, 180));
  // Leaving a control paints it with PaintMouseLeft and then calls OnMouseLeave. The next
  // control's enter follows the leave.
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
  // Hovering a control turns on mouse tracking. The WM_MOUSELEAVE sent next is answered with a
  // paint only, then hover and tracking are both cleared.
  EXPECT_EQ(Probe(window).MouseTracking(), 1);
  Log().Clear();
  SendMessageA(handle, WM_MOUSELEAVE, 0, 0);
  EXPECT_TRUE(Log().Matches({{"plain", "WM_PAINT", tk::PaintMouseLeft}}));
  EXPECT_EQ(Probe(window).HoveredPosition(), 0);
  EXPECT_EQ(Probe(window).MouseTracking(), 0);
}

TEST_F(WindowInput, TabCyclesOverQualifyingControlsOnly) {
  tk::Ex_Window window;
  // Caption close button and icon come first in the array; Tab skips both.
  HWND handle = Open(window, {.captionButtons = tk::CaptionCloseBit | tk::CaptionIconBit, .fixedSize = 1});
  RecordingControl label("label"), b("b"), disabled("disabled"), d("d"), hidden("hidden");
  AddControl(handle, label, {RectF(10, 40, 30, 20), tk::KindLabel, 0});
  const int bId = AddControl(handle, b, {RectF(50, 40, 30, 20)});
  AddControl(handle, disabled, {RectF(90, 40, 30, 20)});
  const int dId = AddControl(handle, d, {RectF(130, 40, 30, 20), tk::KindEdit});
  // The fields after the kind make this control hidden, so it is skipped just like the label and
  // the disabled control.
  AddControl(handle, hidden, {RectF(170, 40, 30, 20), tk::KindPushButton, 1, 0});
  disabled.TestState().disabled = 1;
  ASSERT_EQ(tk::FindControlPosition(window.WindowIndex(), bId), 4);
  Begin();

  // Tab is handled on key up. Three presses go b, then d, then wrap to b, with a focus-lost paint
  // and OnBlur on each one left.
  for (int i = 0; i < 3; ++i) SendMessageA(handle, WM_KEYUP, VK_TAB, 0);
  EXPECT_TRUE(Log().Matches({
      {"b", "WM_PAINT", tk::PaintNormal},
      {"OnFocus", "", bId},
      {"b", "WM_PAINT", tk::PaintFocusLost},
      {"OnBlur", "", bId},
      {"d", "WM_PAINT", tk::PaintNormal},
      {"OnFocus", "", dId},
      {"d", "WM_PAINT", tk::PaintFocusLost},
      {"OnBlur", "", dId},
      {"b", "WM_PAINT", tk::PaintNormal},
      {"OnFocus", "", bId},
  }));
  EXPECT_EQ(window.FocusedPosition(), 4);
  // Focus moved by the keyboard turns on the focus cue; the mouse press at the end turns it off
  // again.
  EXPECT_EQ(window.FocusCue(), 1);
  EXPECT_EQ(GetFocus(), handle);

  // Ctrl+Tab leaves the focus where it is.
  Log().Clear();
  {
    // With Ctrl held the Tab does nothing. The scope restores the keyboard state before the press
    // below.
    ControlKeyboardState control(true);
    SendMessageA(handle, WM_KEYUP, VK_TAB, 0);
  }
  EXPECT_TRUE(Log().Matches({}));
  EXPECT_EQ(window.FocusedPosition(), 4);

  // A mouse press ends the keyboard focus cue.
  SendMessageA(handle, WM_LBUTTONDOWN, MK_LBUTTON, Point(135, 45));
  SendMessageA(handle, WM_LBUTTONUP, 0, Point(135, 45));
  EXPECT_EQ(window.FocusCue(), 0);
}

TEST_F(WindowInput, TabWithoutAnyCandidateEndsAfterOneCycle) {
  tk::Ex_Window window;
  HWND handle = Open(window);
  RecordingControl label("label");
  AddControl(handle, label, {RectF(10, 40, 30, 20), tk::KindLabel, 0});
  // Only a label is present, so Tab finds no candidate. It stops after one pass, with no focus and
  // no log.
  SendMessageA(handle, WM_KEYUP, VK_TAB, 0);
  EXPECT_EQ(window.FocusedPosition(), 0);
  EXPECT_TRUE(Log().Matches({}));
}

TEST_F(WindowInput, AltAcceleratorsClickEnabledVisibleTargets) {
  tk::Ex_Window window;
  HWND handle = Open(window);
  RecordingControl go("go"), other("other");
  const int goId = AddControl(handle, go, {RectF(10, 40, 60, 20)});
  const int otherId = AddControl(handle, other, {RectF(100, 40, 60, 20)});
  // The accelerators differ only in case. The first case shows 'G' reaching go, whose accelerator
  // is 'g', so the match ignores case and takes the first usable control.
  window.SetAccelerator(goId, 'g');
  window.SetAccelerator(otherId, 'G');
  // Bit 29 of a WM_SYSKEYDOWN lParam is the Alt context flag, so the key is taken as pressed with
  // Alt.
  const LPARAM altDown = 1 << 29;

  struct Case {
    const char* name;
    int goDisabled;
    int otherVisible;
    WPARAM key;
    std::vector<Expected> expected;
  };
  const Case cases[] = {
      {"first match", 0, 1, 'G', {{"go", "MSG_CLICKED"}, {"OnClick", "", goId}, {"go", "WM_PAINT", -1}}},
      {"first disabled, second taken", 1, 1, 'G',
       {{"other", "MSG_CLICKED"}, {"OnClick", "", otherId}, {"other", "WM_PAINT", -1}}},
      {"disabled and hidden: nothing", 1, 0, 'G', {}},
      {"no accelerator for the key", 0, 1, 'H', {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    go.TestState().disabled = c.goDisabled;
    // Position 2 is the second control added. Its visible flag is set directly on the entry.
    tk::ControlEntryAt(window.WindowIndex(), 2)->visible = c.otherVisible;
    Begin();
    SendMessageA(handle, WM_SYSKEYDOWN, c.key, altDown);
    EXPECT_TRUE(Log().Matches(c.expected));
  }
}

TEST_F(WindowInput, EnterAndSpaceClickTheFocusedControl) {
  tk::Ex_Window window;
  HWND handle = Open(window);
  RecordingControl button("button");
  const int id = AddControl(handle, button, {RectF(10, 40, 60, 20)});
  // The key routine runs first. With NotHandled it lets Enter or Space click the focused control,
  // then the key goes on to that control.
  window.SetOnKeyDown(RecordKeyDown);
  ASSERT_EQ(window.FocusControl(id), 1);

  // Both keys give the same sequence: routine, click, a normal repaint, then the key itself.
  for (WPARAM key : {WPARAM{VK_RETURN}, WPARAM{VK_SPACE}}) {
    SCOPED_TRACE(key);
    Begin();
    SendMessageA(handle, WM_KEYDOWN, key, 0);
    EXPECT_TRUE(Log().Matches({
        {"OnKeyDown", std::to_string(id), static_cast<long long>(key)},
        {"button", "MSG_CLICKED"},
        {"OnClick", "", id},
        {"button", "WM_PAINT", tk::PaintNormal},
        {"button", "WM_KEYDOWN", static_cast<long long>(key)},
    }));
  }

  // Disabled: the key still reaches the control, nothing is clicked.
  button.TestState().disabled = 1;
  Begin();
  SendMessageA(handle, WM_KEYDOWN, VK_RETURN, 0);
  // A disabled control still receives the key, but no click or paint comes before it.
  EXPECT_TRUE(Log().Matches({{"OnKeyDown", std::to_string(id), VK_RETURN}, {"button", "WM_KEYDOWN", VK_RETURN}}));

  // A key routine that handles the key ends it there.
  button.TestState().disabled = 0;
  // With the routine answering 0, the key stops there and the control never sees it.
  g_keyRoutineResult = 0;
  Begin();
  SendMessageA(handle, WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_TRUE(Log().Matches({{"OnKeyDown", std::to_string(id), VK_RETURN}}));
}

TEST_F(WindowInput, EditBoxesGetNavigationAndShortcutKeysAsMarkedCharacters) {
  tk::Ex_Window window;
  HWND handle = Open(window);
  RecordingControl edit("edit");
  // Only an edit control has keys turned into characters, as the cases below show.
  const int id = AddControl(handle, edit, {RectF(10, 40, 100, 20), tk::KindEdit});
  window.FocusControl(id);
  edit.Record(true, false);

  struct Case {
    WPARAM key;
    bool control;
    bool forwarded;
  };
  // Delete, Home, End, Left, Right and Ctrl+C or Ctrl+V get a WM_CHAR ahead of their WM_KEYDOWN.
  // Plain C and Return get only the WM_KEYDOWN.
  const Case cases[] = {{VK_DELETE, false, true}, {VK_HOME, false, true},  {VK_END, false, true},
                        {VK_LEFT, false, true},   {VK_RIGHT, false, true}, {'C', true, true},
                        {'V', true, true},        {'C', false, false},     {VK_RETURN, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    ControlKeyboardState state(c.control);
    Begin();
    // Reset each round so a lastLParam left from the previous key can't satisfy a check.
    edit.lastLParam = 0;
    SendMessageA(handle, WM_KEYDOWN, c.key, 7);
    std::vector<Expected> expected;
    if (c.forwarded) expected.push_back({"edit", "WM_CHAR", static_cast<long long>(c.key)});
    expected.push_back({"edit", "WM_KEYDOWN", static_cast<long long>(c.key)});
    EXPECT_TRUE(Log().Matches(expected));
  }
  // The forwarded character carries the marker in lParam.
  ControlKeyboardState state(false);
  edit.Record(false);
  SendMessageA(handle, WM_KEYDOWN, VK_DELETE, 7);
  // The forwarded WM_CHAR came first, so lastLParam holds the 7 of the WM_KEYDOWN that followed. A
  // bound handler has to be used to see the character's own lParam.
  EXPECT_EQ(edit.lastLParam, 7);  // the WM_KEYDOWN that followed
  edit.TestState().events.Bind(WM_CHAR, [](int, int, WPARAM, LPARAM lParam, int) {
    Log().Add("bound", "WM_CHAR", static_cast<long long>(lParam));
  });
  Begin();
  SendMessageA(handle, WM_KEYDOWN, VK_HOME, 7);
  // The forwarded character carries ForwardedKeyMarker instead of the 7 sent with the key.
  EXPECT_TRUE(Log().Matches({{"bound", "WM_CHAR", tk::ForwardedKeyMarker}}));
}

TEST_F(WindowInput, KeyUpAndCharacterGoThroughTheirRoutinesToTheFocusedControl) {
  tk::Ex_Window window;
  HWND handle = Open(window);
  RecordingControl edit("edit");
  const int id = AddControl(handle, edit, {RectF(10, 40, 100, 20), tk::KindEdit});
  window.SetOnKeyUp(RecordKeyUp);
  window.SetOnChar(RecordChar);

  // Without a focused control nothing happens.
  SendMessageA(handle, WM_CHAR, 'a', 0);
  SendMessageA(handle, WM_KEYUP, 'A', 0);
  EXPECT_TRUE(Log().Matches({}));

  window.FocusControl(id);
  Begin();
  SendMessageA(handle, WM_CHAR, 'a', 0);
  SendMessageA(handle, WM_KEYUP, 'A', 0);
  // Any result other than NotHandled stops the character at OnChar, so 'b' never reaches the edit.
  g_keyRoutineResult = 1;
  SendMessageA(handle, WM_CHAR, 'b', 0);
  EXPECT_TRUE(Log().Matches({
      {"OnChar", std::to_string(id), 'a'},
      {"edit", "WM_CHAR", 'a'},
      {"OnKeyUp", std::to_string(id), 'A'},
      {"edit", "WM_KEYUP", 'A'},
      {"OnChar", std::to_string(id), 'b'},
  }));
}

TEST_F(WindowInput, ActivationLeaveAndFocusLossRepaintTheFocusedControl) {
  tk::Ex_Window window;
  HWND handle = Open(window);
  RecordingControl button("button");
  const int id = AddControl(handle, button, {RectF(10, 40, 60, 20)});
  window.FocusControl(id);
  Begin();

  // Deactivation paints the focused control as focus-lost and calls OnBlur. Reactivation paints it
  // normally and calls OnFocus, and the focus stays at position 1.
  SendMessageA(handle, WM_ACTIVATE, WA_INACTIVE, 0);
  SendMessageA(handle, WM_ACTIVATE, WA_ACTIVE, 0);
  EXPECT_TRUE(Log().Matches({
      {"button", "WM_PAINT", tk::PaintFocusLost},
      {"OnBlur", "", id},
      {"button", "WM_PAINT", tk::PaintNormal},
      {"OnFocus", "", id},
  }));
  EXPECT_EQ(window.FocusedPosition(), 1);

  // Losing the keyboard focus while active: paint request 2, focus cleared, no routine.
  SetActiveWindow(handle);
  ASSERT_EQ(GetActiveWindow(), handle);
  Begin();
  // While the window is active, losing the keyboard focus repaints and clears the focus, but calls
  // no routine.
  SendMessageA(handle, WM_KILLFOCUS, 0, 0);
  EXPECT_TRUE(Log().Matches({{"button", "WM_PAINT", tk::PaintFocusLost}}));
  EXPECT_EQ(window.FocusedPosition(), 0);
}

TEST_F(WindowInput, FocusControlMovesTheFocusWithoutRoutines) {
  tk::Ex_Window window;
  HWND handle = Open(window);
  RecordingControl a("a"), b("b"), label("label"), off("off");
  const int aId = AddControl(handle, a, {RectF(10, 40, 30, 20)});
  const int bId = AddControl(handle, b, {RectF(50, 40, 30, 20)});
  const int labelId = AddControl(handle, label, {RectF(90, 40, 30, 20), tk::KindLabel, 0});
  const int offId = AddControl(handle, off, {RectF(130, 40, 30, 20)});
  off.TestState().disabled = 1;
  Begin();

  // FocusControl returns the position it focused: 1 for a, 2 for b. It returns 0 for a label, a
  // disabled control or an id that doesn't exist, and in every case it calls no routine.
  EXPECT_EQ(window.FocusControl(aId), 1);
  EXPECT_EQ(window.FocusControl(bId), 2);
  EXPECT_EQ(window.FocusControl(labelId), 0);
  EXPECT_EQ(window.FocusControl(offId), 0);
  EXPECT_EQ(window.FocusControl(77), 0);
  EXPECT_TRUE(Log().Matches({
      {"a", "WM_PAINT", tk::PaintNormal},
      {"a", "WM_PAINT", tk::PaintFocusLost},
      {"b", "WM_PAINT", tk::PaintNormal},
  }));
  EXPECT_EQ(window.FocusedPosition(), 2);
  // FocusControl also makes the focused control the hovered one. Later tests depend on this when
  // they expect an OnMouseLeave.
  EXPECT_EQ(Probe(window).HoveredPosition(), 2);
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

  // A press on a label starts the window drag and still reaches the label as an ordinary press.
  SendMessageA(handle, WM_LBUTTONDOWN, MK_LBUTTON, Point(20, 50));
  SendMessageA(handle, WM_LBUTTONUP, 0, Point(20, 50));
  // A press on an empty area first ends the label's hover, then only drags.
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

  // DragLock(1) returns 0 here. Once locked, neither the label press nor the empty-area press
  // starts a drag.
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
  g_letSystemCommandsThrough = true;

  // At y = 40 the double click counts only as a press, which drags; a toggle needs y inside the
  // band near the top.
  SendMessageA(handle, WM_LBUTTONDBLCLK, MK_LBUTTON, Point(100, 40));
  FlushMessages();
  EXPECT_FALSE(IsZoomed(handle)) << "below the 25-pixel band nothing happens";
  EXPECT_TRUE(Log().Matches({{"window", "WM_NCLBUTTONDOWN", HTCAPTION}}));

  Begin();
  // Near the top, three caption drags come before SC_MAXIMIZE. The first one belongs to the press
  // itself.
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
  // A second double click in the band restores the maximised window.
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
  SendMessageA(handle, WM_LBUTTONDBLCLK, MK_LBUTTON, Point(60, 60));
  // A double click on a control arrives first as a press and then as a double click, both marked
  // with DoubleClickMarker in wParam.
  EXPECT_TRUE(Log().Matches({
      {"OnFocus", "", id},
      {"button", "WM_LBUTTONDOWN", tk::DoubleClickMarker},
      {"button", "WM_LBUTTONDBLCLK", tk::DoubleClickMarker},
      {"OnDoubleClick", "", id},
  }));
}

// Stands in for TrackPopupMenu through the import hook. It logs the screen position and the menu
// handle, and returns FALSE, so no command is chosen.
BOOL WINAPI RecordMenu(HMENU menu, UINT, int x, int y, int, HWND, const RECT*) {
  Log().Add("TrackPopupMenu", std::to_string(x) + "," + std::to_string(y),
            reinterpret_cast<long long>(menu));
  return FALSE;
}

TEST_F(WindowInput, TheCaptionIconShowsTheSystemMenuOnLeftClickAndRightPress) {
  tk::Ex_Window window;
  // The caption flag 1 gives the window its caption icon at (13, 14), which is where the presses
  // below land.
  HWND handle = Open(window, {.captionButtons = 1, .fixedSize = 1});
  ImportHook menu("user32.dll", "TrackPopupMenu", reinterpret_cast<void*>(&RecordMenu));
  ASSERT_TRUE(menu.Installed());
  RECT frame{};
  GetWindowRect(handle, &frame);
  const auto systemMenu = reinterpret_cast<long long>(Probe(window).SystemMenu());
  ASSERT_NE(systemMenu, 0);
  // Next to the pointer: 5 right and 10 down of it.
  const std::string at = std::to_string(frame.left + 13 + 5) + "," + std::to_string(frame.top + 14 + 10);
  // Keeps only the TrackPopupMenu entries, so the checks ignore the routines the same presses
  // record.
  auto menus = [] {
    MessageLog shown;
    for (const LoggedEvent& e : Log().Events()) {
      if (e.who == "TrackPopupMenu") shown.Add(e.who, e.what, e.arg);
    }
    return shown;
  };

  SendMessageA(handle, WM_LBUTTONDOWN, MK_LBUTTON, Point(13, 14));
  EXPECT_TRUE(menus().Matches({})) << "not on the press";
  SendMessageA(handle, WM_LBUTTONUP, 0, Point(13, 14));
  EXPECT_TRUE(menus().Matches({{"TrackPopupMenu", at, systemMenu}}));
  Begin();
  // A right press opens the menu at once, while the left button needs its release.
  SendMessageA(handle, WM_RBUTTONDOWN, MK_RBUTTON, Point(13, 14));
  EXPECT_TRUE(menus().Matches({{"TrackPopupMenu", at, systemMenu}}));
  Begin();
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
    // Hit testing is half-open. A control at (10, 40) sized 30×20 covers x 10–39 and y 40–59, so
    // (40, 50) and (20, 60) miss it.
    EXPECT_EQ(tk::HitTest(window.WindowIndex(), Point(c.x, c.y)), c.position) << c.x << ", " << c.y;
  }
}

TEST_F(WindowInput, NoSizingBorderWhileAControlHoldsTheMouse) {
  tk::Ex_Window window;
  HWND handle = Open(window, {.captionButtons = 0, .fixedSize = 0});
  RecordingControl a("a");
  AddControl(handle, a, {RectF(10, 40, 30, 20)});
  // A point 3 pixels inside the bottom-right corner of the 300×200 window, which lies on the
  // sizing border.
  const LPARAM corner = Point(300 - 3, 200 - 3);
  EXPECT_EQ(window.HandleSizingBorder(handle, WM_MOUSEMOVE, corner), 1);
  SendMessageA(handle, WM_LBUTTONDOWN, MK_LBUTTON, Point(20, 50));
  ASSERT_EQ(Probe(window).MouseCaptured(), 1);
  // While a control holds the mouse the border is ignored, so the move goes to the pressed control
  // instead of starting a resize.
  EXPECT_EQ(window.HandleSizingBorder(handle, WM_MOUSEMOVE, corner), 0);
  Begin();
  SendMessageA(handle, WM_MOUSEMOVE, MK_LBUTTON, corner);
  EXPECT_TRUE(Log().Matches({{"a", "WM_MOUSEMOVE", MK_LBUTTON}})) << "the pressed control gets the move";
  SendMessageA(handle, WM_LBUTTONUP, 0, Point(20, 50));
  EXPECT_EQ(window.HandleSizingBorder(handle, WM_MOUSEMOVE, corner), 1);
}

TEST_F(WindowInput, RedrawControlsPaintsTheOneControlAskedFor) {
  tk::Ex_Window window;
  HWND handle = Open(window);
  RecordingControl a("a"), b("b");
  AddControl(handle, a, {RectF(10, 40, 30, 20)});
  const int bId = AddControl(handle, b, {RectF(50, 40, 30, 20)});
  Begin();
  // The second argument becomes the control's present flag. Redrawing every control passes 0, as
  // a.lastPresent shows.
  window.RedrawControls(bId, 1);
  EXPECT_TRUE(Log().Matches({{"b", "WM_PAINT", tk::PaintNormal}}));
  EXPECT_EQ(b.lastPresent, 1);
  Begin();
  window.RedrawControls();
  EXPECT_TRUE(Log().Matches({{"a", "WM_PAINT", tk::PaintNormal}, {"b", "WM_PAINT", tk::PaintNormal}}));
  EXPECT_EQ(a.lastPresent, 0);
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
  // WM_MOUSEWHEEL carries screen coordinates, so the point is shifted by the frame. (70, 70) falls
  // inside the button's 50–130 by 50–80 area.
  SendMessageA(handle, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), MAKELPARAM(frame.left + 70, frame.top + 70));
  EXPECT_TRUE(Log().Matches({
      {"button", "WM_RBUTTONDOWN", MK_RBUTTON},
      {"OnRightDown", "", id},
      {"button", "WM_RBUTTONUP", 0},
      {"OnRightUp", "", id},
      {"button", "WM_MOUSEWHEEL", MAKEWPARAM(0, WHEEL_DELTA)},
  }));
  EXPECT_EQ(button.lastPresent, 0) << "the wheel is delivered with present 0";
}

TEST_F(WindowInput, ControlTimersReachOnlyTheControlThatStartedThemUnlessTheWindowIsBusy) {
  tk::Ex_Window window;
  HWND handle = Open(window);
  RecordingControl a("a"), b("b");
  AddControl(handle, a, {RectF(10, 40, 30, 20)});
  AddControl(handle, b, {RectF(50, 40, 30, 20)});
  const int index = window.WindowIndex();
  const UINT_PTR timerOfB = tk::StartControlTimer(b, 60000);
  // A control's timer id is the window index plus 65536 times the control's position. b at
  // position 2 gives index + 131072.
  EXPECT_EQ(timerOfB, static_cast<UINT_PTR>(index + 65536 * 2)) << "window index + 65536 x position";
  SendMessageA(handle, WM_TIMER, timerOfB, 0);
  // Position 1 started no timer and position 3 doesn't exist, so neither id reaches a control.
  SendMessageA(handle, WM_TIMER, static_cast<UINT_PTR>(index + 65536 * 1), 0);  // a started none
  SendMessageA(handle, WM_TIMER, static_cast<UINT_PTR>(index + 65536 * 3), 0);  // no position 3
  EXPECT_TRUE(Log().Matches({{"b", "WM_TIMER", static_cast<long long>(timerOfB)}}));

  // During a fade-in nothing reaches the controls.
  window.Redraw({}, std::nullopt, true);
  KillTimer(handle, tk::FadeInTimerId);
  Begin();
  SendMessageA(handle, WM_TIMER, timerOfB, 0);
  EXPECT_TRUE(Log().Matches({}));
  // Finishes the fade so the shared window leaves this test in its normal state.
  FinishFadeIn(handle, window);
}

TEST_F(WindowInput, SizingEdgeCoversTheWholeBorderTable) {
  struct Case {
    int x, y, edge, cursor;
  };
  const int W = 200, H = 100;
  // Examples from the table on a 200×100 window: (9, 7) is a top-left corner, (10, 0) the top edge
  // and (191, 0) the top-right corner. (8, 50) and (190, 50) are in no edge.
  const Case cases[] = {
      {0, 0, WMSZ_TOPLEFT, 32642},     {9, 7, WMSZ_TOPLEFT, 32642},      {10, 0, WMSZ_TOP, 32645},
      {190, 7, WMSZ_TOP, 32645},       {191, 0, WMSZ_TOPRIGHT, 32643},   {199, 7, WMSZ_TOPRIGHT, 32643},
      {0, 8, WMSZ_LEFT, 32644},        {7, 50, WMSZ_LEFT, 32644},        {8, 50, 0, 0},
      {190, 50, 0, 0},                 {191, 50, WMSZ_RIGHT, 32644},     {199, 90, WMSZ_RIGHT, 32644},
      {9, 91, WMSZ_BOTTOMLEFT, 32643}, {10, 91, WMSZ_BOTTOM, 32645},     {100, 99, WMSZ_BOTTOM, 32645},
      {191, 91, WMSZ_BOTTOMRIGHT, 32642}, {W - 3, H - 3, WMSZ_BOTTOMRIGHT, 32642},
  };
  for (const Case& c : cases) {
    // The cursor is reset before each call. Where no edge is hit the reset cursor must still be
    // there, which shows SizingEdge changes the cursor only on an edge.
    SetCursor(LoadCursorA(nullptr, MAKEINTRESOURCEA(32512)));
    EXPECT_EQ(tk::SizingEdge(c.x, c.y, W, H), c.edge) << "at (" << c.x << ", " << c.y << ")";
    const int cursor = c.cursor != 0 ? c.cursor : 32512;
    EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, MAKEINTRESOURCEA(cursor))) << "at (" << c.x << ", " << c.y << ")";
  }
}

TEST_F(WindowInput, SizingBorderStartsSizingUnlessFixedOrMaximised) {
  tk::Ex_Window window;
  // The control is placed in the bottom-right corner, so the sizing border and the control overlap
  // at (197, 97).
  HWND handle = Open(window, {.captionButtons = 0, .fixedSize = 0}, 200, 100);  // sizeable
  RecordingControl corner("corner");
  const int id = AddControl(handle, corner, {RectF(150, 60, 50, 40)});
  // Hovers the corner control first, so the move onto the border has a hover to end.
  SendMessageA(handle, WM_MOUSEMOVE, 0, Point(160, 70));
  Begin();

  SendMessageA(handle, WM_MOUSEMOVE, 0, Point(197, 97));
  EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, MAKEINTRESOURCEA(32642)));
  SendMessageA(handle, WM_LBUTTONDOWN, MK_LBUTTON, Point(197, 97));
  // Moving onto the border repaints the hovered control, and so does the press. The press then
  // starts a bottom-right resize without taking the mouse.
  EXPECT_TRUE(Log().Matches({
      {"corner", "WM_PAINT", tk::PaintAfterSizingHover},
      {"corner", "WM_PAINT", tk::PaintAfterSizingHover},
      {"window", "WM_SYSCOMMAND", SC_SIZE | WMSZ_BOTTOMRIGHT},
  }));
  EXPECT_EQ(Probe(window).MouseCaptured(), 0);

  // Fixed size: the corner is an ordinary part of the control.
  window.Resizable(0);
  Begin();
  SendMessageA(handle, WM_LBUTTONDOWN, MK_LBUTTON, Point(197, 97));
  EXPECT_EQ(window.PressedPosition(), 1);
  SendMessageA(handle, WM_LBUTTONUP, 0, Point(197, 97));

  // Maximised: the top-left corner is an ordinary empty area, which drags.
  window.Resizable(1);
  ShowWindow(handle, SW_MAXIMIZE);
  ASSERT_TRUE(IsZoomed(handle));
  corner.Record(true, false);
  SendMessageA(handle, WM_MOUSEMOVE, 0, Point(160, 70));
  Begin();
  // A maximised window has no sizing border, so (3, 3) counts as an empty area that drags.
  SendMessageA(handle, WM_LBUTTONDOWN, MK_LBUTTON, Point(3, 3));
  EXPECT_TRUE(Log().Matches({{"OnMouseLeave", "", id}, {"window", "WM_NCLBUTTONDOWN", HTCAPTION}}));
  ShowWindow(handle, SW_RESTORE);
}

TEST_F(WindowInput, MinMaxInfoLimitsFollowWorkAreaAndCaptionButtons) {
  tk::Ex_Window window;
  HWND handle = Open(window, {.captionButtons = tk::CaptionCloseBit | tk::CaptionMinimiseBit, .fixedSize = 1});
  RECT work{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  MINMAXINFO info{};
  EXPECT_EQ(SendMessageA(handle, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info)), 0);
  // The maximised size is the work area, one pixel wider than its width.
  EXPECT_EQ(info.ptMaxSize.x, work.right - work.left + 1);
  EXPECT_EQ(info.ptMaxSize.y, work.bottom - work.top);
  EXPECT_EQ(info.ptMaxPosition.x, work.left);
  EXPECT_EQ(info.ptMaxPosition.y, work.top);
  // With close and minimise bits the smallest width is 28 * 2 + 11 + 40 = 107, and the smallest
  // height is 40.
  EXPECT_EQ(info.ptMinTrackSize.x, 28 * 2 + 11 + 40);
  EXPECT_EQ(info.ptMinTrackSize.y, 40);
}

TEST_F(WindowInput, ShowingWithTheStateBitParksTheWindowBelowTheScreen) {
  tk::Ex_Window window;
  HWND handle = Open(window);
  struct Case {
    UINT flags;
    bool moved;
  };
  // Only the state bit together with SWP_SHOWWINDOW and no SWP_NOMOVE moves the window. It then
  // goes to x = screen width − 200 and y = screen height, below the screen.
  const Case cases[] = {{0x8000 | SWP_SHOWWINDOW, true},
                        {0x8000 | SWP_SHOWWINDOW | SWP_NOMOVE, false},
                        {0x8000, false},
                        {SWP_SHOWWINDOW, false}};
  for (const Case& c : cases) {
    WINDOWPOS pos{handle, nullptr, 10, 20, 200, 100, c.flags};
    const LRESULT result = SendMessageA(handle, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
    if (c.moved) {
      EXPECT_EQ(result, 0);
      EXPECT_EQ(pos.x, GetSystemMetrics(SM_CXSCREEN) - 200) << std::hex << c.flags;
      EXPECT_EQ(pos.y, GetSystemMetrics(SM_CYSCREEN)) << std::hex << c.flags;
    } else {
      EXPECT_EQ(pos.x, 10) << std::hex << c.flags;
      EXPECT_EQ(pos.y, 20) << std::hex << c.flags;
    }
  }
}

TEST_F(WindowInput, FrameMessagesLeaveNoSystemFrame) {
  tk::Ex_Window window;
  HWND handle = Open(window);
  NCCALCSIZE_PARAMS params{};
  params.rgrc[0] = {0, 0, 300, 200};
  // Returning 1 with the rectangle unchanged leaves the whole window as client area.
  EXPECT_EQ(SendMessageA(handle, WM_NCCALCSIZE, 1, reinterpret_cast<LPARAM>(&params)), 1);
  EXPECT_EQ(params.rgrc[0].right, 300);
  // NCACTIVATE answers 1 for deactivation and 0 for activation.
  EXPECT_EQ(SendMessageA(handle, WM_NCACTIVATE, 0, 0), 1);
  EXPECT_EQ(SendMessageA(handle, WM_NCACTIVATE, 1, 0), 0);

  // A system-menu command chosen from the caption icon becomes WM_SYSCOMMAND.
  Begin();
  // A system-menu id arriving as WM_COMMAND is passed on as WM_SYSCOMMAND, which the window
  // recorder logs.
  SendMessageA(handle, WM_COMMAND, SC_MOVE, 0);
  EXPECT_TRUE(Log().Matches({{"window", "WM_SYSCOMMAND", SC_MOVE}}));
}

int g_destroyOnClick = 0;
// Logs the click, then destroys the window only while the flag is set, so the routine is harmless
// outside this test.
int DestroyOnClick(HWND window, int id, tk::DrawnControl*, int) {
  Log().Add("OnClick", "", id);
  if (g_destroyOnClick) DestroyWindow(window);
  return 0;
}

TEST_F(WindowInput, AClickRoutineMayDestroyTheWindow) {
  tk::Ex_Window window;
  // A window of its own instead of the shared one, because this test destroys it.
  HWND handle = Skin(window, 300, 200, {.captionButtons = 0, .fixedSize = 1});
  ShowWindow(handle, SW_SHOW);
  SetForegroundWindow(handle);
  SetFocus(handle);
  InstallRecorders(window);
  RecordingControl button("button");
  const int id = AddControl(handle, button, {RectF(50, 50, 80, 30)});
  window.SetOnClick(DestroyOnClick);
  g_destroyOnClick = 1;
  Begin();
  SendMessageA(handle, WM_LBUTTONDOWN, MK_LBUTTON, Point(60, 60));
  SendMessageA(handle, WM_LBUTTONUP, 0, Point(60, 60));
  g_destroyOnClick = 0;
  EXPECT_FALSE(IsWindow(handle));
  EXPECT_FALSE(window.IsAttached());
  // After the click, destroying the window deactivates it first. That blurs the focused control
  // before it gets WM_DESTROY.
  EXPECT_TRUE(Log().Matches({
      {"OnFocus", "", id},
      {"button", "WM_LBUTTONDOWN"},
      {"OnMouseDown", "", id},
      {"button", "WM_LBUTTONUP"},
      {"button", "MSG_CLICKED"},
      {"OnClick", "", id},
      {"button", "WM_PAINT", tk::PaintFocusLost},  // the active window is deactivated first
      {"OnBlur", "", id},
      {"button", "WM_DESTROY", 0},
  }));
}

// What the re-entrant routines below act on.
HWND g_windowToClose = nullptr;
int g_controlToRemove = 0;
int g_removeFrom = 0;

// std::exchange clears the global before DestroyWindow, so a nested call of this routine cannot
// destroy the same handle twice.
int CloseOtherWindowOnLeave(HWND, int id, tk::DrawnControl*, int) {
  Log().Add("OnMouseLeave", "", id);
  if (g_windowToClose != nullptr) DestroyWindow(std::exchange(g_windowToClose, nullptr));
  return 0;
}

TEST_F(WindowInput, HoverMovesOnWhenALeaveRoutineClosesAnEarlierWindow) {
  tk::Ex_Window earlier;
  HWND earlierHandle = Skin(earlier, 100, 60, {.captionButtons = 0});
  tk::Ex_Window window;
  HWND handle = Open(window);
  // The earlier window sits one index before this one. Destroying it inside the leave routine
  // shifts this window's index.
  ASSERT_EQ(window.WindowIndex(), earlier.WindowIndex() + 1);
  window.SetOnMouseLeave(CloseOtherWindowOnLeave);
  RecordingControl a("a"), b("b");
  const int aId = AddControl(handle, a, {RectF(10, 40, 30, 20)});
  const int bId = AddControl(handle, b, {RectF(50, 40, 30, 20)});
  a.Record(false);
  b.Record(false);
  SendMessageA(handle, WM_MOUSEMOVE, 0, Point(20, 50));
  Begin();

  g_windowToClose = earlierHandle;
  SendMessageA(handle, WM_MOUSEMOVE, 0, Point(60, 50));
  EXPECT_FALSE(IsWindow(earlierHandle));
  // The window is found again at its new index, so hover processing goes on against the right
  // entry.
  EXPECT_EQ(window.WindowIndex(), tk::FindWindowIndex(handle));
  EXPECT_TRUE(Log().Matches({{"OnMouseLeave", "", aId}, {"OnMouseEnter", "", bId}}));
  // b is still at position 2 and is hovered, even though a window was removed while its leave
  // routine ran.
  EXPECT_EQ(Probe(window).HoveredPosition(), 2);
}

int RemoveControlOnBlur(HWND, int id, tk::DrawnControl*, int) {
  Log().Add("OnBlur", "", id);
  // Removes the control while OnBlur runs, which shifts later controls down one position in the
  // middle of the press.
  if (g_controlToRemove != 0) tk::RemoveControl(g_removeFrom, std::exchange(g_controlToRemove, 0));
  return 0;
}

// Bound to a control's WM_LBUTTONUP, so the removal happens inside the release itself.
void RemoveControlOnRelease(int windowIndex, int, WPARAM, LPARAM, int) {
  if (g_controlToRemove != 0) tk::RemoveControl(windowIndex, std::exchange(g_controlToRemove, 0));
}

TEST_F(WindowInput, PressAndClickFollowTheControlWhenRoutinesRemoveAnEarlierOne) {
  tk::Ex_Window window;
  HWND handle = Open(window);
  window.SetOnBlur(RemoveControlOnBlur);
  RecordingControl a("a"), b("b"), c("c");
  const int aId = AddControl(handle, a, {RectF(10, 40, 30, 20)});
  const int bId = AddControl(handle, b, {RectF(50, 40, 30, 20)});
  const int cId = AddControl(handle, c, {RectF(90, 40, 30, 20)});
  a.Record(false);
  b.Record(false);
  c.Record(false);
  g_removeFrom = window.WindowIndex();

  // Blurring the focused first control removes it: the focus goes to the
  // pressed one, one place down, and the press goes on to its click.
  window.FocusControl(aId);
  Begin();
  g_controlToRemove = aId;
  SendMessageA(handle, WM_LBUTTONDOWN, MK_LBUTTON, Point(100, 50));
  // With a removed, c moves from position 3 to 2. The focus and the press both follow it to the
  // new position.
  EXPECT_EQ(window.FocusedPosition(), tk::FindControlPosition(window.WindowIndex(), cId));
  EXPECT_EQ(window.PressedPosition(), window.FocusedPosition());
  SendMessageA(handle, WM_LBUTTONUP, 0, Point(100, 50));
  // The press leaves a's hover and blurs it. a is removed during OnBlur, and c still gets focus,
  // press, click and release.
  EXPECT_TRUE(Log().Matches({
      {"OnMouseLeave", "", aId},  // FocusControl made it the hovered control
      {"OnBlur", "", aId},
      {"OnFocus", "", cId},
      {"OnMouseDown", "", cId},
      {"OnClick", "", cId},
      {"OnMouseUp", "", cId},
  }));

  // The pressed control's own release handler removes an earlier control: the click is still its.
  c.TestState().events.Bind(WM_LBUTTONUP, RemoveControlOnRelease);
  // The press happens before Begin, so only the release's routines are checked.
  SendMessageA(handle, WM_LBUTTONDOWN, MK_LBUTTON, Point(100, 50));
  Begin();
  g_controlToRemove = bId;
  SendMessageA(handle, WM_LBUTTONUP, 0, Point(100, 50));
  // Removing b, which comes before c, during c's own release doesn't move the click off c.
  EXPECT_TRUE(Log().Matches({{"OnClick", "", cId}, {"OnMouseUp", "", cId}}));
}

// ---- Modal boxes opened from mouse routines ---------------------------------

BOOL CALLBACK FindMessageBox(HWND window, LPARAM found) {
  // 16 bytes are enough to hold and compare the class name; longer names are cut short and don't
  // match.
  char name[16] = {};
  GetClassNameA(window, name, sizeof(name));
  // Windows of any other class and hidden windows are skipped; returning FALSE stops the
  // enumeration at the first match.
  if (std::string(name) != "#32770" || !IsWindowVisible(window)) return TRUE;
  *reinterpret_cast<HWND*>(found) = window;
  return FALSE;
}

// Presses the box's OK button as soon as the box is up.
void CALLBACK AnswerMessageBox(HWND, UINT, UINT_PTR timer, DWORD) {
  // The timer fires every 20 ms. It goes on until the box exists, then kills itself and posts OK
  // once.
  HWND box = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), FindMessageBox, reinterpret_cast<LPARAM>(&box));
  if (box == nullptr) return;
  KillTimer(nullptr, timer);
  PostMessageA(box, WM_COMMAND, IDOK, 0);
}

int g_boxesToOpen = 0;
int g_boxesShown = 0;
// A real nested modal loop, as the converter's confirmation and outcome boxes.
void OpenBoxes(HWND window) {
  // Each box gets its own answering timer before it opens. g_boxesShown counts the boxes closed
  // with IDOK.
  for (; g_boxesToOpen > 0; --g_boxesToOpen) {
    SetTimer(nullptr, 0, 20, AnswerMessageBox);
    if (MessageBoxA(window, "box", "test", MB_OK) == IDOK) ++g_boxesShown;
  }
}
int BoxOnMouseDown(HWND window, int id, tk::DrawnControl*, int) {
  Log().Add("OnMouseDown", "", id);
  OpenBoxes(window);
  return 0;
}
int BoxOnClick(HWND window, int id, tk::DrawnControl*, int) {
  Log().Add("OnClick", "", id);
  OpenBoxes(window);
  return 0;
}

// The routines of one hover and one click, in the order they came.
std::vector<Expected> MouseRoutines() {
  // Filters the log down to the five mouse routines, keeping their original order.
  std::vector<Expected> routines;
  for (const LoggedEvent& e : Log().Events()) {
    for (const char* name : {"OnMouseLeave", "OnMouseEnter", "OnMouseDown", "OnClick", "OnMouseUp"}) {
      if (e.who == name) routines.push_back({e.who, e.what, e.arg});
    }
  }
  return routines;
}

::testing::AssertionResult SameRoutines(const std::vector<Expected>& expected) {
  MessageLog routines;
  // Turns each kept routine back into a log entry. All of them come from Log().Add with an
  // argument, so arg is present.
  for (const Expected& e : MouseRoutines()) routines.Add(e.who, e.what, *e.arg);
  return routines.Matches(expected);
}

TEST_F(WindowInput, AModalBoxFromAMouseRoutineLeavesHoverAndTheNextClickWorking) {
  struct Case {
    const char* routine;
    int boxes;
  } const cases[] = {{"OnMouseDown", 1}, {"OnClick", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.routine);
    tk::Ex_Window window;
    HWND handle = Open(window);
    if (std::string(c.routine) == "OnMouseDown") {
      window.SetOnMouseDown(BoxOnMouseDown);
    } else {
      window.SetOnClick(BoxOnClick);
    }
    RecordingControl a("a"), b("b");
    const int aId = AddControl(handle, a, {RectF(10, 40, 30, 20)});
    const int bId = AddControl(handle, b, {RectF(50, 40, 30, 20)});
    a.Record(false);
    b.Record(false);

    SendMessageA(handle, WM_MOUSEMOVE, 0, Point(20, 50));
    g_boxesToOpen = c.boxes;
    g_boxesShown = 0;
    SendMessageA(handle, WM_LBUTTONDOWN, MK_LBUTTON, Point(20, 50));
    // A box opened on the press took the button's release with it.
    if (c.boxes == 2) SendMessageA(handle, WM_LBUTTONUP, 0, Point(20, 50));
    ASSERT_EQ(g_boxesShown, c.boxes);
    // After the modal loops the toolkit's capture, the pressed control and the system capture must
    // all be cleared.
    EXPECT_EQ(Probe(window).MouseCaptured(), 0);
    EXPECT_EQ(window.PressedPosition(), 0);
    EXPECT_NE(GetCapture(), handle);

    Begin();
    SendMessageA(handle, WM_MOUSEMOVE, 0, Point(60, 50));
    SendMessageA(handle, WM_LBUTTONDOWN, MK_LBUTTON, Point(60, 50));
    SendMessageA(handle, WM_LBUTTONUP, 0, Point(60, 50));
    EXPECT_TRUE(SameRoutines({
        {"OnMouseLeave", "", aId},
        {"OnMouseEnter", "", bId},
        {"OnMouseDown", "", bId},
        {"OnClick", "", bId},
        {"OnMouseUp", "", bId},
    }));
    // Closes the shared window's take-over, so the next case's Open starts fresh.
    window.Close();
  }
}

int g_killFocus = 0;
// Counts every WM_KILLFOCUS the child receives and leaves the rest to the default procedure.
LRESULT CALLBACK CountKillFocus(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_KILLFOCUS) ++g_killFocus;
  return DefWindowProcA(window, message, wParam, lParam);
}

TEST_F(WindowInput, AClickTellsThePreviousFocusOwnerOnce) {
  tk::Ex_Window window;
  HWND handle = Open(window);
  RecordingControl a("a");
  AddControl(handle, a, {RectF(10, 40, 30, 20)});
  a.Record(false);
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = CountKillFocus;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.lpszClassName = "TvKillFocusCounter";
  RegisterClassA(&windowClass);
  // A real child window takes the keyboard focus, so the click has a previous owner to tell.
  HWND child = CreateWindowExA(0, windowClass.lpszClassName, "", WS_CHILD | WS_VISIBLE, 200, 150, 10, 10, handle,
                               nullptr, GetModuleHandleA(nullptr), nullptr);
  SetFocus(child);
  ASSERT_EQ(GetFocus(), child);
  g_killFocus = 0;

  SendMessageA(handle, WM_LBUTTONDOWN, MK_LBUTTON, Point(20, 50));
  SendMessageA(handle, WM_LBUTTONUP, 0, Point(20, 50));
  EXPECT_EQ(GetFocus(), handle);
  // The press and release together must send exactly one WM_KILLFOCUS to the child.
  EXPECT_EQ(g_killFocus, 1);
  DestroyWindow(child);
}

}  // namespace
}  // namespace tvtest
