// Default actions and taking the focus on a client's request. Neither runs
// inside the client's call: both are posted to the skinned window that
// holds the control or child (WM_TK_ACCESSIBLEACTION), which asks the input
// gate again and clicks, focuses or acts afterwards. Refused now (the
// window takes no input, the control is disabled or hidden, the child is
// out of view) is an error to the client.
#include "toolkit/window/accessible_object.h"
#include "toolkit/window/input_gate.h"

namespace tk::accessible {
namespace {

// The default actions' names, as the system's Chinese controls call them.
constexpr char kPressAction[] = "按下";
constexpr char kJumpAction[] = "跳转";

bool HasDefaultAction(int kind) {
  return kind == KindCaptionButton || kind == KindPushButton || kind == KindLinkLabel;
}

bool HasDefaultAction(const ChildWindowAccess* access) {
  return access != nullptr && (access->action != nullptr || access->actsOn != nullptr);
}

// The skinned window a real child window lies in; null when there is none.
HWND SkinnedAncestorOf(HWND child) {
  for (HWND above = GetAncestor(child, GA_PARENT); above != nullptr && above != GetDesktopWindow();
       above = GetAncestor(above, GA_PARENT)) {
    if (FindWindowIndex(above) > 0) return above;
  }
  return nullptr;
}

HRESULT Post(HWND window, WPARAM wParam, LPARAM lParam) {
  return window != nullptr && PostMessageA(window, WM_TK_ACCESSIBLEACTION, wParam, lParam) ? S_OK : E_FAIL;
}

HRESULT PostForControl(HWND window, ControlSerial serial, LPARAM flags) {
  return Post(window, static_cast<WPARAM>(serial & 0xFFFFFFFFu), static_cast<LPARAM>(serial >> 32) | flags);
}

HRESULT PostForChild(HWND child, LPARAM flags) {
  return Post(SkinnedAncestorOf(child), reinterpret_cast<WPARAM>(child), AccessibleChildWindowFlag | flags);
}

}  // namespace

HRESULT STDMETHODCALLTYPE Object::get_accDefaultAction(VARIANT child, BSTR* action) {
  return Forward(child, action, &Object::get_accDefaultAction, [&]() -> HRESULT {
    if (target_ == Target::ChildWindow) {
      const ChildWindowAccess* access = ChildWindowAccessOf(window_);
      if (!HasDefaultAction(access)) return DISP_E_MEMBERNOTFOUND;
      *action = MakeBstr(access->actionName);
      return S_OK;
    }
    const ControlEntry* entry = Control();
    if (entry == nullptr || !HasDefaultAction(entry->kind)) return DISP_E_MEMBERNOTFOUND;
    *action = MakeBstr(entry->kind == KindLinkLabel ? kJumpAction : kPressAction);
    return S_OK;
  });
}

template <class Method, class... Args>
HRESULT Object::ForwardAction(const VARIANT& child, Method method, Args... args) {
  Object* object = nullptr;
  const HRESULT found = ChildObject(child, &object);
  if (found != S_OK) return found;
  const HRESULT result = (object->*method)(args..., SelfVariant());
  object->Release();
  return result;
}

HRESULT STDMETHODCALLTYPE Object::accSelect(LONG flags, VARIANT child) {
  if (!Alive()) return CO_E_OBJNOTCONNECTED;
  if (!IsSelf(child)) return ForwardAction(child, &Object::accSelect, flags);
  if ((flags & SELFLAG_TAKEFOCUS) == 0 || target_ == Target::SkinnedWindow) return DISP_E_MEMBERNOTFOUND;
  // Focusing paints and calls the application's routines: posted, like a
  // default action.
  if (target_ == Target::ChildWindow) {
    if ((GetWindowLongPtrA(window_, GWL_STYLE) & WS_TABSTOP) == 0) return DISP_E_MEMBERNOTFOUND;
    if (!IsWindowVisible(window_) || !InView() || !TakesInput(window_)) return AccessibleActionRefused;
    return PostForChild(window_, AccessibleFocusFlag);
  }
  const ControlEntry* entry = Control();
  if (entry->focusable == 0) return DISP_E_MEMBERNOTFOUND;
  if (entry->visible == 0 || entry->control->State().disabled != 0 || !TakesInput(window_)) {
    return AccessibleActionRefused;
  }
  return PostForControl(window_, serial_, AccessibleFocusFlag);
}

HRESULT STDMETHODCALLTYPE Object::accDoDefaultAction(VARIANT child) {
  if (!Alive()) return CO_E_OBJNOTCONNECTED;
  if (!IsSelf(child)) return ForwardAction(child, &Object::accDoDefaultAction);
  if (target_ == Target::ChildWindow) {
    const ChildWindowAccess* access = ChildWindowAccessOf(window_);
    if (!HasDefaultAction(access)) return DISP_E_MEMBERNOTFOUND;
    if (!TakesInput(window_) || !InView()) return AccessibleActionRefused;
    // What the client heard is what acts: the window a strip acts through
    // is the one it shows now, not when the action runs.
    const HWND acting = access->actsOn != nullptr ? access->actsOn(window_) : window_;
    if (acting == nullptr || !HasDefaultAction(ChildWindowAccessOf(acting))) return AccessibleActionRefused;
    return PostForChild(acting, 0);
  }
  const ControlEntry* entry = Control();
  if (entry == nullptr || !HasDefaultAction(entry->kind)) return DISP_E_MEMBERNOTFOUND;
  // A disabled control, or one in a window a box holds, does nothing, as
  // under the mouse.
  if (entry->visible == 0 || entry->control->State().disabled != 0 || !TakesInput(window_)) {
    return AccessibleActionRefused;
  }
  // The click may show a modal box: it runs after this call has returned,
  // so that the client is not held waiting for the box.
  return PostForControl(window_, serial_, 0);
}

}  // namespace tk::accessible

namespace tk {

namespace {

// The child of window asked for, if it is still there and takes input.
bool ChildTakesInput(HWND window, HWND child) {
  return child != nullptr && IsWindow(child) && IsChild(window, child) && TakesInput(child);
}

}  // namespace

void RunChildWindowAction(HWND window, HWND child) {
  if (!ChildTakesInput(window, child)) return;
  // Asked for while it was in view: it runs even if it scrolled on since.
  const ChildWindowAccess* access = ChildWindowAccessOf(child);
  if (access != nullptr && access->action != nullptr) access->action(child);
}

void FocusChildWindow(HWND window, HWND child) {
  if (ChildTakesInput(window, child) && IsWindowVisible(child)) SetFocus(child);
}

}  // namespace tk
