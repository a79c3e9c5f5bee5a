// Keyboard input and focus: key routing to the focused control, Tab order,
// Alt accelerators, Enter/Space clicks, activation and focus loss.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "toolkit/window/ex_window.h"
#include "toolkit/window/input_routing.h"
#include "toolkit/window/reading_order.h"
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
  // Which way Tab moves is what the modifiers were when it went down: Shift
  // may well be let go before Tab.
  if (key == VK_TAB) {
    pendingTab_ = GetKeyState(VK_CONTROL) < 0 ? TabMove::None
                  : GetKeyState(VK_SHIFT) < 0 ? TabMove::Backwards
                                              : TabMove::Forwards;
  }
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

std::vector<InputRouter::TabStop> InputRouter::TabStops() const {
  std::vector<TabStop> stops;
  const WindowEntry* entry = window_.Entry();
  if (entry == nullptr) return stops;
  for (const ControlEntry& c : entry->controls) {
    if (c.visible != 0 && c.control != nullptr && c.control->State().disabled == 0 && c.focusable != 0 &&
        c.kind != KindCaptionButton && !window_.caption_.IsIcon(ControlRef(entry->handle, c.serial))) {
      stops.push_back({ControlRef(entry->handle, c.serial), nullptr, static_cast<LONG>(c.rect.Y),
                       static_cast<LONG>(c.rect.X)});
    }
  }
  for (HWND child = GetWindow(entry->handle, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    if (!IsWindowVisible(child) || !IsWindowEnabled(child) ||
        (GetWindowLongPtrA(child, GWL_STYLE) & WS_TABSTOP) == 0) {
      continue;
    }
    RECT r{};
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, entry->handle, reinterpret_cast<POINT*>(&r), 2);
    stops.push_back({{}, child, r.top, r.left});
  }
  std::vector<PlacedChild> placed;
  for (const TabStop& s : stops) placed.push_back({s.child == nullptr, s.top, s.left});
  std::vector<TabStop> ordered;
  for (const size_t i : ReadingOrder(placed)) ordered.push_back(stops[i]);
  return ordered;
}

void InputRouter::OnKeyUp(HWND window, WPARAM key, LPARAM lParam) {
  if (key != VK_TAB) {
    RouteKeyToFocused(window_.routines_.onKeyUp, window, WM_KEYUP, key, lParam);
    return;
  }
  // A release without its press (the press went to another window) reads
  // the modifiers now.
  TabMove move = std::exchange(pendingTab_, std::nullopt)
                     .value_or(GetKeyState(VK_CONTROL) < 0 ? TabMove::None
                               : GetKeyState(VK_SHIFT) < 0 ? TabMove::Backwards
                                                           : TabMove::Forwards);
  if (move == TabMove::None) return;
  const bool backwards = move == TabMove::Backwards;

  const std::vector<TabStop> stops = TabStops();
  const auto count = static_cast<long>(stops.size());
  // Where the focus is now among the stops: a real child window holding the
  // keyboard focus, else the focused control; one that is no stop counts
  // as the place just after the last stop before it in the array.
  const HWND keyboard = GetFocus();
  const int focusedPosition = focused_.Position();
  long place = -1;
  bool onStop = false;
  for (long i = 0; i < count; ++i) {
    const TabStop& s = stops[static_cast<size_t>(i)];
    if (s.child != nullptr) {
      if (keyboard != nullptr && (keyboard == s.child || IsChild(s.child, keyboard))) {
        place = i;
        onStop = true;
        break;
      }
    } else if (keyboard == window || keyboard == nullptr || !IsChild(window, keyboard)) {
      const int position = s.control.Position();
      if (position == focusedPosition) {
        place = i;
        onStop = true;
        break;
      }
      if (position < focusedPosition) place = i;
    }
  }
  long next = -1;
  if (count > 0) {
    if (backwards) {
      next = onStop ? (place + count - 1) % count : (place + count) % count;
    } else {
      next = (place + 1) % count;
    }
  }
  const WindowRef self = Self(window);
  if (next >= 0 && stops[static_cast<size_t>(next)].child != nullptr) {
    const HWND child = stops[static_cast<size_t>(next)].child;
    const ControlRef previous = focused_;
    focused_ = {};
    if (!previous.Empty() && !BlurControl(self, previous)) return;
    if (IsWindow(child)) SetFocus(child);
    return;
  }
  MoveFocusByKeyboard(self, next >= 0 ? stops[static_cast<size_t>(next)].control : ControlRef{});
}

void InputRouter::MoveFocusByKeyboard(WindowRef self, ControlRef next) {
  const ControlRef previous = focused_;
  // No longer the focused control while it paints its focus-lost look: its
  // focus frame goes with the focus.
  if (previous != next) focused_ = {};
  if (!BlurControl(self, previous)) return;
  if (next.Resolve() == nullptr) {
    focused_ = {};
    return;
  }
  focused_ = next;
  focusCue_ = 1;
  if (!PaintRequest(self, next, PaintNormal)) return;
  if (!CallControlRoutine(window_.routines_.onFocus, self, next)) return;
  TakeKeyboardFocus(self, true);
}

void InputRouter::AnnounceFocus(HWND window) {
  if (GetFocus() != window || focused_.Empty()) return;
  focusAnnouncePending_ = false;
  NotifyControlEvent(focused_, EVENT_OBJECT_FOCUS);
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
  // The focused control, or the real child window that had the keyboard
  // focus, survives deactivation, so the focus comes back to it (the
  // window's WM_SETFOCUS announces it).
  const bool active = LOWORD(wParam) != WA_INACTIVE;
  if (!active) {
    const HWND keyboard = GetFocus();
    focusedChild_ = keyboard != nullptr && IsChild(window, keyboard) ? keyboard : nullptr;
    // A Tab pressed here and let go elsewhere moves nothing here.
    pendingTab_.reset();
  }
  const ControlRef focused = focused_;
  if (focused.Empty()) return;
  const WindowRef self = Self(window);
  if (PaintRequest(self, focused, active ? PaintNormal : PaintFocusLost)) {
    CallControlRoutine(active ? window_.routines_.onFocus : window_.routines_.onBlur, self, focused);
  }
}

void InputRouter::AfterActivate(HWND window, WPARAM wParam) {
  // Minimised, the window takes no focus yet: the child waits for the
  // activation that restores it.
  if (LOWORD(wParam) == WA_INACTIVE || HIWORD(wParam) != 0) return;
  const HWND child = std::exchange(focusedChild_, nullptr);
  if (child != nullptr && IsChild(window, child) && IsWindowVisible(child) && IsWindowEnabled(child)) SetFocus(child);
}

void InputRouter::OnSetFocus(HWND) { focusAnnouncePending_ = true; }

void InputRouter::AfterSetFocus(HWND window) {
  // Heard already if the focus moved to a control meanwhile.
  if (focusAnnouncePending_) AnnounceFocus(window);
}

void InputRouter::OnKillFocus(HWND window, HWND gaining) {
  // Only a real child window of this one takes the focus from its drawn
  // control; a box, a dialog or another program leaves it where it is.
  if (gaining == nullptr || !IsChild(window, gaining)) return;
  const ControlRef focused = focused_;
  const ControlEntry* entry = focused.Resolve();
  if (entry != nullptr && entry->control->State().disabled == 0) {
    focused_ = {};
    PaintRequest(Self(window), focused, PaintFocusLost);
  }
}

}  // namespace tk
