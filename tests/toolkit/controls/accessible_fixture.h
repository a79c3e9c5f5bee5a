#pragma once
// What the screen-reader tests of drawn controls share: a client's view of
// a window's accessible object asked in this process through the system's
// AccessibleObjectFromWindow, and a fixture with COM set up for it.
#include <oleacc.h>

#include <string>
#include <utility>
#include <vector>

#include "toolkit/controls/ex_button.h"
#include "toolkit/controls/ex_edit.h"
#include "toolkit/controls/ex_label.h"
#include "toolkit/controls/ex_link_label.h"
#include "toolkit/core/handles.h"
#include "toolkit/core/text.h"
#include "toolkit/window/window_accessible.h"
#include "tests/support/msaa.h"
#include "tests/support/pump.h"
#include "tests/toolkit/window/window_fixture.h"

namespace tvtest {

// The answers of one object about itself or one of its children.
struct Answer {
  HRESULT nameResult = E_FAIL;
  std::string name;  // GBK, as the controls hold their texts
  HRESULT valueResult = E_FAIL;
  std::string value;
  HRESULT roleResult = E_FAIL;
  long role = 0;
  HRESULT stateResult = E_FAIL;
  long state = 0;
  HRESULT locationResult = E_FAIL;
  RECT location{};
};

inline std::string Gbk(BSTR text) {
  if (text == nullptr) return {};
  std::string out = tk::ToNarrow(text);
  SysFreeString(text);
  return out;
}

inline Answer Ask(IAccessible* object, long id = CHILDID_SELF) {
  Answer a;
  BSTR text = nullptr;
  a.nameResult = object->get_accName(Id(id), &text);
  a.name = Gbk(text);
  text = nullptr;
  a.valueResult = object->get_accValue(Id(id), &text);
  a.value = Gbk(text);
  VARIANT v;
  VariantInit(&v);
  a.roleResult = object->get_accRole(Id(id), &v);
  a.role = v.vt == VT_I4 ? v.lVal : -1;
  VariantInit(&v);
  a.stateResult = object->get_accState(Id(id), &v);
  a.state = v.vt == VT_I4 ? v.lVal : -1;
  LONG left = 0, top = 0, width = 0, height = 0;
  a.locationResult = object->accLocation(&left, &top, &width, &height, Id(id));
  a.location = {left, top, left + width, top + height};
  return a;
}

class ControlAccessibility : public SkinnedWindowTest {
 protected:
  void SetUp() override {
    SkinnedWindowTest::SetUp();
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
  }
  void TearDown() override {
    SkinnedWindowTest::TearDown();
    CoUninitialize();
  }

  HWND Open(tk::Ex_Window& window) {
    HWND handle = Skin(window, 300, 200, {.captionButtons = 0, .controlFades = 0, .fixedSize = 1});
    Log().Clear();
    return handle;
  }

  static tk::ComPtr<IAccessible> ClientObject(HWND window) {
    tk::ComPtr<IAccessible> object;
    EXPECT_EQ(AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), kIidAccessible,
                                         reinterpret_cast<void**>(object.Put())),
              S_OK);
    return object;
  }

  static tk::ComPtr<IAccessible> Child(IAccessible* parent, long id) {
    tk::ComPtr<IDispatch> dispatch;
    tk::ComPtr<IAccessible> object;
    if (parent->get_accChild(Id(id), dispatch.Put()) == S_OK && dispatch) {
      dispatch->QueryInterface(kIidAccessible, reinterpret_cast<void**>(object.Put()));
    }
    return object;
  }

  // A control's rectangle on the screen, from where the window is.
  static RECT OnScreen(HWND window, int left, int top, int width, int height) {
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    return {origin.x + left, origin.y + top, origin.x + left + width, origin.y + top + height};
  }
};

}  // namespace tvtest
