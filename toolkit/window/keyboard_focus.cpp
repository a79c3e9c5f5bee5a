// Keyboard input and focus: key routing to the focused control, Tab order,
// Alt accelerators, Enter/Space clicks, activation and focus loss.
#include <string>

#include "toolkit/window/ex_window.h"
#include "toolkit/window/input_routing.h"
#include "toolkit/window/window_accessible.h"

namespace tk {
namespace {

bool IsEditNavigationKey(WPARAM key) {
  return key == VK_DELETE || key == VK_HOME || key == VK_END || key == VK_LEFT || key == VK_RIGHT;
}

bool IsEditShortcutKey(WPARAM key) { return key == 'A' || key == 'C' || key == 'V' || key == 'X'; }

// One-character texts compared without regard to letter case.
bool SameCharacter(int a, int b) {
  const char left[2] = {static_cast<char>(a & 0xFF), 0};
  const char right[2] = {static_cast<char>(b & 0xFF), 0};
  return lstrcmpiA(left, right) == 0;
}

}  // namespace

void InputRouter::ClickControl(WindowRef self, ControlRef control) {
  if (control.Position() < 1) return;
  SendToControl(control, MSG_CLICKED, 0, 0);
  if (!self.Resolve() || !CallControlRoutine(window_.routines_.onClick, self, control)) return;
  PaintRequest(self, control, PaintNormal);
}

void InputRouter::OnKeyDown(HWND window, WPARAM key, LPARAM lParam) {
  const WindowRef self = Self(window);
  const ControlRef focused = focused_;
  const ControlEntry* entry = focused.Resolve();
  if (entry == nullptr) return;
  const KeyRoutine routine = window_.routines_.onKeyDown;
  if (routine != nullptr && CallRoutine(routine, window, entry->id, key, lParam) != NotHandled) return;

  // The routine may have closed the window or moved or removed the control.
  if (!self.Resolve() || (entry = focused.Resolve()) == nullptr) return;
  if (entry->kind == KindEdit) {
    if ((GetKeyState(VK_CONTROL) < 0 && IsEditShortcutKey(key)) || IsEditNavigationKey(key)) {
      SendToControl(focused, WM_CHAR, key, ForwardedKeyMarker);
    }
  } else if ((key == VK_RETURN || key == VK_SPACE) && entry->visible != 0 && entry->control->State().disabled == 0) {
    ClickControl(self, focused);
  }
  if (!self.Resolve()) return;
  if (focused.Position() > 0) SendToControl(focused, WM_KEYDOWN, key, lParam);
}

bool InputRouter::BlurControl(WindowRef self, ControlRef control) {
  const ControlEntry* entry = control.Resolve();
  if (entry == nullptr || entry->visible == 0) return true;
  return PaintRequest(self, control, PaintFocusLost) && CallControlRoutine(window_.routines_.onBlur, self, control);
}

int InputRouter::NextTabPosition() const {
  const WindowEntry* entry = window_.Entry();
  if (entry == nullptr) return 0;
  const int count = static_cast<int>(entry->controls.size());
  const int focused = focused_.Position();
  // One full cycle at most; the focused control itself comes last.
  for (int step = 1; step <= count; ++step) {
    const int position = (focused + step - 1) % count + 1;
    const ControlEntry& c = entry->controls[static_cast<size_t>(position - 1)];
    if (c.visible != 0 && c.control != nullptr && c.control->State().disabled == 0 && c.focusable != 0 &&
        c.kind != KindCaptionButton && !window_.caption_.IsIcon(ControlRef(entry->handle, c.serial))) {
      return position;
    }
  }
  return 0;
}

void InputRouter::OnKeyUp(HWND window, WPARAM key, LPARAM lParam) {
  if (key != VK_TAB) {
    RouteKeyToFocused(window_.routines_.onKeyUp, window, WM_KEYUP, key, lParam);
    return;
  }
  if (GetKeyState(VK_CONTROL) < 0) return;

  MoveFocusByKeyboard(Self(window), ControlAtPosition(NextTabPosition()));
}

void InputRouter::MoveFocusByKeyboard(WindowRef self, ControlRef next) {
  const ControlRef previous = focused_;
  if (!BlurControl(self, previous)) return;
  if (next.Resolve() == nullptr) {
    focused_ = {};
    return;
  }
  focused_ = next;
  focusCue_ = 1;
  if (!PaintRequest(self, next, PaintNormal)) return;
  if (!CallControlRoutine(window_.routines_.onFocus, self, next)) return;
  if (TakeKeyboardFocus(self)) AnnounceFocus(self.Handle());
}

void InputRouter::AnnounceFocus(HWND window) const {
  if (GetFocus() == window && !focused_.Empty()) NotifyControlEvent(focused_, EVENT_OBJECT_FOCUS);
}

void InputRouter::ClickFromClient(HWND window, ControlRef control) {
  const ControlEntry* entry = control.Resolve();
  if (entry == nullptr || entry->visible == 0 || entry->control->State().disabled != 0) return;
  ClickControl(Self(window), control);
}

void InputRouter::FocusFromClient(HWND window, ControlRef control) {
  const ControlEntry* entry = control.Resolve();
  if (entry == nullptr || entry->visible == 0 || entry->focusable == 0 || entry->control->State().disabled != 0) {
    return;
  }
  MoveFocusByKeyboard(Self(window), control);
}

void InputRouter::OnChar(HWND window, WPARAM character, LPARAM lParam) {
  RouteKeyToFocused(window_.routines_.onChar, window, WM_CHAR, character, lParam);
}

void InputRouter::RouteKeyToFocused(KeyRoutine routine, HWND window, UINT message, WPARAM key, LPARAM lParam) {
  const WindowRef self = Self(window);
  const ControlRef focused = focused_;
  const ControlEntry* entry = focused.Resolve();
  if (entry == nullptr) return;
  if (routine != nullptr && CallRoutine(routine, window, entry->id, key, lParam) != NotHandled) return;
  // The routine may have closed the window or moved the control.
  if (!self.Resolve()) return;
  if (focused.Position() > 0) SendToControl(focused, message, key, lParam);
}

void InputRouter::OnSysKeyDown(HWND window, WPARAM key, LPARAM) {
  // A copy: the click may change the table.
  const std::vector<Accelerator> table = accelerators_;
  const int index = window_.WindowIndex();
  for (const Accelerator& accelerator : table) {
    if (!SameCharacter(accelerator.character, static_cast<int>(key))) continue;
    const int position = FindControlPosition(index, accelerator.controlId);
    const ControlEntry* entry = ControlEntryAt(index, position);
    if (entry == nullptr || entry->visible == 0 || entry->control->State().disabled != 0) continue;
    ClickControl(Self(window), ControlAtPosition(position));
    return;
  }
}

int InputRouter::SetAccelerator(int controlId, int character) {
  for (auto it = accelerators_.begin(); it != accelerators_.end(); ++it) {
    if (it->controlId != controlId) continue;
    if (character == 0) {
      accelerators_.erase(it);
    } else {
      it->character = character;
    }
    return 1;
  }
  if (character == 0) return 0;
  accelerators_.push_back({character, controlId});
  return 1;
}

bool InputRouter::HasAccelerator(int controlId) const {
  for (const Accelerator& accelerator : accelerators_) {
    if (accelerator.controlId == controlId) return true;
  }
  return false;
}

int InputRouter::FocusControl(int controlId) {
  const int index = window_.WindowIndex();
  const int position = FindControlPosition(index, controlId);
  const ControlEntry* entry = ControlEntryAt(index, position);
  if (entry == nullptr) return 0;
  if (entry->control->State().disabled != 0 || entry->focusable == 0) return 0;
  const ControlRef target = ControlAtPosition(position);
  const WindowRef self = Self(window_.Entry()->handle);
  const ControlRef previous = focused_;
  focused_ = target;
  hovered_ = target;
  if (previous != target && !previous.Empty()) {
    if (const ControlEntry* old = previous.Resolve(); old != nullptr && old->visible != 0) {
      if (!PaintRequest(self, previous, PaintFocusLost)) return 0;
    }
  }
  if (!PaintRequest(self, target, PaintNormal)) return 0;
  AnnounceFocus(self.Handle());
  return target.Position();
}

void InputRouter::OnActivate(HWND window, WPARAM wParam) {
  // The focused control survives deactivation, so the focus comes back.
  const ControlRef focused = focused_;
  if (focused.Empty()) return;
  const bool active = LOWORD(wParam) != WA_INACTIVE;
  const WindowRef self = Self(window);
  if (PaintRequest(self, focused, active ? PaintNormal : PaintFocusLost) &&
      CallControlRoutine(active ? window_.routines_.onFocus : window_.routines_.onBlur, self, focused) && active &&
      self.Resolve() != nullptr) {
    AnnounceFocus(window);
  }
}

void InputRouter::OnKillFocus(HWND window) {
  const ControlRef focused = focused_;
  const ControlEntry* entry = focused.Resolve();
  if (entry != nullptr && GetActiveWindow() == window && entry->control->State().disabled == 0) {
    focused_ = {};
    PaintRequest(Self(window), focused, PaintFocusLost);
  }
}

}  // namespace tk
