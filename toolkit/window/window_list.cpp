/*
 * Keeps the process-wide list of attached windows and, per window, its ordered controls and
 * control timers, addressed by 1-based window index and control position. A control is found again
 * through a ControlRef of window handle and serial, because its position shifts when others are
 * removed or reordered; removals and reorders call RekeyControlTimers so each timer id keeps
 * matching the current index and position. Only ControlRegistry writes a control's link:
 * AppendControl sets it, and RemoveControlEntry or TakeWindowEntry clears it. Removal marks the
 * entry leaving and sends WM_DESTROY once, then resolves the control again, since those calls may
 * reach the application and remove the control or its whole window meanwhile.
 */
#include "toolkit/window/window_list.h"

#include <algorithm>

#include "toolkit/window/ex_window.h"
#include "toolkit/window/frame_composition.h"
#include "toolkit/window/input_routing.h"
#include "toolkit/window/window_accessible.h"

namespace tk {
namespace {

// Entries are held by pointer so that an entry stays put while other windows
// attach or detach around it.
std::vector<std::unique_ptr<WindowEntry>>& List() {
  static std::vector<std::unique_ptr<WindowEntry>> list;
  return list;
}

// Serials start at 1 and only grow, so 0 can stand for no control: PositionOfSerial and TimerOwner
// treat it that way.
ControlSerial NextSerial() {
  static ControlSerial last = 0;
  return ++last;
}

}  // namespace

// The only code that writes a control's registration link.
class ControlRegistry {
 public:
  static void Link(DrawnControl& control, HWND window, ControlSerial serial) {
    control.ref_ = ControlRef(window, serial);
  }
  static void Unlink(DrawnControl& control) { control.ref_ = ControlRef(); }
};

int WindowCount() { return static_cast<int>(List().size()); }

// Index 0 or past the end gives null, which callers read as no attached window.
WindowEntry* EntryAt(int index) {
  if (index < 1 || index > WindowCount()) return nullptr;
  return List()[static_cast<size_t>(index - 1)].get();
}

// Returns 0 for a handle that is not attached, and EntryAt(0) is then null.
int FindWindowIndex(HWND window) {
  for (int i = 1; i <= WindowCount(); ++i) {
    if (EntryAt(i)->handle == window) return i;
  }
  return 0;
}

bool IsValidIndex(int index, int position, bool checkPosition) {
  WindowEntry* entry = EntryAt(index);
  if (entry == nullptr) return false;
  if (!checkPosition) return true;
  return position >= 1 && position <= static_cast<int>(entry->controls.size());
}

Ex_Window* WindowAt(int index) {
  WindowEntry* entry = EntryAt(index);
  return entry ? entry->owner : nullptr;
}

int FindControlPosition(int index, int controlId) {
  WindowEntry* entry = EntryAt(index);
  if (entry == nullptr) return 0;
  for (size_t i = 0; i < entry->controls.size(); ++i) {
    if (entry->controls[i].id == controlId) return static_cast<int>(i) + 1;
  }
  return 0;
}

// Serial 0 never matches, so an unlinked reference has no position.
int PositionOfSerial(int index, ControlSerial serial) {
  WindowEntry* entry = EntryAt(index);
  if (entry == nullptr || serial == 0) return 0;
  for (size_t i = 0; i < entry->controls.size(); ++i) {
    if (entry->controls[i].serial == serial) return static_cast<int>(i) + 1;
  }
  return 0;
}

ControlEntry* ControlEntryAt(int index, int position) {
  if (!IsValidIndex(index, position, true)) return nullptr;
  return &EntryAt(index)->controls[static_cast<size_t>(position - 1)];
}

DrawnControl* ControlAt(int index, int position) {
  ControlEntry* control = ControlEntryAt(index, position);
  return control ? control->control : nullptr;
}

// A window entry without an owner object counts as opaque.
bool WindowEntry::Layered() const { return owner != nullptr && owner->Opacity() != OpaqueWindow; }

// Window 2, position 3 gives 2 + 65536 * 3 = 196610; the id changes whenever the index or position
// does, which is why reorders and removals rekey.
UINT_PTR ControlTimerId(int index, int position) {
  return static_cast<UINT_PTR>(index) + 65536u * static_cast<UINT_PTR>(position);
}

void TellDestroyOnce(ControlRef control) {
  ControlEntry* entry = control.Resolve();
  if (entry == nullptr || entry->toldDestroy) return;
  // Set before sending, so a call made again from the control's own WM_DESTROY handler returns at
  // once.
  entry->toldDestroy = true;
  // Forced: a hidden control or one with painting suspended must still free
  // what it created.
  SendToControl(control, WM_DESTROY, 0, 0, 1, 1);
}

namespace {

// notify: send the control WM_DESTROY; false only for a control that is
// being destroyed itself.
int RemoveControlEntry(int index, int controlId, bool notify) {
  const int position = FindControlPosition(index, controlId);
  // An id not in this window removes nothing and returns 0.
  if (position < 1) return 0;
  WindowEntry* entry = EntryAt(index);
  ControlEntry& found = entry->controls[static_cast<size_t>(position - 1)];
  // Removed again from its own WM_DESTROY handler, or by the window that
  // handler destroyed: the removal under way finishes it. A control object
  // that dies meanwhile still takes its entry with it at once.
  if (found.leaving && notify) return 1;
  found.leaving = true;
  // From the destructor: the dying control object must not get WM_DESTROY.
  if (!notify) found.toldDestroy = true;
  // A copy, since the calls below may erase or move the vector element.
  const ControlEntry removed = found;
  const ControlRef control(entry->handle, removed.serial);

  // Both may call out (a released capture reaches the application, which
  // may destroy the window: its detach then tells this control too).
  if (entry->owner != nullptr) entry->owner->ForgetControl(control, controlId);
  TellDestroyOnce(control);

  // Gone with its window, or removed by its own handler: nothing is left.
  const int now = control.Position();
  if (now < 1) return 1;
  // An earlier window may have detached meanwhile, moving this one down, so index and entry are
  // looked up again through the ref.
  index = control.WindowIndex();
  entry = EntryAt(index);
  entry->controls.erase(entry->controls.begin() + (now - 1));
  ControlRegistry::Unlink(*removed.control);
  RekeyControlTimers(index);
  // The window's children are others now: screen readers read them again.
  NotifyClientEvent(entry->handle, EVENT_OBJECT_REORDER, CHILDID_SELF);
  // Repaints the area the control covered.
  RedrawArea(index, removed.rect, true);
  return 1;
}

}  // namespace

int RemoveControl(int index, int controlId) { return RemoveControlEntry(index, controlId, true); }

DrawnControl::~DrawnControl() {
  // A control still registered removes its own entry, without WM_DESTROY.
  if (const ControlEntry* entry = ref_.Resolve()) RemoveControlEntry(ref_.WindowIndex(), entry->id, false);
}

ControlRegistration AppendControl(DrawnControl& control, HWND parent, const ControlPlacement& placement) {
  const int index = FindWindowIndex(parent);
  WindowEntry* entry = EntryAt(index);
  // An unattached parent, or a control already linked, gets an empty registration.
  if (entry == nullptr || control.IsRegistered()) return {};
  // The smallest free id from 1: with ids 1, 2 and 4 taken the new control gets 3.
  int id = 1;
  while (std::any_of(entry->controls.begin(), entry->controls.end(),
                     [id](const ControlEntry& c) { return c.id == id; })) {
    ++id;
  }
  ControlEntry added;
  added.control = &control;
  added.serial = NextSerial();
  added.rect = placement.rect;
  added.id = id;
  added.kind = placement.kind;
  added.visible = placement.visible;
  added.focusable = placement.focusable;
  // Added last, so no existing position or timer id changes and no rekey is needed.
  entry->controls.push_back(added);
  ControlRegistry::Link(control, parent, added.serial);
  NotifyClientEvent(parent, EVENT_OBJECT_REORDER, CHILDID_SELF);
  return {index, id};
}

bool SetControlZOrder(DrawnControl& control, bool toTop) {
  const int index = control.Ref().WindowIndex();
  const int position = control.Ref().Position();
  WindowEntry* entry = EntryAt(index);
  if (entry == nullptr || position < 1) return false;
  auto& controls = entry->controls;
  // Copied before the erase, which would invalidate a reference.
  const ControlEntry moved = controls[static_cast<size_t>(position - 1)];
  controls.erase(controls.begin() + (position - 1));
  auto at = controls.end();
  // Otherwise it goes just after the leading caption buttons: with two at positions 1 and 2, the
  // moved control lands at 3.
  if (!toTop) {
    // Caption buttons stay below every other control.
    at = std::find_if(controls.begin(), controls.end(),
                      [](const ControlEntry& c) { return c.kind != KindCaptionButton; });
  }
  controls.insert(at, moved);
  RekeyControlTimers(index);
  NotifyClientEvent(entry->handle, EVENT_OBJECT_REORDER, CHILDID_SELF);
  return true;
}

UINT_PTR StartControlTimer(DrawnControl& control, UINT interval) {
  const int index = control.Ref().WindowIndex();
  const int position = control.Ref().Position();
  WindowEntry* entry = EntryAt(index);
  if (entry == nullptr || position < 1) return 0;
  // One timer per control: any earlier one is killed first.
  StopControlTimer(control);
  const UINT_PTR id = ControlTimerId(index, position);
  SetTimer(entry->handle, id, interval, nullptr);
  // Kept by serial, so RekeyControlTimers can find the control's new position later.
  entry->timers.push_back({id, control.Ref().Serial(), interval});
  return id;
}

bool ControlTimerRunning(const DrawnControl& control) {
  const WindowEntry* entry = EntryAt(control.Ref().WindowIndex());
  if (entry == nullptr) return false;
  const ControlSerial serial = control.Ref().Serial();
  return std::any_of(entry->timers.begin(), entry->timers.end(),
                     [serial](const ControlTimer& timer) { return timer.serial == serial; });
}

void StopControlTimer(DrawnControl& control) {
  WindowEntry* entry = EntryAt(control.Ref().WindowIndex());
  if (entry == nullptr) return;
  const ControlSerial serial = control.Ref().Serial();
  auto& timers = entry->timers;
  for (auto it = timers.begin(); it != timers.end();) {
    if (it->serial == serial) {
      KillTimer(entry->handle, it->id);
      it = timers.erase(it);
    } else {
      ++it;
    }
  }
}

// Maps a WM_TIMER id back to the serial of the control that started it; 0 when none did.
ControlSerial TimerOwner(int index, UINT_PTR timerId) {
  const WindowEntry* entry = EntryAt(index);
  if (entry == nullptr) return 0;
  for (const ControlTimer& timer : entry->timers) {
    if (timer.id == timerId) return timer.serial;
  }
  return 0;
}

void RekeyControlTimers(int index) {
  WindowEntry* entry = EntryAt(index);
  if (entry == nullptr) return;
  auto& timers = entry->timers;
  // All changed timers stop before any restarts: a new id may still be
  // another timer's old one.
  std::vector<ControlTimer> restart;
  // Controls at positions 2 and 3 of window 1 swapping trade ids 131073 and 196609; restarting one
  // before the other is killed would let the later kill stop the new timer.
  for (auto it = timers.begin(); it != timers.end();) {
    const int position = PositionOfSerial(index, it->serial);
    // A serial no longer in the window gets 0, so its timer is only stopped, not restarted.
    const UINT_PTR wanted = position > 0 ? ControlTimerId(index, position) : 0;
    if (wanted == it->id) {
      ++it;
      continue;
    }
    KillTimer(entry->handle, it->id);
    if (wanted != 0) restart.push_back({wanted, it->serial, it->interval});
    it = timers.erase(it);
  }
  for (const ControlTimer& timer : restart) {
    SetTimer(entry->handle, timer.id, timer.interval, nullptr);
    timers.push_back(timer);
  }
}

int AppendWindowEntry(std::unique_ptr<WindowEntry> entry) {
  List().push_back(std::move(entry));
  // The new entry's 1-based index is the list's last.
  return WindowCount();
}

// Later entries move down one, so their owners must renumber themselves afterwards.
std::unique_ptr<WindowEntry> TakeWindowEntry(int index) {
  if (index < 1 || index > WindowCount()) return nullptr;
  auto at = List().begin() + (index - 1);
  std::unique_ptr<WindowEntry> taken = std::move(*at);
  List().erase(at);
  // Every control's ref is cleared so it no longer resolves into the taken entry.
  for (const ControlEntry& control : taken->controls) {
    if (control.control != nullptr) ControlRegistry::Unlink(*control.control);
  }
  return taken;
}

}  // namespace tk
