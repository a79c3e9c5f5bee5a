// The accessible object itself: its targets, COM plumbing, whether what it
// names is still there, and its place in the tree of parents and children.
#include "toolkit/window/accessible_object.h"

namespace tk::accessible {

// Child ids are 1-based places in this list: visible drawn controls first, in the window's control
// order, then visible real child windows in z-order. It is rebuilt on every call, so an id can
// name another child once visibility changes.
std::vector<Child> ChildrenOf(HWND window) {
  std::vector<Child> children;
  if (const WindowEntry* entry = EntryAt(FindWindowIndex(window))) {
    for (const ControlEntry& c : entry->controls) {
      if (c.visible != 0 && c.control != nullptr) children.push_back({c.serial, nullptr});
    }
  }
  for (HWND child = GetWindow(window, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    if (IsWindowVisible(child)) children.push_back({0, child});
  }
  return children;
}

// Float rects are cut toward zero after adding the client origin; e.g. origin (100,200) with X
// 10.7 and Width 30.9 gives left 110 and right 140.
RECT ScreenRectOf(HWND window, const RectF& rect) {
  POINT origin{0, 0};
  ClientToScreen(window, &origin);
  const auto left = origin.x + static_cast<LONG>(rect.X);
  const auto top = origin.y + static_cast<LONG>(rect.Y);
  return {left, top, left + static_cast<LONG>(rect.Width), top + static_cast<LONG>(rect.Height)};
}

Object* Object::ForWindow(HWND window, const Ex_Window* owner) {
  return new Object(Target::SkinnedWindow, window, owner, 0);
}
Object* Object::ForControl(HWND window, const Ex_Window* owner, ControlSerial serial) {
  return new Object(Target::Control, window, owner, serial);
}
Object* Object::ForChildWindow(HWND window) { return new Object(Target::ChildWindow, window, nullptr, 0); }
// A window registered as skinned gets a skinned-window object; any other handle becomes a
// child-window object.
Object* Object::ForAnyWindow(HWND window) {
  const Ex_Window* owner = WindowAt(FindWindowIndex(window));
  return owner != nullptr ? ForWindow(window, owner) : ForChildWindow(window);
}

// ---- IUnknown ----
HRESULT STDMETHODCALLTYPE Object::QueryInterface(REFIID iid, void** out) {
  if (out == nullptr) return E_POINTER;
  // All three interfaces are served by the same IAccessible pointer, with a reference added for
  // the caller.
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch) || IsEqualIID(iid, kIidAccessible)) {
    *out = static_cast<IAccessible*>(this);
    AddRef();
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}
ULONG STDMETHODCALLTYPE Object::AddRef() { return ++references_; }
ULONG STDMETHODCALLTYPE Object::Release() {
  // The object deletes itself when the last reference goes; the count returned is read before
  // that.
  const ULONG left = --references_;
  if (left == 0) delete this;
  return left;
}

// ---- IDispatch ----
HRESULT STDMETHODCALLTYPE Object::GetTypeInfoCount(UINT* count) {
  // No type information is offered, so IDispatch calls by name are not supported.
  if (count == nullptr) return E_POINTER;
  *count = 0;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE Object::GetTypeInfo(UINT, LCID, ITypeInfo**) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE Object::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE Object::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) {
  return E_NOTIMPL;
}

// ---- the tree ----
HRESULT STDMETHODCALLTYPE Object::get_accParent(IDispatch** parent) {
  if (parent == nullptr) return E_POINTER;
  *parent = nullptr;
  if (!Alive()) return CO_E_OBJNOTCONNECTED;
  // A control's parent is a new object for its skinned window, a skinned window's parent is the
  // system's standard window object, and a child window's parent is the window holding it, with
  // none under the desktop.
  switch (target_) {
    case Target::Control:
      *parent = ForWindow(window_, owner_);
      return S_OK;
    case Target::SkinnedWindow:
      return AccessibleObjectFromWindow(window_, static_cast<DWORD>(OBJID_WINDOW), IID_IDispatch,
                                        reinterpret_cast<void**>(parent));
    default: {
      const HWND above = GetAncestor(window_, GA_PARENT);
      if (above == nullptr || above == GetDesktopWindow()) return S_FALSE;
      *parent = ForAnyWindow(above);
      return S_OK;
    }
  }
}

HRESULT STDMETHODCALLTYPE Object::get_accChildCount(LONG* count) {
  if (count == nullptr) return E_POINTER;
  *count = 0;
  if (!Alive()) return CO_E_OBJNOTCONNECTED;
  // Drawn controls never have children.
  if (target_ != Target::Control) *count = static_cast<LONG>(ChildrenOf(window_).size());
  return S_OK;
}

HRESULT STDMETHODCALLTYPE Object::get_accChild(VARIANT child, IDispatch** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  if (!Alive()) return CO_E_OBJNOTCONNECTED;
  Object* object = nullptr;
  const HRESULT found = ChildObject(child, &object);
  if (found != S_OK) return found;
  *out = object;
  return S_OK;
}

// ---- resolving the identities again ----
bool Object::WindowAlive() const { return WindowRef(window_, owner_).Resolve() != nullptr; }
bool Object::Alive() const {
  switch (target_) {
    case Target::SkinnedWindow: return WindowAlive();
    case Target::Control: return WindowAlive() && Control() != nullptr;
    // A child window counts as alive while its handle still names a window.
    default: return IsWindow(window_) != FALSE;
  }
}
const ControlEntry* Object::Control() const {
  return target_ == Target::Control ? ControlRef(window_, serial_).Resolve() : nullptr;
}
AccessibleText Object::Description() const {
  const ControlEntry* entry = Control();
  return entry != nullptr ? entry->control->DescribeForAccessibility() : AccessibleText{};
}
ControlSerial Object::FocusedSerial() const {
  const int index = FindWindowIndex(window_);
  const ControlEntry* focused = ControlEntryAt(index, owner_ != nullptr ? owner_->FocusedPosition() : 0);
  return focused != nullptr ? focused->serial : 0;
}
long Object::PlaceOf(const Object& child) const {
  const std::vector<Child> children = ChildrenOf(window_);
  for (size_t i = 0; i < children.size(); ++i) {
    // Controls match by serial and child windows by handle; 0 means not found, as places start at
    // 1.
    const bool same = child.target_ == Target::Control ? children[i].serial == child.serial_
                                                       : children[i].serial == 0 && children[i].window == child.window_;
    if (same) return static_cast<long>(i + 1);
  }
  return 0;
}

Object* Object::MakeChild(const Child& c) const {
  return c.serial != 0 ? ForControl(window_, owner_, c.serial) : ForAnyWindow(c.window);
}
HRESULT Object::ChildObject(const VARIANT& child, Object** out) const {
  // Only a VT_I4 id from 1 to the child count is accepted; a control has no children, so any id
  // given to it is invalid.
  if (child.vt != VT_I4 || target_ == Target::Control) return E_INVALIDARG;
  const std::vector<Child> children = ChildrenOf(window_);
  if (child.lVal < 1 || static_cast<size_t>(child.lVal) > children.size()) return E_INVALIDARG;
  *out = MakeChild(children[static_cast<size_t>(child.lVal - 1)]);
  return S_OK;
}

}  // namespace tk::accessible
