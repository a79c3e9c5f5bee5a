// What screen readers see of drawn controls (MSAA), asked in this process
// through the system's AccessibleObjectFromWindow: each kind's role, name,
// value, state and place; objects held by a client while their control is
// disabled, removed and their window destroyed; the default action; and the
// events the controls raise, in order.
#include "accessible_fixture.h"

namespace tvtest {
namespace {

int clicks = 0;
int CountClick(HWND, int, tk::DrawnControl*, int) {
  ++clicks;
  return 0;
}

TEST_F(ControlAccessibility, EachKindSaysItsRoleNameValueStateAndPlace) {
  tk::Ex_Window window;
  HWND handle = Open(window);
  tk::Ex_Label label, hiddenLabel;
  tk::Ex_Button button, disabledButton;
  tk::Ex_Edit edit, readOnly, password;
  label.Create(handle, "标签", 10, 10, 80, 16);
  hiddenLabel.Create(handle, "看不见", 10, 30, 80, 16);
  hiddenLabel.Visible(0);
  button.Create(handle, "确定", 100, 10, 60, 20);
  disabledButton.Create(handle, "生成", 170, 10, 60, 20);
  disabledButton.Disabled(1);
  edit.Create(handle, "文本", 10, 50, 120, 20);
  readOnly.Create(handle, "只读", 10, 80, 120, 20, {.mode = tk::EditReadOnly});
  password.Create(handle, "secret", 10, 110, 120, 20, {.mode = tk::EditPassword});

  const tk::ComPtr<IAccessible> root = ClientObject(handle);
  ASSERT_TRUE(root);
  LONG count = 0;
  EXPECT_EQ(root->get_accChildCount(&count), S_OK);
  EXPECT_EQ(count, 6) << "the hidden label is no child";

  constexpr long focusable = STATE_SYSTEM_FOCUSABLE;
  const struct Row {
    const char* what;
    long role;
    const char* name;
    HRESULT valueResult;
    const char* value;
    long state;
    RECT client;  // left, top, right, bottom in the window
  } rows[] = {
      {"label", ROLE_SYSTEM_STATICTEXT, "标签", DISP_E_MEMBERNOTFOUND, "", 0, {10, 10, 90, 26}},
      {"button", ROLE_SYSTEM_PUSHBUTTON, "确定", DISP_E_MEMBERNOTFOUND, "", focusable, {100, 10, 160, 30}},
      {"disabled button", ROLE_SYSTEM_PUSHBUTTON, "生成", DISP_E_MEMBERNOTFOUND, "",
       focusable | STATE_SYSTEM_UNAVAILABLE, {170, 10, 230, 30}},
      {"edit", ROLE_SYSTEM_TEXT, "", S_OK, "文本", focusable, {10, 50, 130, 70}},
      {"read-only edit", ROLE_SYSTEM_TEXT, "", S_OK, "只读", focusable | STATE_SYSTEM_READONLY, {10, 80, 130, 100}},
      {"password edit", ROLE_SYSTEM_TEXT, "", E_ACCESSDENIED, "", focusable | STATE_SYSTEM_PROTECTED,
       {10, 110, 130, 130}},
  };
  long id = 0;
  for (const Row& row : rows) {
    ++id;
    SCOPED_TRACE(row.what);
    // Asked of the window's object with a child id, and of the child's own.
    const tk::ComPtr<IAccessible> child = Child(root.get(), id);
    ASSERT_TRUE(child);
    for (const Answer& a : {Ask(root.get(), id), Ask(child.get())}) {
      EXPECT_EQ(a.role, row.role);
      EXPECT_EQ(a.name, row.name);
      EXPECT_EQ(a.valueResult, row.valueResult);
      EXPECT_EQ(a.value, row.value);
      EXPECT_EQ(a.state, row.state);
      const RECT expected = OnScreen(handle, row.client.left, row.client.top, row.client.right - row.client.left,
                                     row.client.bottom - row.client.top);
      EXPECT_TRUE(EqualRect(&a.location, &expected))
          << a.location.left << "," << a.location.top << "," << a.location.right << "," << a.location.bottom;
    }
  }
  // The window's object answers for the window.
  const Answer self = Ask(root.get());
  EXPECT_EQ(self.role, ROLE_SYSTEM_CLIENT);
  EXPECT_EQ(self.name, "Skin test");
  EXPECT_EQ(Ask(root.get(), 7).roleResult, E_INVALIDARG) << "no seventh child";

  // What is under a point and where the focus is, as on screen.
  VARIANT hit;
  const RECT buttonRect = OnScreen(handle, 100, 10, 60, 20);
  ASSERT_EQ(root->accHitTest(buttonRect.left + 5, buttonRect.top + 5, &hit), S_OK);
  ASSERT_EQ(hit.vt, VT_DISPATCH);
  tk::ComPtr<IAccessible> hitObject;
  hit.pdispVal->QueryInterface(kIidAccessible, reinterpret_cast<void**>(hitObject.Put()));
  VariantClear(&hit);
  ASSERT_TRUE(hitObject);
  EXPECT_EQ(Ask(hitObject.get()).name, "确定");

  SendMessageA(handle, WM_KEYUP, VK_TAB, 0);  // to the button
  VARIANT focus;
  ASSERT_EQ(root->get_accFocus(&focus), S_OK);
  ASSERT_EQ(focus.vt, VT_DISPATCH);
  tk::ComPtr<IAccessible> focusObject;
  focus.pdispVal->QueryInterface(kIidAccessible, reinterpret_cast<void**>(focusObject.Put()));
  VariantClear(&focus);
  ASSERT_TRUE(focusObject);
  const Answer focused = Ask(focusObject.get());
  EXPECT_EQ(focused.name, "确定");
  EXPECT_EQ(focused.state, focusable | STATE_SYSTEM_FOCUSED);
}

TEST_F(ControlAccessibility, AHeldObjectAnswersErrorsOnceItsControlOrWindowHasGone) {
  tk::Ex_Window window;
  HWND handle = Open(window);
  clicks = 0;
  window.SetOnClick(CountClick);
  tk::Ex_Button button;
  tk::Ex_Label label;
  button.Create(handle, "确定", 100, 10, 60, 20);
  label.Create(handle, "标签", 10, 10, 80, 16);

  const tk::ComPtr<IAccessible> root = ClientObject(handle);
  ASSERT_TRUE(root);
  const tk::ComPtr<IAccessible> held = Child(root.get(), 1);
  const tk::ComPtr<IAccessible> heldLabel = Child(root.get(), 2);
  ASSERT_TRUE(held && heldLabel);

  // The default action is a click, done once the call has returned; a
  // disabled button does nothing.
  EXPECT_EQ(held->accDoDefaultAction(Id(CHILDID_SELF)), S_OK);
  EXPECT_EQ(clicks, 0) << "clicked inside the client's call";
  EXPECT_TRUE(WaitUntil([] { return clicks == 1; }));
  FlushMessages();
  EXPECT_EQ(clicks, 1);
  button.Disabled(1);
  EXPECT_EQ(Ask(held.get()).state, STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_UNAVAILABLE);
  EXPECT_EQ(held->accDoDefaultAction(Id(CHILDID_SELF)), tk::AccessibleActionRefused);
  FlushMessages();
  EXPECT_EQ(clicks, 1);
  // Posted while enabled, disabled before it arrives: no click either.
  button.Disabled(0);
  EXPECT_EQ(held->accDoDefaultAction(Id(CHILDID_SELF)), S_OK);
  button.Disabled(1);
  FlushMessages();
  EXPECT_EQ(clicks, 1);

  // The button leaves its window: its object answers that it is gone, the
  // window's object no longer knows a second child.
  button.Remove();
  const Answer gone = Ask(held.get());
  for (HRESULT result : {gone.nameResult, gone.valueResult, gone.roleResult, gone.stateResult, gone.locationResult}) {
    EXPECT_EQ(result, CO_E_OBJNOTCONNECTED);
  }
  EXPECT_EQ(held->accDoDefaultAction(Id(CHILDID_SELF)), CO_E_OBJNOTCONNECTED);
  LONG count = -1;
  EXPECT_EQ(root->get_accChildCount(&count), S_OK);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(Ask(root.get(), 2).nameResult, E_INVALIDARG);
  EXPECT_EQ(root->accDoDefaultAction(Id(2)), E_INVALIDARG);
  EXPECT_EQ(Ask(heldLabel.get()).name, "标签") << "the label is still there";

  // The window goes: every object answers that it is gone.
  DestroyWindow(handle);
  FlushMessages();
  for (IAccessible* object : {root.get(), heldLabel.get(), held.get()}) {
    const Answer a = Ask(object);
    EXPECT_EQ(a.nameResult, CO_E_OBJNOTCONNECTED);
    EXPECT_EQ(a.stateResult, CO_E_OBJNOTCONNECTED);
    EXPECT_EQ(a.locationResult, CO_E_OBJNOTCONNECTED);
    LONG children = 0;
    EXPECT_EQ(object->get_accChildCount(&children), CO_E_OBJNOTCONNECTED);
    VARIANT v;
    EXPECT_EQ(object->get_accFocus(&v), CO_E_OBJNOTCONNECTED);
    EXPECT_EQ(object->accHitTest(0, 0, &v), CO_E_OBJNOTCONNECTED);
  }
  EXPECT_EQ(clicks, 1);
}

// What a hook of this process heard about the window's children.
struct HeardEvent {
  DWORD event;
  long child;
  bool operator==(const HeardEvent&) const = default;
};
std::vector<HeardEvent> heard;
HWND listenedWindow = nullptr;

void CALLBACK Listen(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG child, DWORD, DWORD) {
  // The system's own events about the window itself are not the controls'.
  if (window == listenedWindow && object == OBJID_CLIENT && child != CHILDID_SELF) heard.push_back({event, child});
}

TEST_F(ControlAccessibility, ControlsRaiseFocusNameValueAndStateEventsInOrder) {
  tk::Ex_Window window;
  HWND handle = Open(window);
  tk::Ex_Label label;
  tk::Ex_Button button;
  tk::Ex_Edit edit;
  label.Create(handle, "标签", 10, 10, 80, 16);
  button.Create(handle, "确定", 100, 10, 60, 20);
  edit.Create(handle, "", 10, 50, 120, 20);
  // The window has the keyboard focus: a control it focuses is heard at
  // once (when the window only gets the focus, its control is heard once
  // the system has told of the window).
  SetFocus(handle);
  FlushMessages();
  heard.clear();
  listenedWindow = handle;
  const HWINEVENTHOOK hook = SetWinEventHook(EVENT_MIN, EVENT_MAX, nullptr, Listen, GetCurrentProcessId(), 0,
                                             WINEVENT_OUTOFCONTEXT);
  ASSERT_NE(hook, nullptr);

  SendMessageA(handle, WM_KEYUP, VK_TAB, 0);  // focus to the button (child 2)
  button.Text("好");                           // its name
  edit.Text("abc");                            // the edit's value (child 3)
  label.Text("新标签");                        // the label's name (child 1)
  button.Disabled(1);                          // its state
  button.Disabled(1);                          // no change, no event
  SendMessageA(handle, WM_KEYUP, VK_TAB, 0);  // focus to the edit
  SendMessageA(handle, WM_CHAR, 'x', 0);      // typed: a new value
  FlushMessages();
  UnhookWinEvent(hook);
  listenedWindow = nullptr;

  const std::vector<HeardEvent> expected = {
      {EVENT_OBJECT_FOCUS, 2},       {EVENT_OBJECT_NAMECHANGE, 2},  {EVENT_OBJECT_VALUECHANGE, 3},
      {EVENT_OBJECT_NAMECHANGE, 1},  {EVENT_OBJECT_STATECHANGE, 2}, {EVENT_OBJECT_FOCUS, 3},
      {EVENT_OBJECT_VALUECHANGE, 3},
  };
  ASSERT_EQ(heard.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(heard[i].event, expected[i].event) << "event " << i;
    EXPECT_EQ(heard[i].child, expected[i].child) << "event " << i;
  }
}

}  // namespace
}  // namespace tvtest
