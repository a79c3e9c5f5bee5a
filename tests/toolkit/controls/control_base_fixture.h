#pragma once
// The control-base tests' fixture: an opaque window for each test, and what
// the test asks of its handlers and routines (the fixture's script, which
// they reach while a test runs).
#include "control_fixture.h"

namespace tvtest {

class ControlBase : public SkinnedWindowTest {
 public:
  struct Script {
    int firstHandlerCalls = 0;
    HWND windowToDestroy = nullptr;  // by a WM_DESTROY handler, once ...
    bool removeSelf = false;         // ... or it removes its own control
    ProbeControl* overlayProbe = nullptr;  // asked to paint from the window's overlay routine
    HWND closeOnPaint = nullptr;           // destroyed by a WM_PAINT handler, once
  };
  // The running test's script.
  static Script& Scripted() { return *script_; }

 protected:
  void SetUp() override {
    SkinnedWindowTest::SetUp();
    script_ = &script;
  }
  void TearDown() override {
    SkinnedWindowTest::TearDown();
    script_ = nullptr;
  }

  // An opaque window without caption parts, first frame shown.
  HWND Open(tk::Ex_Window& window, tk::WindowOptions options = {.keyColour = 0x336699, .captionButtons = 0,
                                                                 .controlFades = 0, .fixedSize = 1}) {
    HWND handle = Skin(window, 300, 200, options);
    Log().Clear();
    return handle;
  }

  Script script;

 private:
  static inline Script* script_ = nullptr;
};

// A bound handler that records its call as "handler" with the window index,
// position and present flag it was called with.
inline void SecondHandler(int index, int position, WPARAM, LPARAM, int present) {
  Log().Add("handler", "", index * 10000 + position * 10 + present);
}

}  // namespace tvtest
