// The entry points of window_accessible.h: handing a window's object to a
// client, and telling clients that a control changed. The object itself is
// in accessible_object.h and the files it names.
#include "toolkit/window/window_accessible.h"

#include "toolkit/window/accessible_object.h"

namespace tk {

LRESULT AnswerClientObject(HWND window, const Ex_Window* owner, WPARAM wParam) {
  accessible::Object* object = accessible::Object::ForWindow(window, owner);
  const LRESULT result = LresultFromObject(accessible::kIidAccessible, wParam, object);
  object->Release();
  return SUCCEEDED(result) ? result : 0;
}

LONG AccessibleChildId(ControlRef control) {
  const ControlEntry* entry = control.Resolve();
  if (entry == nullptr || entry->visible == 0) return 0;
  const std::vector<accessible::Child> children = accessible::ChildrenOf(control.Window());
  for (size_t i = 0; i < children.size(); ++i) {
    if (children[i].serial == control.Serial()) return static_cast<LONG>(i + 1);
  }
  return 0;
}

void NotifyControlEvent(ControlRef control, DWORD event) {
  if (const LONG child = AccessibleChildId(control); child != 0) {
    NotifyWinEvent(event, control.Window(), OBJID_CLIENT, child);
  }
}

void NotifyClientEvent(HWND window, DWORD event, LONG childId) {
  if (IsWindow(window)) NotifyWinEvent(event, window, OBJID_CLIENT, childId);
}

}  // namespace tk
