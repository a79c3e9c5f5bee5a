// The message box as a screen reader meets it: announced as an alert when
// it comes up, then its default button heard as focused; read as a dialog
// with its message as its description under its title, its buttons as push
// buttons with the default one focused and marked default.
#include <oleacc.h>

#include <string>
#include <vector>

#include "msgbox_behaviour_fixture.h"
#include "toolkit/core/handles.h"
#include "toolkit/core/text.h"
#include "tests/support/msaa.h"

namespace tvtest {
namespace {

struct Heard {
  DWORD event;
  HWND window;
  LONG object;
  LONG child;
};
std::vector<Heard> heard;

void CALLBACK ListenForAlertsAndFocus(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG child, DWORD,
                                      DWORD) {
  // The focus events of the controls, not the system's own for windows.
  if (event == EVENT_SYSTEM_ALERT || (event == EVENT_OBJECT_FOCUS && child != CHILDID_SELF)) {
    heard.push_back({event, window, object, child});
  }
}

std::string Text(HRESULT (STDMETHODCALLTYPE IAccessible::*get)(VARIANT, BSTR*), IAccessible* object, long id) {
  BSTR text = nullptr;
  if ((object->*get)(Id(id), &text) != S_OK || text == nullptr) return "(none)";
  std::string out = tk::ToNarrow(text);
  SysFreeString(text);
  return out;
}

long Number(HRESULT (STDMETHODCALLTYPE IAccessible::*get)(VARIANT, VARIANT*), IAccessible* object, long id) {
  VARIANT v;
  VariantInit(&v);
  return (object->*get)(Id(id), &v) == S_OK && v.vt == VT_I4 ? v.lVal : -1;
}

TEST_F(MsgBox, IsAnnouncedAsAnAlertAndReadWithItsMessageAndButtons) {
  ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
  HWND owner = PlainOwner();
  heard.clear();
  const HWINEVENTHOOK hook = SetWinEventHook(EVENT_MIN, EVENT_MAX, nullptr, ListenForAlertsAndFocus,
                                             GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
  ASSERT_NE(hook, nullptr);
  HWND shown = nullptr;
  std::string name, description;
  long role = 0;
  struct Child {
    long role;
    std::string name;
    long state;
  };
  std::vector<Child> children;
  BoxDriver driver({[&](HWND box) {
    shown = box;
    tk::ComPtr<IAccessible> object;
    if (AccessibleObjectFromWindow(box, static_cast<DWORD>(OBJID_CLIENT), kIidAccessible,
                                   reinterpret_cast<void**>(object.Put())) == S_OK) {
      name = Text(&IAccessible::get_accName, object.get(), CHILDID_SELF);
      role = Number(&IAccessible::get_accRole, object.get(), CHILDID_SELF);
      description = Text(&IAccessible::get_accDescription, object.get(), CHILDID_SELF);
      LONG count = 0;
      object->get_accChildCount(&count);
      for (long id = 1; id <= count; ++id) {
        children.push_back({Number(&IAccessible::get_accRole, object.get(), id),
                            Text(&IAccessible::get_accName, object.get(), id),
                            Number(&IAccessible::get_accState, object.get(), id)});
      }
    }
    PostKey(box, VK_ESCAPE);
  }});
  EXPECT_EQ(tk::Ex_MsgBox(owner, "确定？", {.buttonSet = 4, .caption = "询问:", .iconCode = 48}), 1);
  ASSERT_FALSE(driver.TimedOut());
  FlushMessages();
  UnhookWinEvent(hook);
  CoUninitialize();

  // The alert as the box comes up, then its default button "否" (child 2,
  // after the caption's close button) heard as focused.
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[0].event, static_cast<DWORD>(EVENT_SYSTEM_ALERT));
  EXPECT_EQ(heard[0].window, shown);
  EXPECT_EQ(heard[0].object, OBJID_CLIENT);
  EXPECT_EQ(heard[0].child, CHILDID_SELF);
  EXPECT_EQ(heard[1].event, static_cast<DWORD>(EVENT_OBJECT_FOCUS));
  EXPECT_EQ(heard[1].window, shown);
  EXPECT_EQ(heard[1].object, OBJID_CLIENT);
  EXPECT_EQ(heard[1].child, 2);
  EXPECT_EQ(role, ROLE_SYSTEM_DIALOG);
  EXPECT_EQ(name, "询问:");
  EXPECT_EQ(description, "确定？");
  // Its buttons are push buttons, in z-order: the caption's close button,
  // then "否" (made first, at the right) with the focus as the default, then
  // "是"; the message's label last.
  std::vector<std::string> buttons;
  for (const Child& c : children) {
    if (c.role != ROLE_SYSTEM_PUSHBUTTON) continue;
    buttons.push_back(c.name + ((c.state & STATE_SYSTEM_FOCUSED) != 0 ? " (focused)" : "") +
                      ((c.state & STATE_SYSTEM_DEFAULT) != 0 ? " (default)" : ""));
  }
  EXPECT_EQ(buttons, (std::vector<std::string>{"关闭", "否 (focused) (default)", "是"}));
  ASSERT_FALSE(children.empty());
  EXPECT_EQ(children.back().role, ROLE_SYSTEM_STATICTEXT);
  EXPECT_EQ(children.back().name, "确定？");
}

}  // namespace
}  // namespace tvtest
