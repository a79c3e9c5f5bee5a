// Window procedure and input routing, the keyboard and the focus: Tab,
// accelerators, Enter and Space, keys for edit boxes, the key routines,
// activation and focus changes.
#include <initializer_list>
#include <string>
#include <utility>

#include "tests/support/input.h"
#include "window_input_fixture.h"

namespace tvtest {
namespace {

using tk::RectF;

TEST_F(WindowInput, TabCyclesOverQualifyingControlsOnly) {
  tk::Ex_Window window;
  // Caption close button and icon come first in the array; Tab skips both.
  HWND handle = Open(window, {.captionButtons = tk::CaptionCloseBit | tk::CaptionIconBit, .fixedSize = 1});
  RecordingControl label("label"), b("b"), disabled("disabled"), d("d"), hidden("hidden");
  AddControl(handle, label, {RectF(10, 40, 30, 20), tk::KindLabel, 0});
  const int bId = AddControl(handle, b, {RectF(50, 40, 30, 20)});
  AddControl(handle, disabled, {RectF(90, 40, 30, 20)});
  const int dId = AddControl(handle, d, {RectF(130, 40, 30, 20), tk::KindEdit});
  AddControl(handle, hidden, {RectF(170, 40, 30, 20), tk::KindPushButton, 1, 0});
  disabled.TestState().disabled = 1;
  ASSERT_EQ(tk::FindControlPosition(window.WindowIndex(), bId), 4);
  Begin();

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
  EXPECT_EQ(window.FocusCue(), 1);
  EXPECT_EQ(GetFocus(), handle);

  // Ctrl+Tab leaves the focus where it is.
  Log().Clear();
  {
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
  SendMessageA(handle, WM_KEYUP, VK_TAB, 0);
  EXPECT_EQ(window.FocusedPosition(), 0);
  EXPECT_TRUE(Log().Matches({}));
}

// A real child window inside a skinned window: an edit box that takes Tab.
HWND RealEdit(HWND parent, int left, int top) {
  return CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, left, top, 50, 20, parent, nullptr,
                         GetModuleHandleA(nullptr), nullptr);
}

// Presses Tab (Shift+Tab) as a user does, through the system's input queue,
// and lets every loop take what it made.
void PressTab(bool shift) {
  SendKey(VK_TAB, shift);
  WaitUntil(QueueEmptied);
}

// Where the keyboard focus is: the real edit box, a drawn control by name,
// the window itself or somewhere else.
std::string FocusOf(tk::Ex_Window& window, HWND edit,
                    std::initializer_list<std::pair<const char*, const RecordingControl*>> drawn) {
  const HWND focus = GetFocus();
  if (focus == edit) return "edit";
  if (focus == nullptr || tk::FindWindowIndex(focus) != window.WindowIndex()) return "elsewhere";
  for (const auto& [name, control] : drawn) {
    if (window.FocusedPosition() != 0 && window.FocusedPosition() == control->Ref().Position()) return name;
  }
  return "the window";
}

// Tab and Shift+Tab go round drawn controls and a real child window in
// reading order, with real keys: the child's Tab comes back to the skinned
// window, which moves the focus on. The first wrong stop ends the test.
TEST_F(WindowInput, TabAndShiftTabGoThroughARealChildWindowInReadingOrder) {
  tk::Ex_Window window;
  HWND handle = Open(window);
  RecordingControl left("left"), right("right");
  AddControl(handle, left, {RectF(10, 40, 30, 20)});
  AddControl(handle, right, {RectF(130, 40, 30, 20)});
  const HWND edit = RealEdit(handle, 60, 40);
  ASSERT_NE(edit, nullptr);
  Begin();
  const struct {
    bool shift;
    const char* focus;
  } steps[] = {{false, "left"}, {false, "edit"}, {false, "right"}, {false, "left"},
               {true, "right"}, {true, "edit"},  {true, "left"},   {true, "right"}};
  int step = 0;
  for (const auto& s : steps) {
    PressTab(s.shift);
    ++step;
    ASSERT_EQ(FocusOf(window, edit, {{"left", &left}, {"right", &right}}), s.focus)
        << "after " << (s.shift ? "Shift+Tab" : "Tab") << " number " << step;
  }
  DestroyWindow(edit);
}

// A control's WM_DESTROY handler closing its own window object while that
// window is destroyed: the window is undone once, and another skinned
// window still gets Tab back from its real child.
class ClosesItsWindowWhenDestroyed : public RecordingControl {
 public:
  ClosesItsWindowWhenDestroyed(tk::Ex_Window& window) : RecordingControl("closer"), window_(window) {}
  LRESULT OnEvent(HWND handle, UINT message, WPARAM wParam, LPARAM lParam, int windowIndex, int position,
                  int present) override {
    const LRESULT answer = RecordingControl::OnEvent(handle, message, wParam, lParam, windowIndex, position, present);
    if (message == WM_DESTROY) window_.Close();
    return answer;
  }

