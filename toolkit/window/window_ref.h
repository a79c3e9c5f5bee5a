#pragma once
// References that survive call-outs. Anything that sends a message or
// reaches the application may close windows and remove controls, and so
// shift every window index and control position. Code that crosses such a
// call holds one of these instead of an entry pointer, index or position:
// each keeps only what stays true of its window or control (the window
// handle, the control's registration serial) and finds the live entry
// again on every Resolve(), or null once it has gone.
#include <cstdint>

#include "toolkit/core/gdiplus_api.h"

namespace tk {

class Ex_Window;
struct WindowEntry;
struct ControlEntry;

// Identity of one registration of a control; 0 = none. Never reused.
using ControlSerial = std::uint64_t;

class WindowRef {
 public:
  WindowRef() = default;
  // The skinned window of handle; with owner, only while that object still
  // serves it (a window detached and taken over again is another window).
  explicit WindowRef(HWND handle, const Ex_Window* owner = nullptr) : handle_(handle), owner_(owner) {}

  // The window's entry as it is now; null once it has gone. Valid until
  // the next call-out.
  WindowEntry* Resolve() const;
  // Its index in the window list now; 0 once it has gone.
  int Index() const;
  HWND Handle() const { return handle_; }

 private:
  HWND handle_ = nullptr;
  const Ex_Window* owner_ = nullptr;
};

class ControlRef {
 public:
  ControlRef() = default;
  ControlRef(HWND window, ControlSerial serial) : window_(window), serial_(serial) {}

  // The control's entry in its window as it is now; null once the control
  // or its window has gone. Valid until the next call-out.
  ControlEntry* Resolve() const;
  // Where it is now; both 0 once it has gone.
  int WindowIndex() const;
  int Position() const;

  HWND Window() const { return window_; }
  ControlSerial Serial() const { return serial_; }
  // Refers to no control at all (not the same as one that has gone).
  bool Empty() const { return serial_ == 0; }

  // Serials are never reused, so they alone tell registrations apart.
  friend bool operator==(const ControlRef& a, const ControlRef& b) { return a.serial_ == b.serial_; }
  friend bool operator!=(const ControlRef& a, const ControlRef& b) { return !(a == b); }

 private:
  HWND window_ = nullptr;
  ControlSerial serial_ = 0;
};

}  // namespace tk
