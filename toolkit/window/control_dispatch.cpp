// Delivery of messages, timer ticks, paint requests and application
// routines to the drawn controls of a window, hit-testing of their
// rectangles, and the input part's settings and lifetime.
#include "toolkit/window/ex_window.h"

#include <commctrl.h>  // after windows.h

#include "toolkit/window/input_routing.h"

namespace tk {

LRESULT SendToControl(int windowIndex, int position, HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                      int present, int force) {
  const ControlEntry* entry = ControlEntryAt(windowIndex, position);
  if (entry == nullptr || entry->control == nullptr) return 0;
  DrawnControl* control = entry->control;
  if ((force & 1) == 0 && (entry->visible == 0 || control->State().autoRedraw == 0)) return 0;
  const ControlRef target(EntryAt(windowIndex)->handle, entry->serial);
  // A caption part its window lets go meanwhile outlives this call.
  const ControlCallScope call;
  const LRESULT result = control->OnEvent(window, message, wParam, lParam, windowIndex, position, present);
  // The handler may have moved, removed or destroyed the control: its bound
  // handler runs only if it is still there, with where it is now.
  if (const ControlEntry* now = target.Resolve()) {
    if (EventHandler handler = now->control->State().events.Find(message)) {
      handler(target.WindowIndex(), target.Position(), wParam, lParam, present);
    }
  }
  return result;
}

LRESULT SendToControl(ControlRef control, UINT message, WPARAM wParam, LPARAM lParam, int present, int force) {
  return SendToControl(control.WindowIndex(), control.Position(), control.Window(), message, wParam, lParam, present,
                       force);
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

WindowRef InputRouter::Self(HWND window) const { return WindowRef(window, &window_); }

ControlRef InputRouter::ControlAtPosition(int position) const {
  const int index = window_.WindowIndex();
  const ControlEntry* entry = ControlEntryAt(index, position);
  return entry != nullptr ? ControlRef(EntryAt(index)->handle, entry->serial) : ControlRef();
}

bool InputRouter::CallControlRoutine(ControlRoutine routine, WindowRef self, ControlRef control) {
  const ControlEntry* entry = control.Resolve();
  if (routine == nullptr || entry == nullptr) return self.Resolve() != nullptr;
  CallRoutine(routine, self.Handle(), entry->id, entry->control, entry->kind);
  return self.Resolve() != nullptr;
}

bool InputRouter::PaintRequest(WindowRef self, ControlRef control, LPARAM state) {
  SendToControl(control, WM_PAINT, 0, state, 1, 0);
  return self.Resolve() != nullptr;
}

void InputRouter::DeliverTimer(HWND window, UINT_PTR timerId, LPARAM lParam) {
  // A control's timer (window index in the low word, position in the high
  // word) goes only to the control that started it.
  const int index = window_.WindowIndex();
  const int position = PositionOfSerial(index, TimerOwner(index, timerId));
  const ControlEntry* entry = ControlEntryAt(index, position);
  if (entry == nullptr) return;
  if (entry->visible == 0 || entry->control->State().autoRedraw == 0) {
    // A hidden or suspended control hears no tick: its fade, blink or film
    // stops here rather than ticking on unheard, and its next paint starts
    // it again.
    StopControlTimer(*entry->control);
    return;
  }
  SendToControl(index, position, window, WM_TIMER, timerId, lParam);
}

void InputRouter::ForgetControl(ControlRef control, int controlId) {
  if (focused_ == control) focused_ = {};
  if (hovered_ == control) hovered_ = {};
  const WindowEntry* entry = window_.Entry();
  if (tooltipWindow_ != nullptr && entry != nullptr) {
    TOOLINFOW tool{};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.hwnd = entry->handle;
    tool.uId = static_cast<UINT_PTR>(controlId);
    SendMessageW(tooltipWindow_, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  }
  // Only a press on this very control ends with it; cleared before the
  // release, which reaches the application.
  if (pressed_ == control) {
    pressed_ = {};
    if (mouseCaptured_ == 1) {
      mouseCaptured_ = 0;
      ReleaseCapture();
    }
  }
}

void InputRouter::Configure(int fixedSize, int noDrag) {
  fixedSize_ = fixedSize;
  noDrag_ = noDrag;
}

void InputRouter::CopySettingsFrom(const InputRouter& other) {
  accelerators_ = other.accelerators_;
  fixedSize_ = other.fixedSize_;
  noDrag_ = other.noDrag_;
}

void InputRouter::MakeTooltipWindow() {
  tooltipWindow_ = CreateWindowExA(0, TOOLTIPS_CLASSA, "", TTS_ALWAYSTIP, 0, 0, 0, 0, nullptr, nullptr, nullptr,
                                   nullptr);
}

void InputRouter::Detach() {
  focusCue_ = 0;
  accelerators_.clear();
  hovered_ = {};
  focused_ = {};
  pressed_ = {};
  if (mouseCaptured_) {
    mouseCaptured_ = 0;
    ReleaseCapture();
  }
}

void InputRouter::Release() {
  if (tooltipWindow_ != nullptr) DestroyWindow(tooltipWindow_);
  tooltipWindow_ = nullptr;
  mouseTracking_ = 0;
}

int InputRouter::Resizable(std::optional<int> flag) {
  if (flag) fixedSize_ = 1 - (*flag & 1);
  return fixedSize_;
}

int InputRouter::DragLock(std::optional<int> value) {
  if (value) noDrag_ = *value;
  return 1 - (noDrag_ & NoBackgroundDrag);
}

}  // namespace tk