 private:
  tk::Ex_Window& window_;
};

TEST_F(WindowInput, ANestedCloseOfAnotherWindowLeavesTabWorkingInThisOne) {
  tk::Ex_Window window;
  HWND handle = Open(window);
  RecordingControl right("right");
  AddControl(handle, right, {RectF(130, 40, 30, 20)});
  const HWND edit = RealEdit(handle, 60, 40);
  ASSERT_NE(edit, nullptr);

  tk::Ex_Window other;
  const HWND otherHandle = MakeTopLevel(200, 100);
  other.Create(otherHandle, {.captionButtons = 0, .fixedSize = 1});
  ClosesItsWindowWhenDestroyed closer(other);
  AddControl(otherHandle, closer, {RectF(10, 10, 20, 20)});
  DestroyWindow(otherHandle);
  EXPECT_EQ(closer.destroyed, 1);
  EXPECT_FALSE(other.IsAttached());

  SetFocus(edit);
  Begin();
  PressTab(false);
  EXPECT_EQ(FocusOf(window, edit, {{"right", &right}}), "right") << "Tab stayed in the real child";
  DestroyWindow(edit);
}

TEST_F(WindowInput, AltAcceleratorsClickEnabledVisibleTargets) {
  tk::Ex_Window window;
  HWND handle = Open(window);
  RecordingControl go("go"), other("other");
  const int goId = AddControl(handle, go, {RectF(10, 40, 60, 20)});
  const int otherId = AddControl(handle, other, {RectF(100, 40, 60, 20)});
  window.SetAccelerator(goId, 'g');
  window.SetAccelerator(otherId, 'G');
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
  window.SetOnKeyDown(RecordKeyDown);
  ASSERT_EQ(window.FocusControl(id), 1);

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
  EXPECT_TRUE(Log().Matches({{"OnKeyDown", std::to_string(id), VK_RETURN}, {"button", "WM_KEYDOWN", VK_RETURN}}));

  // A key routine that handles the key ends it there.
  button.TestState().disabled = 0;
  script.keyRoutineResult = 0;
  Begin();
  SendMessageA(handle, WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_TRUE(Log().Matches({{"OnKeyDown", std::to_string(id), VK_RETURN}}));
}

TEST_F(WindowInput, EditBoxesGetNavigationAndShortcutKeysAsMarkedCharacters) {
  tk::Ex_Window window;
  HWND handle = Open(window);
  RecordingControl edit("edit");
  const int id = AddControl(handle, edit, {RectF(10, 40, 100, 20), tk::KindEdit});
  window.FocusControl(id);
  edit.Record(true, false);

  struct Case {
    WPARAM key;
    bool control;
    bool forwarded;
  };
  const Case cases[] = {{VK_DELETE, false, true}, {VK_HOME, false, true},  {VK_END, false, true},
                        {VK_LEFT, false, true},   {VK_RIGHT, false, true}, {'C', true, true},
                        {'V', true, true},        {'C', false, false},     {VK_RETURN, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    ControlKeyboardState state(c.control);
    Begin();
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
  EXPECT_EQ(edit.lastLParam, 7);  // the WM_KEYDOWN that followed
  edit.TestState().events.Bind(WM_CHAR, [](int, int, WPARAM, LPARAM lParam, int) {
    Log().Add("bound", "WM_CHAR", static_cast<long long>(lParam));
  });
  Begin();
  SendMessageA(handle, WM_KEYDOWN, VK_HOME, 7);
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
  script.keyRoutineResult = 1;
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

  SendMessageA(handle, WM_ACTIVATE, WA_INACTIVE, 0);
  SendMessageA(handle, WM_ACTIVATE, WA_ACTIVE, 0);
  EXPECT_TRUE(Log().Matches({
      {"button", "WM_PAINT", tk::PaintFocusLost},
      {"OnBlur", "", id},
      {"button", "WM_PAINT", tk::PaintNormal},
      {"OnFocus", "", id},
  }));
  EXPECT_EQ(window.FocusedPosition(), 1);

  // Losing the keyboard focus to another window (a box, a dialog, another
  // program) keeps the focused control, so the focus comes back to it; to a
  // real child window of this one it goes: paint request 2, focus cleared,
  // no routine.
  const HWND child = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 100, 40, 30, 20, handle, nullptr,
                                     nullptr, nullptr);
  const HWND other = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(child != nullptr && other != nullptr);
  Begin();
  SendMessageA(handle, WM_KILLFOCUS, reinterpret_cast<WPARAM>(other), 0);
  SendMessageA(handle, WM_KILLFOCUS, 0, 0);
  EXPECT_TRUE(Log().Matches({}));
  EXPECT_EQ(window.FocusedPosition(), 1);
  SendMessageA(handle, WM_KILLFOCUS, reinterpret_cast<WPARAM>(child), 0);
  EXPECT_TRUE(Log().Matches({{"button", "WM_PAINT", tk::PaintFocusLost}}));
  EXPECT_EQ(window.FocusedPosition(), 0);

  // A real child window that had the keyboard focus when the window went
  // inactive has it again when the window is active again.
  SetFocus(child);
  ASSERT_EQ(GetFocus(), child);
  SendMessageA(handle, WM_ACTIVATE, WA_INACTIVE, 0);
  SetFocus(handle);
  SendMessageA(handle, WM_ACTIVATE, WA_ACTIVE, 0);
  EXPECT_EQ(GetFocus(), child);
  DestroyWindow(other);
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
  EXPECT_EQ(Probe(window).HoveredPosition(), 2);
}

}  // namespace
}  // namespace tvtest
