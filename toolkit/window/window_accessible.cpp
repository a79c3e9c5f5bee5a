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

void NotifyControlEvent(ControlRef control, DWORD event) {
  const ControlEntry* entry = control.Resolve();
  if (entry == nullptr || entry->visible == 0) return;
  const std::vector<accessible::Child> children = accessible::ChildrenOf(control.Window());
  for (size_t i = 0; i < children.size(); ++i) {
    if (children[i].serial != control.Serial()) continue;
    NotifyWinEvent(event, control.Window(), OBJID_CLIENT, static_cast<LONG>(i + 1));
    return;
  }
}

}  // namespace tk
