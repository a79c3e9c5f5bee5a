// Delivery of messages, paint requests and application routines to the
// drawn controls of a window, and hit-testing of their rectangles.
#include "toolkit/window/ex_window.h"

#include <commctrl.h>  // after windows.h

#include "toolkit/window/input_routing.h"

namespace tk {

LRESULT SendToControl(int windowIndex, int position, HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                      int present, int force) {
  const ControlEntry* entry = ControlEntryAt(windowIndex, position);
  if (entry == nullptr || entry->control == nullptr) return 0;
  DrawnControl* control = entry->control;
  if ((force & 1) == 0 && (entry->visible == 0 || control->state.autoRedraw == 0)) return 0;
  const ControlSerial serial = entry->serial;
  const HWND owner = EntryAt(windowIndex)->handle;
  // A caption part its window lets go meanwhile outlives this call.
  const ControlCallScope call;
  const LRESULT result = control->OnEvent(window, message, wParam, lParam, windowIndex, position, present);
  // The handler may have moved, removed or destroyed the control: its bound
  // handler runs only if it is still there, with where it is now.
  const int index = FindWindowIndex(owner);
  const int now = PositionOfSerial(index, serial);
  if (now > 0) {
    if (EventHandler handler = ControlAt(index, now)->state.events.Find(message)) {
      handler(index, now, wParam, lParam, present);
    }
  }
  return result;
}

int HitTest(int windowIndex, LPARAM lParam, int* id) {
  constexpr double kTolerance = 1e-7;
  const WindowEntry* entry = EntryAt(windowIndex);
  if (entry == nullptr) return 0;
  const double x = MouseX(lParam);
  const double y = MouseY(lParam);
  for (int position = static_cast<int>(entry->controls.size()); position >= 1; --position) {
    const ControlEntry& c = entry->controls[static_cast<size_t>(position - 1)];
    if (c.visible == 0) continue;
    const RectF& r = c.rect;
    if (x - r.X > -kTolerance && y - r.Y > -kTolerance && (r.X + r.Width) - x > kTolerance &&
        (r.Y + r.Height) - y > kTolerance) {
      if (id != nullptr) *id = c.id;
      return position;
    }
  }
  if (id != nullptr) *id = 0;
  return 0;
}

WindowEntry* Ex_Window::EntryFor(HWND window) const {
  WindowEntry* entry = EntryAt(FindWindowIndex(window));
  return (entry != nullptr && entry->owner == this && IsAttached()) ? entry : nullptr;
}

ControlSerial Ex_Window::SerialAt(int position) const {
  const ControlEntry* entry = ControlEntryAt(windowIndex_, position);
  return entry != nullptr ? entry->serial : 0;
}

const ControlEntry* Ex_Window::EntryOf(ControlSerial control) const {
  return ControlEntryAt(windowIndex_, PositionOfSerial(windowIndex_, control));
}

bool Ex_Window::CallControlRoutine(ControlRoutine routine, HWND window, ControlSerial control) {
  const ControlEntry* entry = EntryOf(control);
  if (routine == nullptr || entry == nullptr) return Alive(window);
  CallRoutine(routine, window, entry->id, entry->control, entry->kind);
  return Alive(window);
}

bool Ex_Window::PaintRequest(HWND window, ControlSerial control, LPARAM state) {
  SendToControl(windowIndex_, PositionOfSerial(windowIndex_, control), window, WM_PAINT, 0, state, 1, 0);
  return Alive(window);
}

void Ex_Window::ForgetControl(ControlSerial serial, int controlId) {
  if (focused_ == serial) focused_ = 0;
  if (hovered_ == serial) hovered_ = 0;
  const WindowEntry* entry = Entry();
  if (tooltipWindow_ != nullptr && entry != nullptr) {
    TOOLINFOA tool{};
    tool.cbSize = TTTOOLINFOA_V2_SIZE;
    tool.hwnd = entry->handle;
    tool.uId = static_cast<UINT_PTR>(controlId);
    SendMessageA(tooltipWindow_, TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
  }
  // Only a press on this very control ends with it; cleared before the
  // release, which reaches the application.
  if (pressed_ == serial) {
    pressed_ = 0;
    if (mouseCaptured_ == 1) {
      mouseCaptured_ = 0;
      ReleaseCapture();
    }
  }
}

bool Ex_Window::IsCaptionIcon(ControlSerial control) const {
  const ControlEntry* entry = EntryOf(control);
  return entry != nullptr && captionIcon_ != nullptr && entry->control == &captionIcon_->Control();
}

}  // namespace tk
