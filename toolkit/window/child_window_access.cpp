/*
 * Stores a child window's ChildWindowAccess in a window property and subclasses the child. A
 * client that asks the child itself for its client object then gets the same object that its
 * skinned parent's object gives for it. Property and subclass are removed together when the child
 * is destroyed.
 */
#include "toolkit/window/child_window_access.h"

#include "toolkit/window/accessible_object.h"

#include <commctrl.h>  // after windows.h

namespace tk {
namespace {

constexpr char kAccessProperty[] = "tk_accessible_child";
constexpr UINT_PTR kAccessSubclass = 0x54564143;  // "TVAC"

// A described child answers a client that asks the window itself with the
// same object its parent's object gives for it.
LRESULT CALLBACK AnswerForDescribedChild(HWND child, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                         DWORD_PTR) {
  // Only the client object is answered, and only while a description is set. Other ids, and a
  // failed answer, fall through to the class's own handling.
  if (message == WM_GETOBJECT && static_cast<LONG>(lParam) == OBJID_CLIENT && ChildWindowAccessOf(child) != nullptr) {
    accessible::Object* object = accessible::Object::ForChildWindow(child);
    // LresultFromObject keeps its own reference, so this one is released whatever the answer.
    const LRESULT answer = LresultFromObject(accessible::kIidAccessible, wParam, object);
    object->Release();
    if (SUCCEEDED(answer)) return answer;
  } else if (message == WM_NCDESTROY) {
    // The property and subclass go before the window does. DefSubclassProc still passes this last
    // message on.
    SetChildWindowAccess(child, nullptr);
  }
  return DefSubclassProc(child, message, wParam, lParam);
}

}  // namespace

void SetChildWindowAccess(HWND child, const ChildWindowAccess* access) {
  if (access == nullptr) {
    RemovePropA(child, kAccessProperty);
    RemoveWindowSubclass(child, &AnswerForDescribedChild, kAccessSubclass);
  } else {
    // const_cast only because a property holds a plain HANDLE; ChildWindowAccessOf reads it back
    // as const.
    SetPropA(child, kAccessProperty, const_cast<ChildWindowAccess*>(access));
    SetWindowSubclass(child, &AnswerForDescribedChild, kAccessSubclass, 0);
  }
}

const ChildWindowAccess* ChildWindowAccessOf(HWND child) {
  return static_cast<const ChildWindowAccess*>(GetPropA(child, kAccessProperty));
}

}  // namespace tk
