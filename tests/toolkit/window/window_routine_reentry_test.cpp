// Window procedure and input routing when a routine re-enters: a click
// routine destroys the window, a leave routine closes an earlier window,
// routines remove controls, mouse routines open modal boxes; and the focus
// owner before a click is told once.
#include <utility>

#include "window_input_fixture.h"

namespace tvtest {
namespace {

using tk::RectF;

int DestroyOnClick(HWND window, int id, tk::DrawnControl*, int) {
  Log().Add("OnClick", "", id);
  // The window is destroyed from inside the click routine, while the window procedure is still
  // handling the WM_LBUTTONUP; the script flag keeps the routine harmless whenever a test has not
  // asked for it.
  if (WindowInput::Scripted().destroyOnClick) DestroyWindow(window);
  return 0;
}

TEST_F(WindowInput, AClickRoutineMayDestroyTheWindow) {
  tk::Ex_Window window;
  HWND handle = Skin(window, 300, 200, {.captionButtons = 0, .fixedSize = 1});
  ShowWindow(handle, SW_SHOW);
  SetForegroundWindow(handle);
  SetFocus(handle);
  InstallRecorders(window);
  RecordingControl button("button");
  const int id = AddControl(handle, button, {RectF(50, 50, 80, 30)});
  window.SetOnClick(DestroyOnClick);
  // The flag is set only around the press and release, so nothing else that shares the script
  // destroys a window.
  script.destroyOnClick = true;
  Begin();
  SendMessageA(handle, WM_LBUTTONDOWN, MK_LBUTTON, Point(60, 60));
  SendMessageA(handle, WM_LBUTTONUP, 0, Point(60, 60));
  script.destroyOnClick = false;
  EXPECT_FALSE(IsWindow(handle));
  EXPECT_FALSE(window.IsAttached());
  // No OnMouseUp follows OnClick: once the click routine destroyed the window, no routine for that
  // control runs after the blur and WM_DESTROY.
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

int CloseOtherWindowOnLeave(HWND, int id, tk::DrawnControl*, int) {
  Log().Add("OnMouseLeave", "", id);
  HWND& toClose = WindowInput::Scripted().windowToClose;
  // std::exchange clears the scripted handle before DestroyWindow runs, so a leave routine that
  // re-enters during the destruction finds nullptr and closes nothing a second time.
  if (toClose != nullptr) DestroyWindow(std::exchange(toClose, nullptr));
  return 0;
}

TEST_F(WindowInput, HoverMovesOnWhenALeaveRoutineClosesAnEarlierWindow) {
  tk::Ex_Window earlier;
  HWND earlierHandle = Skin(earlier, 100, 60, {.captionButtons = 0});
  tk::Ex_Window window;
  HWND handle = Open(window);
  // The earlier window must sit in the slot right before this one, so closing it shifts the entry
  // that this window's index points at.
  ASSERT_EQ(window.WindowIndex(), earlier.WindowIndex() + 1);
  window.SetOnMouseLeave(CloseOtherWindowOnLeave);
  RecordingControl a("a"), b("b");
  const int aId = AddControl(handle, a, {RectF(10, 40, 30, 20)});
  const int bId = AddControl(handle, b, {RectF(50, 40, 30, 20)});
  // With recording off, the controls' own messages stay out of the log and only the window's
  // routines are matched.
  a.Record(false);
  b.Record(false);
  // This first move makes a the hovered control before Begin, so the log starts with the move from
  // a to b.
  SendMessageA(handle, WM_MOUSEMOVE, 0, Point(20, 50));
  Begin();

  script.windowToClose = earlierHandle;
  SendMessageA(handle, WM_MOUSEMOVE, 0, Point(60, 50));
  EXPECT_FALSE(IsWindow(earlierHandle));
  // After the earlier window is gone, the index this window holds must still find its own entry.
  EXPECT_EQ(window.WindowIndex(), tk::FindWindowIndex(handle));
  EXPECT_TRUE(Log().Matches({{"OnMouseLeave", "", aId}, {"OnMouseEnter", "", bId}}));
  // b, the second control added, is still the hovered one at position 2 after the leave routine
  // closed the other window.
  EXPECT_EQ(Probe(window).HoveredPosition(), 2);
}

int RemoveControlOnBlur(HWND, int id, tk::DrawnControl*, int) {
  Log().Add("OnBlur", "", id);
  WindowInput::Script& script = WindowInput::Scripted();
  // Clearing controlToRemove before the removal means a blur that fires again during RemoveControl
  // removes nothing more.
  if (script.controlToRemove != 0) tk::RemoveControl(script.removeFrom, std::exchange(script.controlToRemove, 0));
  return 0;
}

// Bound as a control's own event handler, it receives the window index first and removes the
// scripted control once.
void RemoveControlOnRelease(int windowIndex, int, WPARAM, LPARAM, int) {
  int& toRemove = WindowInput::Scripted().controlToRemove;
  if (toRemove != 0) tk::RemoveControl(windowIndex, std::exchange(toRemove, 0));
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
  // The blur routine gets no window index of its own, so it removes from the window index stored
  // here.
  script.removeFrom = window.WindowIndex();

  // Blurring the focused first control removes it: the focus goes to the
  // pressed one, one place down, and the press goes on to its click.
  window.FocusControl(aId);
  Begin();
  script.controlToRemove = aId;
  SendMessageA(handle, WM_LBUTTONDOWN, MK_LBUTTON, Point(100, 50));
  // c was added third; removing a moves it to second place, and the focused position must have
  // moved with it, not stayed at third.
  EXPECT_EQ(window.FocusedPosition(), tk::FindControlPosition(window.WindowIndex(), cId));
  EXPECT_EQ(window.PressedPosition(), window.FocusedPosition());
  SendMessageA(handle, WM_LBUTTONUP, 0, Point(100, 50));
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
  // The press is sent before Begin, so its routines stay out of the log and only the release's
  // routines are matched.
  SendMessageA(handle, WM_LBUTTONDOWN, MK_LBUTTON, Point(100, 50));
  Begin();
  script.controlToRemove = bId;
  SendMessageA(handle, WM_LBUTTONUP, 0, Point(100, 50));
  EXPECT_TRUE(Log().Matches({{"OnClick", "", cId}, {"OnMouseUp", "", cId}}));
}

// ---- Modal boxes opened from mouse routines ---------------------------------

BOOL CALLBACK FindMessageBox(HWND window, LPARAM found) {
  char name[16] = {};
  GetClassNameA(window, name, sizeof(name));
  // "#32770" is the system dialog class that MessageBoxA uses; hidden dialogs are skipped, and
  // returning FALSE ends the enumeration at the first visible one.
  if (std::string(name) != "#32770" || !IsWindowVisible(window)) return TRUE;
  *reinterpret_cast<HWND*>(found) = window;
  return FALSE;
}

// Presses the box's OK button as soon as the box is up.
void CALLBACK AnswerMessageBox(HWND, UINT, UINT_PTR timer, DWORD) {
  HWND box = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), FindMessageBox, reinterpret_cast<LPARAM>(&box));
  // If the box is not up yet, the timer stays alive and tries again on its next tick inside the
  // box's modal loop.
  if (box == nullptr) return;
  // The timer is killed before answering, so it cannot press OK on the next box; each box in
  // OpenBoxes starts a timer of its own.
  KillTimer(nullptr, timer);
  PostMessageA(box, WM_COMMAND, IDOK, 0);
}

// A real nested modal loop, as the converter's confirmation and outcome boxes.
void OpenBoxes(HWND window) {
  // The count lives in the shared script and drops by one per box; boxesShown rises only when the
  // box returned IDOK, so a box closed any other way fails the test's count.
  for (WindowInput::Script& script = WindowInput::Scripted(); script.boxesToOpen > 0; --script.boxesToOpen) {
    SetTimer(nullptr, 0, 20, AnswerMessageBox);
    if (MessageBoxA(window, "box", "test", MB_OK) == IDOK) ++script.boxesShown;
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
  std::vector<Expected> routines;
  // Only the five mouse routines are kept, in log order; OnFocus and OnBlur of the second click
  // are dropped.
  for (const LoggedEvent& e : Log().Events()) {
    for (const char* name : {"OnMouseLeave", "OnMouseEnter", "OnMouseDown", "OnClick", "OnMouseUp"}) {
      if (e.who == name) routines.push_back({e.who, e.what, e.arg});
    }
  }
  return routines;
}

::testing::AssertionResult SameRoutines(const std::vector<Expected>& expected) {
  MessageLog routines;
  // Rebuilding a log from the filtered entries lets Matches compare only the mouse routines.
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

    // This move hovers a before the press, so the later move to b must report a leave for a.
    SendMessageA(handle, WM_MOUSEMOVE, 0, Point(20, 50));
    script.boxesToOpen = c.boxes;
    script.boxesShown = 0;
    SendMessageA(handle, WM_LBUTTONDOWN, MK_LBUTTON, Point(20, 50));
    // A box opened on the press took the button's release with it.
    if (c.boxes == 2) SendMessageA(handle, WM_LBUTTONUP, 0, Point(20, 50));
    ASSERT_EQ(script.boxesShown, c.boxes);
    // After the modal loop the window must hold neither its own capture nor a pressed control, or
    // the next press would be routed to the old one.
    EXPECT_EQ(Probe(window).MouseCaptured(), 0);
    EXPECT_EQ(window.PressedPosition(), 0);
    EXPECT_NE(GetCapture(), handle);

    // Begin here leaves only the second hover and click in the log.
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
    window.Close();
  }
}

LRESULT CALLBACK CountKillFocus(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Each WM_KILLFOCUS the child receives is counted, and every message then goes to
  // DefWindowProcA.
  if (message == WM_KILLFOCUS) ++WindowInput::Scripted().killFocus;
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
  // The child lies at (200, 150), outside control a, so the click at (20, 50) lands on a and takes
  // the focus away from the child.
  HWND child = CreateWindowExA(0, windowClass.lpszClassName, "", WS_CHILD | WS_VISIBLE, 200, 150, 10, 10, handle,
                               nullptr, GetModuleHandleA(nullptr), nullptr);
  SetFocus(child);
  ASSERT_EQ(GetFocus(), child);
  // The count is reset after the child took the focus, so only the click's notifications are
  // counted.
  script.killFocus = 0;

  SendMessageA(handle, WM_LBUTTONDOWN, MK_LBUTTON, Point(20, 50));
  SendMessageA(handle, WM_LBUTTONUP, 0, Point(20, 50));
  EXPECT_EQ(GetFocus(), handle);
  // Exactly one WM_KILLFOCUS shows that the press and the release together told the previous focus
  // owner once, not once each.
  EXPECT_EQ(script.killFocus, 1);
  DestroyWindow(child);
}

}  // namespace
}  // namespace tvtest
