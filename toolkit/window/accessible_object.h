#pragma once
// The IAccessible object behind window_accessible.h, shared by the files
// that implement it: the object and its COM plumbing (accessible_object.cpp),
// what a drawn control or a real child window says about itself
// (accessible_description.cpp), focus, navigation and hit-testing
// (accessible_navigation.cpp), and default actions (accessible_actions.cpp).
// Private to toolkit/window.
#include <oleacc.h>

#include <atomic>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/window/child_window_access.h"
#include "toolkit/window/ex_window.h"
#include "toolkit/window/input_routing.h"
#include "toolkit/window/window_accessible.h"

namespace tk::accessible {

// Defined here: the one in mingw-w64's oleacc import library is read as
// DLL data and comes out wrong, and every query would then fail.
inline constexpr GUID kIidAccessible = {0x618736e0, 0x3c3d, 0x11cf, {0x81, 0x0c, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};

// A toolkit text as a new BSTR (never null).
BSTR MakeBstr(std::string_view text);

// One child of a window's object: a drawn control or a real child window.
struct Child {
  ControlSerial serial = 0;
  HWND window = nullptr;
};

// A window's children as they are now: visible drawn controls in z-order,
// then visible real child windows.
std::vector<Child> ChildrenOf(HWND window);

RECT ScreenRectOf(HWND window, const RectF& rect);

// VT_EMPTY names the object itself, as the system's own objects take it.
inline bool IsSelf(const VARIANT& child) {
  return child.vt == VT_EMPTY || (child.vt == VT_I4 && child.lVal == CHILDID_SELF);
}

// The object of one window, control or child window. See window_accessible.h
// for what it holds and why. COM interfaces have no virtual destructor: the
// object deletes itself in Release, never through an interface pointer.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class Object final : public IAccessible {
 public:
  // A skinned window's client area, while owner serves it.
  static Object* ForWindow(HWND window, const Ex_Window* owner);
  static Object* ForControl(HWND window, const Ex_Window* owner, ControlSerial serial);
  static Object* ForChildWindow(HWND window);
  // The object of a window: its client object when it is skinned.
  static Object* ForAnyWindow(HWND window);

  // ---- IUnknown ----
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

  // ---- IDispatch: no type information; clients use the vtable ----
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override;
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override;
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override;

  // ---- IAccessible: the tree (accessible_object.cpp) ----
  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override;
  HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override;
  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** out) override;

  // ---- what it says (accessible_description.cpp) ----
  HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override;
  HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override;
  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override;
  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override;
  HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override;
  HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT, BSTR* help) override;
  HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT, LONG* topic) override;
  HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT, BSTR* shortcut) override;
  HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height, VARIANT child) override;
  HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override;
  HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override;

  // ---- focus, navigation, hit-testing (accessible_navigation.cpp) ----
  HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override;
  HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override;
  HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT start, VARIANT* end) override;
  HRESULT STDMETHODCALLTYPE accHitTest(LONG x, LONG y, VARIANT* hit) override;

  // ---- default actions (accessible_actions.cpp) ----
  HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override;
  HRESULT STDMETHODCALLTYPE accSelect(LONG flags, VARIANT child) override;
  HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override;

 private:
  enum class Target { SkinnedWindow, Control, ChildWindow };

  Object(Target target, HWND window, const Ex_Window* owner, ControlSerial serial)
      : target_(target), window_(window), owner_(owner), serial_(serial) {}
  ~Object() = default;

  static VARIANT SelfVariant() {
    VARIANT self;
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    return self;
  }

  bool WindowAlive() const;
  bool Alive() const;
  // The control's entry now; null for the other targets or once it has gone.
  const ControlEntry* Control() const;
  AccessibleText Description() const;
  ControlSerial FocusedSerial() const;
  // The child id of child among this object's children now; 0 if none.
  long PlaceOf(const Object& child) const;

  Object* MakeChild(const Child& c) const;
  // S_OK with a new reference, E_INVALIDARG for an id that names no child now.
  HRESULT ChildObject(const VARIANT& child, Object** out) const;

  // The common shape of the text getters: checks, then this object's own
  // answer or a child's.
  template <class Own>
  HRESULT Forward(const VARIANT& child, BSTR* out, HRESULT (STDMETHODCALLTYPE Object::*method)(VARIANT, BSTR*),
                  Own own) {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (!Alive()) return CO_E_OBJNOTCONNECTED;
    if (IsSelf(child)) return own();
    Object* object = nullptr;
    const HRESULT found = ChildObject(child, &object);
    if (found != S_OK) return found;
    const HRESULT result = (object->*method)(SelfVariant(), out);
    object->Release();
    return result;
  }
  template <class Own>
  HRESULT ForwardVariant(const VARIANT& child, VARIANT* out,
                         HRESULT (STDMETHODCALLTYPE Object::*method)(VARIANT, VARIANT*), Own own) {
    if (out == nullptr) return E_POINTER;
    VariantInit(out);
    if (!Alive()) return CO_E_OBJNOTCONNECTED;
    if (IsSelf(child)) return own();
    Object* object = nullptr;
    const HRESULT found = ChildObject(child, &object);
    if (found != S_OK) return found;
    const HRESULT result = (object->*method)(SelfVariant(), out);
    object->Release();
    return result;
  }
  HRESULT NothingToSay(BSTR* out) const;
  // An action asked of a child: the child's own answer.
  template <class Method, class... Args>
  HRESULT ForwardAction(const VARIANT& child, Method method, Args... args);
  // False for a child window its application calls out of view.
  bool InView() const;
  // Where the client reads from: nowhere on screen while the window is
  // minimised or the child out of view.
  bool Offscreen() const;

  std::string NameText() const;
  std::string ComboSelection() const;
  LONG Role() const;
  DWORD State() const;

  std::atomic<ULONG> references_{1};
  const Target target_;
  const HWND window_;
  const Ex_Window* const owner_;  // compared, never followed unless the window list still holds it
  const ControlSerial serial_;
};
#pragma GCC diagnostic pop

}  // namespace tk::accessible
