// The one input gate: while a box or dialog holds the window, while it is
// disabled and while it is closing, no channel acts (mouse posted or sent,
// Enter, an accelerator, Tab, a screen reader's default action and focus
// request, a close request, input queued for a real child window), and a
// screen reader is told so with an error; once the state ends, each acts
// again.
#include <oleacc.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/msaa.h"
#include "tests/support/pump.h"
#include "toolkit/core/handles.h"
#include "toolkit/window/input_gate.h"
#include "toolkit/window/window_accessible.h"
#include "window_input_fixture.h"

namespace tvtest {
namespace {

tk::ComPtr<IAccessible> ClientObject(HWND window) {
  tk::ComPtr<IAccessible> object;
  AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), kIidAccessible,
                             reinterpret_cast<void**>(object.Put()));
  return object;
}

// Records close requests (kept from closing the shared window).
LRESULT RecordClose(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CLOSE) {
    Log().Add("window", "WM_CLOSE", 0);
    return 0;
  }
  return WindowInput::RecordWindowMessage(window, message, wParam, lParam);
}

// A real child window that records the presses it gets.
LRESULT CALLBACK RecordingChildProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_LBUTTONDOWN) Log().Add("child", "WM_LBUTTONDOWN", 0);
  return DefWindowProcA(window, message, wParam, lParam);
}

HWND MakeRecordingChild(HWND parent) {
  static const bool registered = [] {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = RecordingChildProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "TvGateChild";
    return RegisterClassA(&windowClass) != 0;
  }();
  (void)registered;
  return CreateWindowExA(0, "TvGateChild", "", WS_CHILD | WS_VISIBLE, 200, 40, 60, 20, parent, nullptr,
                         GetModuleHandleA(nullptr), nullptr);
}

// A state in which the window takes no input, entered and left by the test.
struct RefusingState {
  const char* name;
  std::function<void(HWND)> enter;
  std::function<void(HWND)> leave;
  bool refusesClose;  // a window that is closing already goes on closing
};

// One way input arrives, and what it does when it is taken.
struct Channel {
  const char* name;
  std::function<HRESULT(HWND)> act;  // what a screen reader hears back; S_OK for the others
  std::vector<Expected> taken;
};

class WindowInputGate : public WindowInput {
 protected:
  void SetUp() override {
    WindowInput::SetUp();
    handle_ = Open(window_);
    window_.SetOnMessage(RecordClose);
    buttonId_ = AddControl(handle_, button_, {tk::RectF(10, 40, 60, 20)});
    otherId_ = AddControl(handle_, other_, {tk::RectF(100, 40, 60, 20)});
    button_.Record(false);
    other_.Record(false);
    child_ = MakeRecordingChild(handle_);
    ASSERT_NE(child_, nullptr);
    window_.SetAccelerator(buttonId_, 'K');
  }
  void TearDown() override {
    if (IsWindow(child_)) DestroyWindow(child_);
    window_.Close();
    WindowInput::TearDown();
  }

  // Back to where every channel starts: the first button focused, the
  // window active and enabled, the log empty.
  void Reset() {
    window_.FocusControl(buttonId_);
    SetFocus(handle_);
    Begin();
  }

  tk::Ex_Window window_;
  HWND handle_ = nullptr;
  HWND child_ = nullptr;
  RecordingControl button_{"button"};
  RecordingControl other_{"other"};
  int buttonId_ = 0;
  int otherId_ = 0;
};

void PostClick(HWND window, int x, int y) {
  PostMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, Point(x, y));
  PostMessageA(window, WM_LBUTTONUP, 0, Point(x, y));
}

