#pragma once
// The input-routing tests' fixture: one shown, active top-level window taken
// over anew by each test, recorders on every routine, and what the test
// asks of its routines (the fixture's script, which the routines reach
// while a test runs).
#include <string>

#include "window_fixture.h"

namespace tvtest {

// Holds Ctrl down (or up) in this thread's keyboard state for a scope.
class ControlKeyboardState {
 public:
  explicit ControlKeyboardState(bool down) {
    GetKeyboardState(saved_);
    BYTE state[256];
    GetKeyboardState(state);
    state[VK_CONTROL] = down ? 0x80 : 0;
    SetKeyboardState(state);
  }
  ~ControlKeyboardState() { SetKeyboardState(saved_); }
  ControlKeyboardState(const ControlKeyboardState&) = delete;
  ControlKeyboardState& operator=(const ControlKeyboardState&) = delete;

 private:
  BYTE saved_[256];
};

// The tests share one shown, active top-level window and take it over anew
// each time: under Xvfb without a window manager, Wine waits two seconds
// whenever a shown window is hidden or destroyed.
class WindowInput : public SkinnedWindowTest {
 public:
  // What a test asks of the routines it installs, and what they saw.
  struct Script {
    bool letSystemCommandsThrough = false;  // else drag, size and menu loops are answered as handled
    int keyRoutineResult = tk::NotHandled;
    bool destroyOnClick = false;
    HWND windowToClose = nullptr;  // by a leave routine
    int controlToRemove = 0;       // by a blur routine or a release handler ...
    int removeFrom = 0;            // ... from this window index
    int boxesToOpen = 0;           // modal boxes a mouse routine opens
    int boxesShown = 0;
    int killFocus = 0;  // WM_KILLFOCUS seen by a child window
  };
  // The running test's script.
  static Script& Scripted() { return *script_; }

  // Window messages that would start system loops (drag, size, menu) are
  // recorded and, unless let through, answered as handled.
  static LRESULT RecordWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_NCLBUTTONDOWN || message == WM_SYSCOMMAND) {
      Log().Add("window", message, static_cast<long long>(wParam));
      if (message == WM_SYSCOMMAND && Scripted().letSystemCommandsThrough) return tk::NotHandled;
      return 0;
    }
    return tk::NotHandled;
  }
  static int RecordKeyDown(HWND, int id, WPARAM key, LPARAM) { return RecordKey("OnKeyDown", id, key); }
  static int RecordKeyUp(HWND, int id, WPARAM key, LPARAM) { return RecordKey("OnKeyUp", id, key); }
  static int RecordChar(HWND, int id, WPARAM key, LPARAM) { return RecordKey("OnChar", id, key); }

 protected:
  static void SetUpTestSuite() {
    shared_ = MakeTopLevel(300, 200);
    ShowWindow(shared_, SW_SHOW);
  }
  static void TearDownTestSuite() {
    DestroyWindow(shared_);
    FlushMessages();
  }

  void SetUp() override {
    SkinnedWindowTest::SetUp();
    script_ = &script;
  }
  void TearDown() override {
    SkinnedWindowTest::TearDown();
    script_ = nullptr;
  }

  // The shared window, taken over with recorders on every routine. Fixed
  // size and no caption parts unless asked for.
  HWND Open(tk::Ex_Window& window, tk::WindowOptions options = {.captionButtons = 0, .fixedSize = 1},
            int width = 300, int height = 200) {
    HWND handle = shared_;
    // The real pointer away from the window: left over it by an earlier
    // program on the display, it moves the hover whenever a box or window
    // above it goes and the system tells the window where the pointer is.
    ParkCursor();
    SetWindowPos(handle, nullptr, 100, 100, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    SetForegroundWindow(handle);
    SetActiveWindow(handle);
    SetFocus(handle);
    FlushMessages();
    window.Create(handle, options);
    FinishFadeIn(handle, window);
    InstallRecorders(window);
    window.SetOnMessage(RecordWindowMessage);
    Begin();
    EXPECT_EQ(GetActiveWindow(), handle);
    return handle;
  }

  // Flushes the queue and the record before an action.
  void Begin() {
    FlushMessages();
    Log().Clear();
  }

  Script script;

 private:
  static int RecordKey(const char* routine, int id, WPARAM key) {
    Log().Add(routine, std::to_string(id), static_cast<long long>(key));
    return Scripted().keyRoutineResult;
  }

  static inline HWND shared_ = nullptr;
  static inline Script* script_ = nullptr;
};

}  // namespace tvtest
