// What a skinned window, a drawn control or a real child window says about
// itself: name, value, description, role, state and where it is on screen.
#include <algorithm>

#include "toolkit/core/text.h"
#include "toolkit/window/accessible_object.h"

namespace tk {
namespace {

// The text the window holds, in GBK whatever the system's code page: read
// as stored, without WM_GETTEXT, which would reach the window's procedure
// and the application's routines inside a client's call.
std::string WindowTextOf(HWND window) {
  // Starts with room for 256 characters and doubles the buffer until the text fits.
  std::wstring text(256, L'\0');
  for (;;) {
    const int length = InternalGetWindowText(window, text.data(), static_cast<int>(text.size()));
    // A length that reaches size minus one may have been cut short, so only a shorter one counts
    // as whole; e.g. with 256 slots, reading 255 characters means trying again with 512.
    if (length < static_cast<int>(text.size()) - 1) {
      // A negative length from a failed read is clamped to 0, which gives empty text.
      text.resize(static_cast<size_t>(std::max(length, 0)));
      return ToNarrow(text);
    }
    text.resize(text.size() * 2);
  }
}

std::string ClassNameOf(HWND window) {
  // Zeroed so that a failed call leaves an empty name; a longer class name is cut to 63
  // characters.
  char name[64] = {};
  GetClassNameA(window, name, static_cast<int>(sizeof name));
  return name;
}

// Maps a drawn control's kind to the role reported for it: caption and push buttons share the
// push-button role, and any other kind reads as a client area.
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

}  // namespace


namespace accessible {

// Empty text gives an empty BSTR rather than a null one.
BSTR MakeBstr(std::string_view text) {
  const WideText wide = ToWide(text);
  return SysAllocString(wide.empty() ? L"" : wide.data());
}

HRESULT STDMETHODCALLTYPE Object::get_accName(VARIANT child, BSTR* name) {
  return Forward(child, name, &Object::get_accName, [&] {
    // An empty name is reported as S_FALSE, with no string allocated.
    const std::string text = NameText();
    if (text.empty()) return S_FALSE;
    *name = MakeBstr(text);
    return S_OK;
  });
}

HRESULT STDMETHODCALLTYPE Object::get_accValue(VARIANT child, BSTR* value) {
  return Forward(child, value, &Object::get_accValue, [&]() -> HRESULT {
    // For a drawn control its description decides: no value is not found, a hidden value is access
    // denied, and a Unicode value, when there is one, is used in place of the narrow one.
    if (target_ == Target::Control) {
      const AccessibleText text = Description();
      if (!text.hasValue) return DISP_E_MEMBERNOTFOUND;
      if (text.hidesValue) return E_ACCESSDENIED;
      *value = text.unicodeValue.empty() ? MakeBstr(text.value) : SysAllocString(text.unicodeValue.c_str());
      return S_OK;
    }
    if (target_ != Target::ChildWindow) return DISP_E_MEMBERNOTFOUND;
    // A child window's own value routine comes first, then a combo box's selected item; any other
    // child has no value.
    if (const ChildWindowAccess* access = ChildWindowAccessOf(window_); access != nullptr && access->valueOf) {
      *value = MakeBstr(access->valueOf(window_));
      return S_OK;
    }
    if (ClassNameOf(window_) == "ComboBox") {
      *value = MakeBstr(ComboSelection());
      return S_OK;
    }
    return DISP_E_MEMBERNOTFOUND;
  });
}

HRESULT STDMETHODCALLTYPE Object::get_accDescription(VARIANT child, BSTR* description) {
  return Forward(child, description, &Object::get_accDescription, [&] {
    // Only a skinned window has a description, taken from its owner; an empty one reads as
    // S_FALSE.
    if (target_ != Target::SkinnedWindow) return S_FALSE;
    const std::string& text = owner_->AccessibleDescription();
    if (text.empty()) return S_FALSE;
    *description = MakeBstr(text);
    return S_OK;
  });
}

HRESULT STDMETHODCALLTYPE Object::get_accRole(VARIANT child, VARIANT* role) {
  return ForwardVariant(child, role, &Object::get_accRole, [&] {
    role->vt = VT_I4;
    role->lVal = Role();
    return S_OK;
  });
}

HRESULT STDMETHODCALLTYPE Object::get_accState(VARIANT child, VARIANT* state) {
  return ForwardVariant(child, state, &Object::get_accState, [&] {
    state->vt = VT_I4;
    state->lVal = static_cast<LONG>(State());
    return S_OK;
  });
}

// Help and keyboard shortcuts are never given: the out pointer is nulled and S_FALSE returned
// while the object is alive.
HRESULT STDMETHODCALLTYPE Object::get_accHelp(VARIANT, BSTR* help) { return NothingToSay(help); }
HRESULT STDMETHODCALLTYPE Object::get_accHelpTopic(BSTR* file, VARIANT, LONG* topic) {
  if (file != nullptr) *file = nullptr;
  if (topic != nullptr) *topic = 0;
  return Alive() ? S_FALSE : CO_E_OBJNOTCONNECTED;
}
HRESULT STDMETHODCALLTYPE Object::get_accKeyboardShortcut(VARIANT, BSTR* shortcut) { return NothingToSay(shortcut); }

HRESULT STDMETHODCALLTYPE Object::accLocation(LONG* left, LONG* top, LONG* width, LONG* height, VARIANT child) {
  // The outputs are zeroed before the liveness check, so a dead object still leaves defined
  // values.
  if (left == nullptr || top == nullptr || width == nullptr || height == nullptr) return E_POINTER;
  *left = *top = *width = *height = 0;
  if (!Alive()) return CO_E_OBJNOTCONNECTED;
  // A child id is turned into that child's own object, asked with CHILDID_SELF, and released
  // again.
  if (!IsSelf(child)) {
    Object* object = nullptr;
    const HRESULT found = ChildObject(child, &object);
    if (found != S_OK) return found;
    const HRESULT result = object->accLocation(left, top, width, height, SelfVariant());
    object->Release();
    return result;
  }
  RECT r{};
  // A drawn control's client-relative rect is moved to screen coordinates; anything else uses its
  // window rect.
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

HRESULT STDMETHODCALLTYPE Object::put_accName(VARIANT, BSTR) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE Object::put_accValue(VARIANT, BSTR) { return E_NOTIMPL; }

// Shared by the getters that never have content: checks the pointer, nulls it, then reports
// liveness.
HRESULT Object::NothingToSay(BSTR* out) const {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  return Alive() ? S_FALSE : CO_E_OBJNOTCONNECTED;
}

// A control names itself by its description; a child window by its fixed name, then its name
// routine, then its stored text; a skinned window always by its stored text.
std::string Object::NameText() const {
  if (target_ == Target::Control) return Description().name;
  if (target_ == Target::ChildWindow) {
    if (const ChildWindowAccess* access = ChildWindowAccessOf(window_)) {
      if (!access->name.empty()) return std::string(access->name);
      if (access->nameOf != nullptr) return access->nameOf(window_);
    }
    // A combo box's text is its selection, which is its value.
    if (ClassNameOf(window_) == "ComboBox") return {};
  }
  return WindowTextOf(window_);
}

// Only child windows can be out of view; one is in view unless its access record has an inView
// routine that says otherwise.
bool Object::InView() const {
  if (target_ != Target::ChildWindow) return true;
  const ChildWindowAccess* access = ChildWindowAccessOf(window_);
  return access == nullptr || access->inView == nullptr || access->inView(window_);
}

bool Object::Offscreen() const {
  // A control or child window counts as offscreen while its top-level window is minimized; a
  // skinned window is never reported offscreen by this test.
  const HWND root = GetAncestor(window_, GA_ROOT);
  return (target_ != Target::SkinnedWindow && IsIconic(root != nullptr ? root : window_)) || !InView();
}

std::string Object::ComboSelection() const {
  // CB_ERR is negative and means nothing is selected, which gives empty text.
  const LRESULT selected = SendMessageA(window_, CB_GETCURSEL, 0, 0);
  if (selected < 0) return {};
  // The items are Unicode: read as such and made GBK here, not by the
  // system's code page.
  const LRESULT length = SendMessageW(window_, CB_GETLBTEXTLEN, static_cast<WPARAM>(selected), 0);
  if (length <= 0) return {};
  // One extra slot for the terminator CB_GETLBTEXT writes; it is trimmed off afterwards.
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  SendMessageW(window_, CB_GETLBTEXT, static_cast<WPARAM>(selected), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<size_t>(length));
  return ToNarrow(text);
}

// Drawn controls take their role from their kind, skinned windows from the owner (0 meaning
// client), child windows from their access record, then from the class name, with any other class
// read as static text.
LONG Object::Role() const {
  switch (target_) {
    case Target::Control: {
      const ControlEntry* entry = Control();
      return entry != nullptr ? RoleOfKind(entry->kind) : ROLE_SYSTEM_CLIENT;
    }
    case Target::SkinnedWindow: {
      const long role = owner_->AccessibleRole();
      return role != 0 ? role : ROLE_SYSTEM_CLIENT;
    }
    default: break;
  }
  if (const ChildWindowAccess* access = ChildWindowAccessOf(window_); access != nullptr && access->role != 0) {
    return access->role;
  }
  const std::string name = ClassNameOf(window_);
  if (name == "ComboBox") return ROLE_SYSTEM_COMBOBOX;
  if (name == "Edit") return ROLE_SYSTEM_TEXT;
  if (name == "Button") return ROLE_SYSTEM_PUSHBUTTON;
  return ROLE_SYSTEM_STATICTEXT;
}

DWORD Object::State() const {
  DWORD state = 0;
  if (const ControlEntry* entry = Control()) {
    // The control's current position in the window, compared below with the owner's focused,
    // hovered and pressed positions.
    const int position = ControlRef(window_, serial_).Position();
    const AccessibleText text = entry->control->DescribeForAccessibility();
    if (entry->visible == 0) state |= STATE_SYSTEM_INVISIBLE;
    if (entry->control->State().disabled != 0) state |= STATE_SYSTEM_UNAVAILABLE;
    if (entry->focusable != 0) state |= STATE_SYSTEM_FOCUSABLE;
    // Focused needs both the owner's focused position and the system's keyboard focus on the
    // window, so a control in a window without the focus is not focused.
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
    if (text.isDefault) state |= STATE_SYSTEM_DEFAULT;
    if (Offscreen()) state |= STATE_SYSTEM_OFFSCREEN;
    return state;
  }
  // Skinned and real child windows: their state comes from the system's window flags plus the
  // combo and focus checks below.
  if (!IsWindowVisible(window_)) state |= STATE_SYSTEM_INVISIBLE;
  if (Offscreen()) state |= STATE_SYSTEM_OFFSCREEN;
  if (target_ == Target::ChildWindow && ClassNameOf(window_) == "ComboBox") {
    const bool dropped = SendMessageA(window_, CB_GETDROPPEDSTATE, 0, 0) != 0;
    // A combo box always reports exactly one of expanded or collapsed.
    state |= static_cast<DWORD>(dropped ? STATE_SYSTEM_EXPANDED : STATE_SYSTEM_COLLAPSED);
  }
  // An out-of-view child reads as invisible as well as offscreen, even while its window itself is
  // visible.
  if (!InView()) state |= STATE_SYSTEM_INVISIBLE;
  if (!IsWindowEnabled(window_)) state |= STATE_SYSTEM_UNAVAILABLE;
  if (target_ == Target::SkinnedWindow || (GetWindowLongPtrA(window_, GWL_STYLE) & WS_TABSTOP) != 0) {
    state |= STATE_SYSTEM_FOCUSABLE;
  }
  const HWND keyboard = GetFocus();
  // A skinned window holds the keyboard for its drawn controls too, so it counts as focused itself
  // only when none of them is.
  if (keyboard == window_ && (target_ != Target::SkinnedWindow || FocusedSerial() == 0)) {
    state |= STATE_SYSTEM_FOCUSED;
  } else if (target_ == Target::ChildWindow && keyboard != nullptr && IsChild(window_, keyboard)) {
    state |= STATE_SYSTEM_FOCUSED;  // a combo box's edit part
  }
  return state;
}

}  // namespace accessible
}  // namespace tk
