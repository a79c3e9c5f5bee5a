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

void Ex_Window::ClickFocused(HWND window, int position) {
  const ControlEntry* entry = ControlEntryAt(windowIndex_, position);
  if (entry == nullptr) return;
  const int id = entry->id;
  SendToControl(windowIndex_, position, window, MSG_CLICKED, 0, 0);
  if (!IsAttached()) return;
  if (int now = FindControlPosition(windowIndex_, id); now > 0) CallControlRoutine(onClick_, window, now);
  if (!IsAttached()) return;
  if (int now = FindControlPosition(windowIndex_, id); now > 0) PaintRequest(window, now, PaintNormal);
}

void Ex_Window::OnKeyDown(HWND window, WPARAM key, LPARAM lParam) {
  const ControlEntry* entry = ControlEntryAt(windowIndex_, focusedPosition_);
  if (entry == nullptr) return;
  const int id = entry->id;
  if (onKeyDown_ != nullptr && CallRoutine(onKeyDown_, window, id, key, lParam) != NotHandled) return;

  // The routine may have moved or removed the control.
  int position = IsAttached() ? FindControlPosition(windowIndex_, id) : 0;
  entry = ControlEntryAt(windowIndex_, position);
  if (entry == nullptr) return;
  if (entry->kind == KindEdit) {
    if ((GetKeyState(VK_CONTROL) < 0 && IsEditShortcutKey(key)) || IsEditNavigationKey(key)) {
      SendToControl(windowIndex_, position, window, WM_CHAR, key, ForwardedKeyMarker);
    }
  } else if ((key == VK_RETURN || key == VK_SPACE) && entry->visible != 0 && entry->object->fields.disabled == 0) {
    ClickFocused(window, position);
  }
  if (!IsAttached()) return;
  position = FindControlPosition(windowIndex_, id);
  if (position > 0) SendToControl(windowIndex_, position, window, WM_KEYDOWN, key, lParam);
}

int Ex_Window::NextTabPosition() const {
  const WindowEntry* entry = Entry();
  if (entry == nullptr) return 0;
  const int count = static_cast<int>(entry->controls.size());
  // One full cycle at most; the focused control itself comes last.
  for (int step = 1; step <= count; ++step) {
    const int position = (focusedPosition_ + step - 1) % count + 1;
    const ControlEntry& c = entry->controls[static_cast<size_t>(position - 1)];
    if (c.visible != 0 && c.object != nullptr && c.object->fields.disabled == 0 && c.focusable != 0 &&
        c.kind != KindCaptionButton && !IsCaptionIconAt(position)) {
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

  const int next = NextTabPosition();
  const ControlEntry* nextEntry = ControlEntryAt(windowIndex_, next);
  const int nextId = nextEntry != nullptr ? nextEntry->id : 0;
  const int previous = focusedPosition_;
  if (const ControlEntry* old = ControlEntryAt(windowIndex_, previous); old != nullptr && old->visible != 0) {
    PaintRequest(window, previous, PaintFocusLost);
    CallControlRoutine(onBlur_, window, previous);
    if (!IsAttached()) return;
  }
  const int position = nextId != 0 ? FindControlPosition(windowIndex_, nextId) : 0;
  if (!IsValidIndex(windowIndex_, position, true)) {
    focusedPosition_ = 0;
    return;
  }
  focusedPosition_ = position;
  focusCue_ = 1;
  PaintRequest(window, position, PaintNormal);
  CallControlRoutine(onFocus_, window, position);
  if (IsAttached()) TakeKeyboardFocus(window);
}

void Ex_Window::OnChar(HWND window, WPARAM character, LPARAM lParam) {
  RouteKeyToFocused(onChar_, window, WM_CHAR, character, lParam);
}

void Ex_Window::RouteKeyToFocused(KeyRoutine routine, HWND window, UINT message, WPARAM key, LPARAM lParam) {
  const ControlEntry* entry = ControlEntryAt(windowIndex_, focusedPosition_);
  if (entry == nullptr) return;
  const int id = entry->id;
  if (routine != nullptr && CallRoutine(routine, window, id, key, lParam) != NotHandled) return;
  // The routine may have closed the window or moved the control.
  if (!IsAttached()) return;
  if (int position = FindControlPosition(windowIndex_, id); position > 0) {
    SendToControl(windowIndex_, position, window, message, key, lParam);
  }
}

void Ex_Window::OnSysKeyDown(HWND window, WPARAM key, LPARAM) {
  // A copy: the click may change the table.
  const std::vector<Accelerator> table = accelerators_;
  for (const Accelerator& accelerator : table) {
    if (!SameCharacter(accelerator.character, static_cast<int>(key))) continue;
    const int position = FindControlPosition(windowIndex_, accelerator.controlId);
    const ControlEntry* entry = ControlEntryAt(windowIndex_, position);
    if (entry == nullptr || entry->visible == 0 || entry->object->fields.disabled != 0) continue;
    ClickFocused(window, position);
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
  if (entry->object->fields.disabled != 0 || entry->focusable == 0) return 0;
  const WindowEntry* window = Entry();
  const HWND handle = window->handle;
  const int previous = focusedPosition_;
  if (previous != position && previous != 0) {
    if (const ControlEntry* old = ControlEntryAt(windowIndex_, previous); old != nullptr && old->visible != 0) {
      PaintRequest(handle, previous, PaintFocusLost);
    }
  }
  focusedPosition_ = position;
  PaintRequest(handle, position, PaintNormal);
  hoveredPosition_ = position;
  return position;
}

LRESULT Ex_Window::OnActivateMessage(const Message& m) {
  // The focused position survives deactivation, so the focus comes back.
  if (focusedPosition_ != 0) {
    const int position = focusedPosition_;
    if (LOWORD(m.wParam) == WA_INACTIVE) {
      PaintRequest(m.window, position, PaintFocusLost);
      CallControlRoutine(onBlur_, m.window, position);
    } else {
      PaintRequest(m.window, position, PaintNormal);
      CallControlRoutine(onFocus_, m.window, position);
    }
  }
  return DefaultProcessing(m);
}

LRESULT Ex_Window::OnKillFocusMessage(const Message& m) {
  const ControlEntry* entry = ControlEntryAt(windowIndex_, focusedPosition_);
  if (entry != nullptr && GetActiveWindow() == m.window && entry->object->fields.disabled == 0) {
    const int previous = focusedPosition_;
    focusedPosition_ = 0;
    PaintRequest(m.window, previous, PaintFocusLost);
  }
  return DefaultProcessing(m);
}

}  // namespace tk
