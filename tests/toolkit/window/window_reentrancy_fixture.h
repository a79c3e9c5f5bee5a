#pragma once
// The re-entrancy tests' fixture: windows of its own for each test, and what
// the test asks of its routines and what they saw (the fixture's script,
// which the routines reach while a test runs).
#include <utility>
#include <vector>

#include "window_fixture.h"

namespace tvtest {

class WindowReentrancy : public SkinnedWindowTest {
 public:
  using BitBltFunction = BOOL(WINAPI*)(HDC, int, int, int, int, HDC, int, int, DWORD);
  struct Script {
    HWND destroyOn = nullptr;  // the window to destroy ...
    UINT destroyWhen = 0;      // ... when it receives this message
    int overlayCalls = 0;
    int removeFrom = 0;  // window index and id of a control to remove
    int removeId = 0;
    HWND closeWindow = nullptr;  // a window to destroy from a handler
    HWND watched = nullptr;      // BitBlt calls after this window is gone are counted
    int blitsAfterDestroy = 0;
    BitBltFunction bitBlt = nullptr;  // the real one
    std::vector<int> fadeSteps;
    std::vector<std::pair<HWND, HDC>> pushes;  // layered updates: window, source DC
  };
  // The running test's script.
  static Script& Scripted() { return *script_; }

  static LRESULT DestroyOnMessage(HWND window, UINT message, WPARAM, LPARAM) {
    Script& s = Scripted();
    if (window == s.destroyOn && message == s.destroyWhen) {
      s.destroyOn = nullptr;
      DestroyWindow(window);
    }
    return tk::NotHandled;
  }
  static void RemoveMarkedControl() {
    Script& s = Scripted();
    if (s.removeId != 0) tk::RemoveControl(s.removeFrom, std::exchange(s.removeId, 0));
  }
  static void CloseMarkedWindow() {
    HWND& window = Scripted().closeWindow;
    if (window != nullptr) DestroyWindow(std::exchange(window, nullptr));
  }
  static void RecordFadeStep(HWND, int alpha) { Scripted().fadeSteps.push_back(alpha); }

 protected:
  void SetUp() override {
    SkinnedWindowTest::SetUp();
    script_ = &script;
  }
  void TearDown() override {
    SkinnedWindowTest::TearDown();
    script_ = nullptr;
  }

  Script script;

 private:
  static inline Script* script_ = nullptr;
};

// A control whose class handler does something more on one message: closes
// the marked window, removes the marked control.
class ActingControl : public RecordingControl {
 public:
  ActingControl(std::string name, UINT on, void (*act)()) : RecordingControl(std::move(name)), on_(on), act_(act) {}
  LRESULT OnEvent(HWND window, UINT message, WPARAM wParam, LPARAM lParam, int windowIndex, int position,
                  int present) override {
    const LRESULT result = RecordingControl::OnEvent(window, message, wParam, lParam, windowIndex, position, present);
    if (message == on_) act_();
    return result;
  }

 private:
  UINT on_;
  void (*act_)();
};

}  // namespace tvtest
