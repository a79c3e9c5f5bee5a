// The accessible objects of skinned windows, their drawn controls and their
// real child windows (see window_accessible.h).
#include "toolkit/window/window_accessible.h"

#include <oleacc.h>

#include <atomic>
#include <string>
#include <vector>

#include "toolkit/core/text.h"
#include "toolkit/window/ex_window.h"
#include "toolkit/window/input_routing.h"

namespace tk {
namespace {

// Defined here: the one in mingw-w64's oleacc import library is read as
// DLL data and comes out wrong, and every query would then fail.
constexpr GUID kIidAccessible = {0x618736e0, 0x3c3d, 0x11cf, {0x81, 0x0c, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};

// Texts of the toolkit are GBK whatever the system's code page.
constexpr UINT kTextCodePage = 936;

constexpr char kRoleProperty[] = "tk_accessible_role";

// The default actions' names, as the system's Chinese controls call them.
constexpr char kPressAction[] = "按下";
constexpr char kJumpAction[] = "跳转";

BSTR MakeBstr(std::string_view text) {
  const WideText wide = ToWide(text, kTextCodePage);
  return SysAllocString(wide.empty() ? L"" : wide.data());
}

std::string WindowTextOf(HWND window) {
  const int length = GetWindowTextLengthA(window);
  if (length <= 0) return {};
  std::string text(static_cast<size_t>(length) + 1, '\0');
  const int copied = GetWindowTextA(window, text.data(), length + 1);
  text.resize(static_cast<size_t>(copied > 0 ? copied : 0));
  return text;
}

std::string ClassNameOf(HWND window) {
  char name[64] = {};
  GetClassNameA(window, name, static_cast<int>(sizeof name));
  return name;
}

LONG RoleOfKind(int kind) {
  switch (kind) {
    case KindCaptionButton:
    case KindPushButton: return ROLE_SYSTEM_PUSHBUTTON;
    case KindLabel: return ROLE_SYSTEM_STATICTEXT;
    case KindPictureBox: return ROLE_SYSTEM_GRAPHIC;
    case KindLinkLabel: return ROLE_SYSTEM_LINK;
    case KindEdit: return ROLE_SYSTEM_TEXT;
    default: return ROLE_SYSTEM_CLIENT;
  }
}

bool HasDefaultAction(int kind) {
  return kind == KindCaptionButton || kind == KindPushButton || kind == KindLinkLabel;
}

// One child of a window's object: a drawn control or a real child window.
struct Child {
  ControlSerial serial = 0;
  HWND window = nullptr;
};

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

RECT ScreenRectOf(HWND window, const RectF& rect) {
  POINT origin{0, 0};
  ClientToScreen(window, &origin);
  const auto left = origin.x + static_cast<LONG>(rect.X);
  const auto top = origin.y + static_cast<LONG>(rect.Y);
  return {left, top, left + static_cast<LONG>(rect.Width), top + static_cast<LONG>(rect.Height)};
}

bool IsSelf(const VARIANT& child) { return child.vt == VT_I4 && child.lVal == CHILDID_SELF; }

// The object of one window, control or child window. See the header for
// what it holds and why. COM interfaces have no virtual destructor: the
// object deletes itself in Release, never through an interface pointer.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class Accessible final : public IAccessible {
 public:
  // A skinned window's client area, while owner serves it.
  static Accessible* ForWindow(HWND window, const Ex_Window* owner) {
    return new Accessible(Target::SkinnedWindow, window, owner, 0);
  }
  static Accessible* ForControl(HWND window, const Ex_Window* owner, ControlSerial serial) {
    return new Accessible(Target::Control, window, owner, serial);
  }
  static Accessible* ForChildWindow(HWND window) { return new Accessible(Target::ChildWindow, window, nullptr, 0); }
  // The object of a window: its client object when it is skinned.
  static Accessible* ForAnyWindow(HWND window) {
    const Ex_Window* owner = WindowAt(FindWindowIndex(window));
    return owner != nullptr ? ForWindow(window, owner) : ForChildWindow(window);
  }

  // ---- IUnknown ----
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (out == nullptr) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch) || IsEqualIID(iid, kIidAccessible)) {
      *out = static_cast<IAccessible*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

  // ---- IDispatch: no type information; clients use the vtable ----
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    if (count == nullptr) return E_POINTER;
    *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return E_NOTIMPL;
  }

  // ---- IAccessible ----
  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
    if (parent == nullptr) return E_POINTER;
    *parent = nullptr;
    if (!Alive()) return CO_E_OBJNOTCONNECTED;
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

  HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override {
    if (count == nullptr) return E_POINTER;
    *count = 0;
    if (!Alive()) return CO_E_OBJNOTCONNECTED;
    if (target_ != Target::Control) *count = static_cast<LONG>(ChildrenOf(window_).size());
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** out) override {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (!Alive()) return CO_E_OBJNOTCONNECTED;
    Accessible* object = nullptr;
    const HRESULT found = ChildObject(child, &object);
    if (found != S_OK) return found;
    *out = object;
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
    return Forward(child, name, &Accessible::get_accName, [&] {
      const std::string text = NameText();
      if (text.empty()) return S_FALSE;
      *name = MakeBstr(text);
      return S_OK;
    });
  }

  HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
    return Forward(child, value, &Accessible::get_accValue, [&]() -> HRESULT {
      if (target_ == Target::Control) {
        const AccessibleText text = Description();
        if (!text.hasValue) return DISP_E_MEMBERNOTFOUND;
        if (text.hidesValue) return E_ACCESSDENIED;
        *value = MakeBstr(text.value);
        return S_OK;
      }
      if (target_ == Target::ChildWindow && ClassNameOf(window_) == "ComboBox") {
        *value = MakeBstr(ComboSelection());
        return S_OK;
      }
      return DISP_E_MEMBERNOTFOUND;
    });
  }

  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override {
    return Forward(child, description, &Accessible::get_accDescription, [&] {
      if (target_ != Target::SkinnedWindow) return S_FALSE;
      const std::string& text = owner_->AccessibleDescription();
      if (text.empty()) return S_FALSE;
      *description = MakeBstr(text);
      return S_OK;
    });
  }

  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
    return ForwardVariant(child, role, &Accessible::get_accRole, [&] {
      role->vt = VT_I4;
      role->lVal = Role();
      return S_OK;
    });
  }

  HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
    return ForwardVariant(child, state, &Accessible::get_accState, [&] {
      state->vt = VT_I4;
      state->lVal = static_cast<LONG>(State());
      return S_OK;
    });
  }

  HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT, BSTR* help) override { return NothingToSay(help); }
  HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT, LONG* topic) override {
    if (file != nullptr) *file = nullptr;
    if (topic != nullptr) *topic = 0;
    return Alive() ? S_FALSE : CO_E_OBJNOTCONNECTED;
  }
  HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT, BSTR* shortcut) override {
    return NothingToSay(shortcut);
  }

  HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override {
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

  HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override {
    if (selection == nullptr) return E_POINTER;
    VariantInit(selection);
    return Alive() ? S_FALSE : CO_E_OBJNOTCONNECTED;
  }

  HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
    return Forward(child, action, &Accessible::get_accDefaultAction, [&]() -> HRESULT {
      const ControlEntry* entry = Control();
      if (entry == nullptr || !HasDefaultAction(entry->kind)) return DISP_E_MEMBERNOTFOUND;
      *action = MakeBstr(entry->kind == KindLinkLabel ? kJumpAction : kPressAction);
      return S_OK;
    });
  }

  HRESULT STDMETHODCALLTYPE accSelect(LONG flags, VARIANT child) override {
    if (!Alive()) return CO_E_OBJNOTCONNECTED;
    if (!IsSelf(child)) {
      Accessible* object = nullptr;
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

  HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height, VARIANT child) override {
    if (left == nullptr || top == nullptr || width == nullptr || height == nullptr) return E_POINTER;
    *left = *top = *width = *height = 0;
    if (!Alive()) return CO_E_OBJNOTCONNECTED;
    if (!IsSelf(child)) {
      Accessible* object = nullptr;
      const HRESULT found = ChildObject(child, &object);
      if (found != S_OK) return found;
      const HRESULT result = object->accLocation(left, top, width, height, SelfVariant());
      object->Release();
      return result;
    }
    RECT r{};
    if (const ControlEntry* entry = Control()) {
      r = ScreenRectOf(window_, entry->rect);
    } else {
      GetWindowRect(window_, &r);
    }
    *left = r.left;
    *top = r.top;
    *width = r.right - r.left;
    *height = r.bottom - r.top;
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT start, VARIANT* end) override {
    if (end == nullptr) return E_POINTER;
    VariantInit(end);
    if (!Alive()) return CO_E_OBJNOTCONNECTED;
    if (target_ == Target::Control) {
      // A control's siblings are its window's other children.
      if (!IsSelf(start)) return E_INVALIDARG;
      const long place = PlaceOfSerial(serial_);
      if (place == 0) return CO_E_OBJNOTCONNECTED;
      Accessible* parent = ForWindow(window_, owner_);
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

  HRESULT STDMETHODCALLTYPE accHitTest(LONG x, LONG y, VARIANT* hit) override {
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

  HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
    if (!Alive()) return CO_E_OBJNOTCONNECTED;
    if (!IsSelf(child)) {
      Accessible* object = nullptr;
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

  HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

 private:
  enum class Target { SkinnedWindow, Control, ChildWindow };

  Accessible(Target target, HWND window, const Ex_Window* owner, ControlSerial serial)
      : target_(target), window_(window), owner_(owner), serial_(serial) {}
  ~Accessible() = default;

  static VARIANT SelfVariant() {
    VARIANT self;
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    return self;
  }

  bool WindowAlive() const { return WindowRef(window_, owner_).Resolve() != nullptr; }
  bool Alive() const {
    switch (target_) {
      case Target::SkinnedWindow: return WindowAlive();
      case Target::Control: return WindowAlive() && Control() != nullptr;
      default: return IsWindow(window_) != FALSE;
    }
  }
  // The control's entry now; null for the other targets or once it has gone.
  const ControlEntry* Control() const {
    return target_ == Target::Control ? ControlRef(window_, serial_).Resolve() : nullptr;
  }
  AccessibleText Description() const {
    const ControlEntry* entry = Control();
    return entry != nullptr ? entry->control->DescribeForAccessibility() : AccessibleText{};
  }
  ControlSerial FocusedSerial() const {
    const int index = FindWindowIndex(window_);
    const ControlEntry* focused = ControlEntryAt(index, owner_ != nullptr ? owner_->FocusedPosition() : 0);
    return focused != nullptr ? focused->serial : 0;
  }
  long PlaceOfSerial(ControlSerial serial) const {
    const std::vector<Child> children = ChildrenOf(window_);
    for (size_t i = 0; i < children.size(); ++i) {
      if (children[i].serial == serial) return static_cast<long>(i + 1);
    }
    return 0;
  }

  Accessible* MakeChild(const Child& c) const {
    return c.serial != 0 ? ForControl(window_, owner_, c.serial) : ForAnyWindow(c.window);
  }
  // S_OK with a new reference, E_INVALIDARG for an id that names no child now.
  HRESULT ChildObject(const VARIANT& child, Accessible** out) const {
    if (child.vt != VT_I4 || target_ == Target::Control) return E_INVALIDARG;
    const std::vector<Child> children = ChildrenOf(window_);
    if (child.lVal < 1 || static_cast<size_t>(child.lVal) > children.size()) return E_INVALIDARG;
    *out = MakeChild(children[static_cast<size_t>(child.lVal - 1)]);
    return S_OK;
  }

  // The common shape of the text getters: checks, then this object's own
  // answer or a child's.
  template <class Own>
  HRESULT Forward(const VARIANT& child, BSTR* out, HRESULT (STDMETHODCALLTYPE Accessible::*method)(VARIANT, BSTR*),
                  Own own) {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (!Alive()) return CO_E_OBJNOTCONNECTED;
    if (IsSelf(child)) return own();
    Accessible* object = nullptr;
    const HRESULT found = ChildObject(child, &object);
    if (found != S_OK) return found;
    const HRESULT result = (object->*method)(SelfVariant(), out);
    object->Release();
    return result;
  }
  template <class Own>
  HRESULT ForwardVariant(const VARIANT& child, VARIANT* out,
                         HRESULT (STDMETHODCALLTYPE Accessible::*method)(VARIANT, VARIANT*), Own own) {
    if (out == nullptr) return E_POINTER;
    VariantInit(out);
    if (!Alive()) return CO_E_OBJNOTCONNECTED;
    if (IsSelf(child)) return own();
    Accessible* object = nullptr;
    const HRESULT found = ChildObject(child, &object);
    if (found != S_OK) return found;
    const HRESULT result = (object->*method)(SelfVariant(), out);
    object->Release();
    return result;
  }
  HRESULT NothingToSay(BSTR* out) const {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    return Alive() ? S_FALSE : CO_E_OBJNOTCONNECTED;
  }

  std::string NameText() const {
    if (target_ == Target::Control) return Description().name;
    if (target_ == Target::ChildWindow && ClassNameOf(window_) == "ComboBox") return {};
    return WindowTextOf(window_);
  }

  std::string ComboSelection() const {
    const LRESULT selected = SendMessageA(window_, CB_GETCURSEL, 0, 0);
    if (selected < 0) return {};
    const LRESULT length = SendMessageA(window_, CB_GETLBTEXTLEN, static_cast<WPARAM>(selected), 0);
    if (length <= 0) return {};
    std::string text(static_cast<size_t>(length) + 1, '\0');
    SendMessageA(window_, CB_GETLBTEXT, static_cast<WPARAM>(selected), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(length));
    return text;
  }

  LONG Role() const {
    switch (target_) {
      case Target::Control: {
        const ControlEntry* entry = Control();
        return entry != nullptr ? RoleOfKind(entry->kind) : ROLE_SYSTEM_CLIENT;
      }
      case Target::SkinnedWindow: return ROLE_SYSTEM_CLIENT;
      default: break;
    }
    if (const auto role = reinterpret_cast<INT_PTR>(GetPropA(window_, kRoleProperty)); role != 0) {
      return static_cast<LONG>(role);
    }
    const std::string name = ClassNameOf(window_);
    if (name == "ComboBox") return ROLE_SYSTEM_COMBOBOX;
    if (name == "Edit") return ROLE_SYSTEM_TEXT;
    if (name == "Button") return ROLE_SYSTEM_PUSHBUTTON;
    return ROLE_SYSTEM_STATICTEXT;
  }

  DWORD State() const {
    DWORD state = 0;
    if (const ControlEntry* entry = Control()) {
      const int position = ControlRef(window_, serial_).Position();
      const AccessibleText text = entry->control->DescribeForAccessibility();
      if (entry->visible == 0) state |= STATE_SYSTEM_INVISIBLE;
      if (entry->control->State().disabled != 0) state |= STATE_SYSTEM_UNAVAILABLE;
      if (entry->focusable != 0) state |= STATE_SYSTEM_FOCUSABLE;
      if (owner_->FocusedPosition() == position && GetFocus() == window_) state |= STATE_SYSTEM_FOCUSED;
      // Hovered as the window keeps it, and the pointer really there (the
      // message box's default button counts as hovered).
      POINT cursor{};
      const RECT onScreen = ScreenRectOf(window_, entry->rect);
      if (owner_->HoveredPosition() == position && GetCursorPos(&cursor) && PtInRect(&onScreen, cursor)) {
        state |= STATE_SYSTEM_HOTTRACKED;
      }
      if (owner_->PressedPosition() == position) state |= STATE_SYSTEM_PRESSED;
      if (text.readOnly) state |= STATE_SYSTEM_READONLY;
      if (text.hidesValue) state |= STATE_SYSTEM_PROTECTED;
      return state;
    }
    if (!IsWindowVisible(window_)) state |= STATE_SYSTEM_INVISIBLE;
    if (!IsWindowEnabled(window_)) state |= STATE_SYSTEM_UNAVAILABLE;
    if (target_ == Target::SkinnedWindow || (GetWindowLongPtrA(window_, GWL_STYLE) & WS_TABSTOP) != 0) {
      state |= STATE_SYSTEM_FOCUSABLE;
    }
    const HWND keyboard = GetFocus();
    if (keyboard == window_ && (target_ != Target::SkinnedWindow || FocusedSerial() == 0)) {
      state |= STATE_SYSTEM_FOCUSED;
    } else if (target_ == Target::ChildWindow && keyboard != nullptr && IsChild(window_, keyboard)) {
      state |= STATE_SYSTEM_FOCUSED;  // a combo box's edit part
    }
    return state;
  }

  std::atomic<ULONG> references_{1};
  const Target target_;
  const HWND window_;
  const Ex_Window* const owner_;  // compared, never followed unless the window list still holds it
  const ControlSerial serial_;
};
#pragma GCC diagnostic pop

}  // namespace

LRESULT AnswerClientObject(HWND window, const Ex_Window* owner, WPARAM wParam) {
  Accessible* object = Accessible::ForWindow(window, owner);
  const LRESULT result = LresultFromObject(kIidAccessible, wParam, object);
  object->Release();
  return SUCCEEDED(result) ? result : 0;
}

void NotifyControlEvent(ControlRef control, DWORD event) {
  const ControlEntry* entry = control.Resolve();
  if (entry == nullptr || entry->visible == 0) return;
  const std::vector<Child> children = ChildrenOf(control.Window());
  for (size_t i = 0; i < children.size(); ++i) {
    if (children[i].serial != control.Serial()) continue;
    NotifyWinEvent(event, control.Window(), OBJID_CLIENT, static_cast<LONG>(i + 1));
    return;
  }
}

void SetChildWindowRole(HWND child, LONG role) {
  if (role == 0) {
    RemovePropA(child, kRoleProperty);
  } else {
    SetPropA(child, kRoleProperty, reinterpret_cast<HANDLE>(static_cast<INT_PTR>(role)));
  }
}

}  // namespace tk
