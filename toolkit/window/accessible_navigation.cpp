// Where the keyboard focus is among a window's children, moving from one
// child to the next, and which child lies under a point on screen.
#include "toolkit/window/accessible_object.h"

namespace tk::accessible {

HRESULT STDMETHODCALLTYPE Object::get_accFocus(VARIANT* focus) {
  if (focus == nullptr) return E_POINTER;
  VariantInit(focus);
  if (!Alive()) return CO_E_OBJNOTCONNECTED;
  const HWND keyboard = GetFocus();
  if (target_ == Target::Control) {
    if ((State() & STATE_SYSTEM_FOCUSED) == 0) return S_FALSE;
    focus->vt = VT_I4;
    focus->lVal = CHILDID_SELF;
    return S_OK;
  }
  if (keyboard == nullptr || (keyboard != window_ && !IsChild(window_, keyboard))) return S_FALSE;
  const std::vector<Child> children = ChildrenOf(window_);
  const ControlSerial focused = FocusedSerial();
  for (const Child& c : children) {
    const bool here = c.serial != 0 ? (keyboard == window_ && c.serial == focused)
                                    : (keyboard == c.window || IsChild(c.window, keyboard));
    if (!here) continue;
    focus->vt = VT_DISPATCH;
    focus->pdispVal = MakeChild(c);
    return S_OK;
  }
  if (keyboard != window_) return S_FALSE;
  focus->vt = VT_I4;
  focus->lVal = CHILDID_SELF;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE Object::get_accSelection(VARIANT* selection) {
  if (selection == nullptr) return E_POINTER;
  VariantInit(selection);
  return Alive() ? S_FALSE : CO_E_OBJNOTCONNECTED;
}

HRESULT STDMETHODCALLTYPE Object::accNavigate(LONG direction, VARIANT start, VARIANT* end) {
  if (end == nullptr) return E_POINTER;
  VariantInit(end);
  if (!Alive()) return CO_E_OBJNOTCONNECTED;
  if (target_ == Target::Control) {
    // A control's siblings are its window's other children.
    if (!IsSelf(start)) return E_INVALIDARG;
    const long place = PlaceOfSerial(serial_);
    if (place == 0) return CO_E_OBJNOTCONNECTED;
    Object* parent = ForWindow(window_, owner_);
    VARIANT from;
    from.vt = VT_I4;
    from.lVal = place;
    const HRESULT result = parent->accNavigate(direction, from, end);
    parent->Release();
    return result;
  }
  const std::vector<Child> children = ChildrenOf(window_);
  const long count = static_cast<long>(children.size());
  long next = 0;
  if (IsSelf(start)) {
    if (direction == NAVDIR_FIRSTCHILD) next = 1;
    else if (direction == NAVDIR_LASTCHILD) next = count;
    else return DISP_E_MEMBERNOTFOUND;  // the system's window object knows the window's own siblings
  } else {
    if (start.vt != VT_I4 || start.lVal < 1 || start.lVal > count) return E_INVALIDARG;
    if (direction == NAVDIR_NEXT || direction == NAVDIR_DOWN || direction == NAVDIR_RIGHT) next = start.lVal + 1;
    else if (direction == NAVDIR_PREVIOUS || direction == NAVDIR_UP || direction == NAVDIR_LEFT) next = start.lVal - 1;
    else return E_INVALIDARG;
  }
  if (next < 1 || next > count) return S_FALSE;
  end->vt = VT_DISPATCH;
  end->pdispVal = MakeChild(children[static_cast<size_t>(next - 1)]);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE Object::accHitTest(LONG x, LONG y, VARIANT* hit) {
  if (hit == nullptr) return E_POINTER;
  VariantInit(hit);
  if (!Alive()) return CO_E_OBJNOTCONNECTED;
  POINT point{x, y};
  if (const ControlEntry* entry = Control()) {
    const RECT r = ScreenRectOf(window_, entry->rect);
    if (!PtInRect(&r, point)) return S_FALSE;
    hit->vt = VT_I4;
    hit->lVal = CHILDID_SELF;
    return S_OK;
  }
  RECT whole{};
  GetWindowRect(window_, &whole);
  if (!PtInRect(&whole, point)) return S_FALSE;
  // Real child windows lie over the drawn controls.
  POINT local = point;
  ScreenToClient(window_, &local);
  const HWND under = ChildWindowFromPointEx(window_, local, CWP_SKIPINVISIBLE | CWP_SKIPTRANSPARENT);
  if (under != nullptr && under != window_) {
    hit->vt = VT_DISPATCH;
    hit->pdispVal = ForAnyWindow(under);
    return S_OK;
  }
  if (target_ == Target::SkinnedWindow) {
    const int index = FindWindowIndex(window_);
    const int position = HitTest(index, MAKELPARAM(local.x, local.y));
    if (const ControlEntry* entry = ControlEntryAt(index, position)) {
      hit->vt = VT_DISPATCH;
      hit->pdispVal = ForControl(window_, owner_, entry->serial);
      return S_OK;
    }
  }
  hit->vt = VT_I4;
  hit->lVal = CHILDID_SELF;
  return S_OK;
}

}  // namespace tk::accessible
