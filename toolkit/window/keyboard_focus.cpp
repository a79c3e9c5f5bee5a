// Keyboard input and focus: key routing to the focused control, Tab order,
// Alt accelerators, Enter/Space clicks, activation and focus loss.
#include <string>

#include "toolkit/window/ex_window.h"
#include "toolkit/window/input_routing.h"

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

void Ex_Window::ClickControl(HWND window, ControlSerial control) {
  const int position = PositionOfSerial(windowIndex_, control);
  if (position < 1) return;
  SendToControl(windowIndex_, position, window, MSG_CLICKED, 0, 0);
  if (!Alive(window) || !CallControlRoutine(onClick_, window, control)) return;
  PaintRequest(window, control, PaintNormal);
}

void Ex_Window::OnKeyDown(HWND window, WPARAM key, LPARAM lParam) {
  const ControlSerial focused = focused_;
  const ControlEntry* entry = EntryOf(focused);
  if (entry == nullptr) return;
  if (onKeyDown_ != nullptr && CallRoutine(onKeyDown_, window, entry->id, key, lParam) != NotHandled) return;

  // The routine may have closed the window or moved or removed the control.
  if (!Alive(window) || (entry = EntryOf(focused)) == nullptr) return;
  if (entry->kind == KindEdit) {
    if ((GetKeyState(VK_CONTROL) < 0 && IsEditShortcutKey(key)) || IsEditNavigationKey(key)) {
      SendToControl(windowIndex_, PositionOfSerial(windowIndex_, focused), window, WM_CHAR, key, ForwardedKeyMarker);
    }
  } else if ((key == VK_RETURN || key == VK_SPACE) && entry->visible != 0 && entry->control->state.disabled == 0) {
    ClickControl(window, focused);
  }
  if (!Alive(window)) return;
  if (const int position = PositionOfSerial(windowIndex_, focused); position > 0) {
    SendToControl(windowIndex_, position, window, WM_KEYDOWN, key, lParam);
  }
}

bool Ex_Window::BlurControl(HWND window, ControlSerial control) {
  const ControlEntry* entry = EntryOf(control);
  if (entry == nullptr || entry->visible == 0) return true;
  return PaintRequest(window, control, PaintFocusLost) && CallControlRoutine(onBlur_, window, control);
}

int Ex_Window::NextTabPosition() const {
  const WindowEntry* entry = Entry();
  if (entry == nullptr) return 0;
  const int count = static_cast<int>(entry->controls.size());
  const int focused = FocusedPosition();
  // One full cycle at most; the focused control itself comes last.
  for (int step = 1; step <= count; ++step) {
    const int position = (focused + step - 1) % count + 1;
    const ControlEntry& c = entry->controls[static_cast<size_t>(position - 1)];
    if (c.visible != 0 && c.control != nullptr && c.control->state.disabled == 0 && c.focusable != 0 &&
        c.kind != KindCaptionButton && !IsCaptionIcon(c.serial)) {
      return position;
    }
  }
  return 0;
}

void Ex_Window::OnKeyUp(HWND window, WPARAM key, LPARAM lParam) {
  if (key != VK_TAB) {
    RouteKeyToFocused(onKeyUp_, window, WM_KEYUP, key, lParam);
    return;
  }
  if (GetKeyState(VK_CONTROL) < 0) return;

  const ControlSerial next = SerialAt(NextTabPosition());
  const ControlSerial previous = focused_;
  if (!BlurControl(window, previous)) return;
  if (EntryOf(next) == nullptr) {
    focused_ = 0;
    return;
  }
  focused_ = next;
  focusCue_ = 1;
  if (!PaintRequest(window, next, PaintNormal)) return;
  if (!CallControlRoutine(onFocus_, window, next)) return;
  TakeKeyboardFocus(window);
}

void Ex_Window::OnChar(HWND window, WPARAM character, LPARAM lParam) {
  RouteKeyToFocused(onChar_, window, WM_CHAR, character, lParam);
}

void Ex_Window::RouteKeyToFocused(KeyRoutine routine, HWND window, UINT message, WPARAM key, LPARAM lParam) {
  const ControlSerial focused = focused_;
  const ControlEntry* entry = EntryOf(focused);
  if (entry == nullptr) return;
  if (routine != nullptr && CallRoutine(routine, window, entry->id, key, lParam) != NotHandled) return;
  // The routine may have closed the window or moved the control.
  if (!Alive(window)) return;
  if (const int position = PositionOfSerial(windowIndex_, focused); position > 0) {
    SendToControl(windowIndex_, position, window, message, key, lParam);
  }
}

void Ex_Window::OnSysKeyDown(HWND window, WPARAM key, LPARAM) {
  // A copy: the click may change the table.
  const std::vector<Accelerator> table = accelerators_;
  for (const Accelerator& accelerator : table) {
    if (!SameCharacter(accelerator.character, static_cast<int>(key))) continue;
    const ControlEntry* entry = ControlEntryAt(windowIndex_, FindControlPosition(windowIndex_, accelerator.controlId));
    if (entry == nullptr || entry->visible == 0 || entry->control->state.disabled != 0) continue;
    ClickControl(window, entry->serial);
    return;
  }
}

int Ex_Window::SetAccelerator(int controlId, int character) {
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

int Ex_Window::FocusControl(int controlId) {
  const int position = FindControlPosition(windowIndex_, controlId);
  const ControlEntry* entry = ControlEntryAt(windowIndex_, position);
  if (entry == nullptr) return 0;
  if (entry->control->state.disabled != 0 || entry->focusable == 0) return 0;
  const ControlSerial target = entry->serial;
  const HWND window = Entry()->handle;
  const ControlSerial previous = focused_;
  focused_ = target;
  hovered_ = target;
  if (previous != target && previous != 0) {
    if (const ControlEntry* old = EntryOf(previous); old != nullptr && old->visible != 0) {
      if (!PaintRequest(window, previous, PaintFocusLost)) return 0;
    }
  }
  if (!PaintRequest(window, target, PaintNormal)) return 0;
  return PositionOfSerial(windowIndex_, target);
}

LRESULT Ex_Window::OnActivateMessage(const Message& m) {
  // The focused control survives deactivation, so the focus comes back.
  if (const ControlSerial focused = focused_; focused != 0) {
    const bool active = LOWORD(m.wParam) != WA_INACTIVE;
    if (PaintRequest(m.window, focused, active ? PaintNormal : PaintFocusLost)) {
      CallControlRoutine(active ? onFocus_ : onBlur_, m.window, focused);
    }
  }
  return DefaultProcessing(m);
}

LRESULT Ex_Window::OnKillFocusMessage(const Message& m) {
  const ControlSerial focused = focused_;
  const ControlEntry* entry = EntryOf(focused);
  if (entry != nullptr && GetActiveWindow() == m.window && entry->control->state.disabled == 0) {
    focused_ = 0;
    PaintRequest(m.window, focused, PaintFocusLost);
  }
  return DefaultProcessing(m);
}

}  // namespace tk
