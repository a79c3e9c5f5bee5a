#include "toolkit/window/window_list.h"

#include <algorithm>

#include "toolkit/window/ex_window.h"
#include "toolkit/window/frame_composition.h"
#include "toolkit/window/input_routing.h"

namespace tk {
namespace {

// Entries are held by pointer so that an entry stays put while other windows
// attach or detach around it.
std::vector<std::unique_ptr<WindowEntry>>& List() {
  static std::vector<std::unique_ptr<WindowEntry>> list;
  return list;
}

}  // namespace

int WindowCount() { return static_cast<int>(List().size()); }

WindowEntry* EntryAt(int index) {
  if (index < 1 || index > WindowCount()) return nullptr;
  return List()[static_cast<size_t>(index - 1)].get();
}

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

ControlEntry* ControlEntryAt(int index, int position) {
  if (!IsValidIndex(index, position, true)) return nullptr;
  return &EntryAt(index)->controls[static_cast<size_t>(position - 1)];
}

DrawnControl* ControlAt(int index, int position) {
  ControlEntry* control = ControlEntryAt(index, position);
  return control ? control->object : nullptr;
}

namespace {

// notify: send the control WM_DESTROY; false only for a control that is
// being destroyed itself.
int RemoveControlEntry(int index, int controlId, bool notify);

}  // namespace

int RemoveControl(int index, int controlId) { return RemoveControlEntry(index, controlId, true); }

DrawnControl::~DrawnControl() {
  if (fields.id != 0 && ControlAt(fields.windowIndex, FindControlPosition(fields.windowIndex, fields.id)) == this) {
    RemoveControlEntry(fields.windowIndex, fields.id, false);
  }
}

namespace {

int RemoveControlEntry(int index, int controlId, bool notify) {
  const int position = FindControlPosition(index, controlId);
  if (position < 1) return 0;
  WindowEntry* entry = EntryAt(index);
  if (entry->owner != nullptr) entry->owner->ForgetControl(position, controlId);

  const HWND handle = entry->handle;
  DrawnControl* object = entry->controls[static_cast<size_t>(position - 1)].object;
  const RectF covered = entry->controls[static_cast<size_t>(position - 1)].rect;
  // Forced: a hidden control or one with painting suspended must still free
  // what it created.
  if (notify) SendToControl(index, position, handle, WM_DESTROY, 0, 0, 1, 1);

  // The handler may have changed the array; find the entry again.
  entry = EntryAt(index);
  const int now = FindControlPosition(index, controlId);
  if (entry == nullptr || now < 1) return 1;
  entry->controls.erase(entry->controls.begin() + (now - 1));
  if (object != nullptr) {
    object->fields.windowIndex = 0;
    object->fields.id = 0;
  }
  RedrawArea(index, covered, true);
  return 1;
}

}  // namespace

ControlRegistration AppendControl(const ControlEntry& control) {
  const int index = FindWindowIndex(control.parent);
  WindowEntry* entry = EntryAt(index);
  if (entry == nullptr) return {};
  int id = 1;
  while (std::any_of(entry->controls.begin(), entry->controls.end(),
                     [id](const ControlEntry& c) { return c.id == id; })) {
    ++id;
  }
  entry->controls.push_back(control);
  entry->controls.back().id = id;
  if (control.object != nullptr) {
    control.object->fields.windowIndex = index;
    control.object->fields.id = id;
  }
  return {index, id};
}

int AppendWindowEntry(std::unique_ptr<WindowEntry> entry) {
  List().push_back(std::move(entry));
  return WindowCount();
}

std::unique_ptr<WindowEntry> TakeWindowEntry(int index) {
  if (index < 1 || index > WindowCount()) return nullptr;
  auto at = List().begin() + (index - 1);
  std::unique_ptr<WindowEntry> taken = std::move(*at);
  List().erase(at);
  return taken;
}

}  // namespace tk