TEST_F(WindowInputGate, NoChannelActsWhileTheWindowIsHeldDisabledOrClosing) {
  std::unique_ptr<tk::ModalHold> hold;
  const RefusingState states[] = {
      {"held by a box", [&](HWND w) { hold = std::make_unique<tk::ModalHold>(w); }, [&](HWND) { hold.reset(); }, true},
      {"disabled", [](HWND w) { EnableWindow(w, FALSE); }, [](HWND w) { EnableWindow(w, TRUE); }, true},
      {"closing", [](HWND w) { tk::MarkClosing(w); }, [](HWND w) { tk::UnmarkClosing(w); }, false},
  };
  const std::string button = std::to_string(buttonId_);
  const std::string other = std::to_string(otherId_);
  const auto clicked = std::vector<Expected>{{"OnClick", "", buttonId_}};
  const auto focusMoved = std::vector<Expected>{{"OnBlur", "", buttonId_}, {"OnFocus", "", otherId_}};
  const Channel channels[] = {
      {"posted mouse click",
       [](HWND w) {
         PostClick(w, 40, 50);
         return S_OK;
       },
       {{"OnFocus", "", buttonId_}, {"OnMouseDown", "", buttonId_}, {"OnClick", "", buttonId_}, {"OnMouseUp", "", buttonId_}}},
      {"sent mouse click",
       [](HWND w) {
         SendMessageA(w, WM_LBUTTONDOWN, MK_LBUTTON, Point(40, 50));
         SendMessageA(w, WM_LBUTTONUP, 0, Point(40, 50));
         return S_OK;
       },
       {{"OnFocus", "", buttonId_}, {"OnMouseDown", "", buttonId_}, {"OnClick", "", buttonId_}, {"OnMouseUp", "", buttonId_}}},
      {"Enter",
       [](HWND w) {
         PostMessageA(w, WM_KEYDOWN, VK_RETURN, 0);
         return S_OK;
       },
       clicked},
      {"accelerator",
       [](HWND w) {
         PostMessageA(w, WM_SYSKEYDOWN, 'K', 0);
         return S_OK;
       },
       clicked},
      {"Tab",
       [](HWND w) {
         PostMessageA(w, WM_KEYDOWN, VK_TAB, 0);
         PostMessageA(w, WM_KEYUP, VK_TAB, 0);
         return S_OK;
       },
       focusMoved},
      {"default action", [](HWND w) { return ClientObject(w)->accDoDefaultAction(Id(1)); }, clicked},
      {"focus request", [](HWND w) { return ClientObject(w)->accSelect(SELFLAG_TAKEFOCUS, Id(2)); }, focusMoved},
      {"close request",
       [](HWND w) {
         PostMessageA(w, WM_CLOSE, 0, 0);
         return S_OK;
       },
       {{"window", "WM_CLOSE", 0}}},
      {"input queued for a real child window",
       [this](HWND) {
         PostClick(child_, 5, 5);
         return S_OK;
       },
       {{"child", "WM_LBUTTONDOWN", 0}}},
  };
  for (const RefusingState& state : states) {
    for (const Channel& channel : channels) {
      if (!state.refusesClose && std::string(channel.name) == "close request") continue;
      SCOPED_TRACE(std::string(channel.name) + ", " + state.name);
      Reset();
      state.enter(handle_);
      const HRESULT refused = channel.act(handle_);
      FlushMessages();
      EXPECT_TRUE(Log().Matches({})) << "acted while " << state.name;
      EXPECT_EQ(window_.FocusedPosition(), 1);
      const bool asked = std::string(channel.name) == "default action" || std::string(channel.name) == "focus request";
      EXPECT_EQ(refused, asked ? tk::AccessibleActionRefused : S_OK);

      state.leave(handle_);
      Reset();
      EXPECT_EQ(channel.act(handle_), S_OK);
      FlushMessages();
      EXPECT_TRUE(Log().Matches(channel.taken)) << "did not act once the window took input again";
    }
  }
}

TEST_F(WindowInputGate, AnActionAskedBeforeABoxCameUpIsDroppedWhenItWouldRunUnderIt) {
  Reset();
  // Asked while the window takes input: done, after the client's call.
  EXPECT_EQ(ClientObject(handle_)->accDoDefaultAction(Id(1)), S_OK);
  EXPECT_EQ(ClientObject(handle_)->accSelect(SELFLAG_TAKEFOCUS, Id(2)), S_OK);
  {
    // A box comes up before the posted actions are run.
    const tk::ModalHold hold(handle_);
    FlushMessages();
  }
  FlushMessages();
  EXPECT_TRUE(Log().Matches({})) << "an action ran under the box, or later";
  EXPECT_EQ(window_.FocusedPosition(), 1);
}

TEST_F(WindowInputGate, HoldsNestAndEndWithTheirWindow) {
  EXPECT_EQ(tk::WhyNoInput(handle_), tk::InputRefusal::None);
  {
    const tk::ModalHold outer(child_);  // a child holds its top-level window
    {
      const tk::ModalHold inner(handle_);
      EXPECT_EQ(tk::WhyNoInput(handle_), tk::InputRefusal::Held);
    }
    EXPECT_EQ(tk::WhyNoInput(handle_), tk::InputRefusal::Held);
    EXPECT_EQ(tk::WhyNoInput(child_), tk::InputRefusal::Held);
  }
  EXPECT_EQ(tk::WhyNoInput(handle_), tk::InputRefusal::None);
  EXPECT_EQ(tk::WhyNoInput(nullptr), tk::InputRefusal::NoWindow);
  const tk::ModalHold none(nullptr);  // holds nothing
  EXPECT_EQ(tk::WhyNoInput(handle_), tk::InputRefusal::None);
}

}  // namespace
}  // namespace tvtest
