// Default actions and taking the focus on a client's request. Neither runs
// inside the client's call: both are posted to the window
// (WM_TK_ACCESSIBLEACTION), which clicks or focuses the control afterwards.
#include "toolkit/window/accessible_object.h"

namespace tk::accessible {
namespace {

// The default actions' names, as the system's Chinese controls call them.
constexpr char kPressAction[] = "按下";
constexpr char kJumpAction[] = "跳转";

bool HasDefaultAction(int kind) {
  return kind == KindCaptionButton || kind == KindPushButton || kind == KindLinkLabel;
}

}  // namespace

HRESULT STDMETHODCALLTYPE Object::get_accDefaultAction(VARIANT child, BSTR* action) {
  return Forward(child, action, &Object::get_accDefaultAction, [&]() -> HRESULT {
    const ControlEntry* entry = Control();
    if (entry == nullptr || !HasDefaultAction(entry->kind)) return DISP_E_MEMBERNOTFOUND;
    *action = MakeBstr(entry->kind == KindLinkLabel ? kJumpAction : kPressAction);
    return S_OK;
  });
}

HRESULT STDMETHODCALLTYPE Object::accSelect(LONG flags, VARIANT child) {
  if (!Alive()) return CO_E_OBJNOTCONNECTED;
  if (!IsSelf(child)) {
    Object* object = nullptr;
    const HRESULT found = ChildObject(child, &object);
    if (found != S_OK) return found;
    const HRESULT result = object->accSelect(flags, SelfVariant());
    object->Release();
    return result;
  }
  if ((flags & SELFLAG_TAKEFOCUS) == 0) return DISP_E_MEMBERNOTFOUND;
  // Posted like a default action would be: focusing paints and calls the
  // application's focus routine.
  if (target_ == Target::Control) {
    const ControlEntry* entry = Control();
    if (entry == nullptr || entry->focusable == 0 || entry->control->State().disabled != 0) return S_FALSE;
    PostMessageA(window_, WM_TK_ACCESSIBLEACTION, static_cast<WPARAM>(serial_ & 0xFFFFFFFFu),
                 static_cast<LPARAM>(serial_ >> 32) | AccessibleFocusFlag);
    return S_OK;
  }
  return DISP_E_MEMBERNOTFOUND;
}

HRESULT STDMETHODCALLTYPE Object::accDoDefaultAction(VARIANT child) {
  if (!Alive()) return CO_E_OBJNOTCONNECTED;
  if (!IsSelf(child)) {
    Object* object = nullptr;
    const HRESULT found = ChildObject(child, &object);
    if (found != S_OK) return found;
    const HRESULT result = object->accDoDefaultAction(SelfVariant());
    object->Release();
    return result;
  }
  const ControlEntry* entry = Control();
  if (entry == nullptr || !HasDefaultAction(entry->kind)) return DISP_E_MEMBERNOTFOUND;
  // A disabled control does nothing, as under the mouse.
  if (entry->control->State().disabled != 0) return S_FALSE;
  // The click may show a modal box: it runs after this call has returned,
  // so that the client is not held waiting for the box.
  PostMessageA(window_, WM_TK_ACCESSIBLEACTION, static_cast<WPARAM>(serial_ & 0xFFFFFFFFu),
               static_cast<LPARAM>(serial_ >> 32));
  return S_OK;
}

}  // namespace tk::accessible
