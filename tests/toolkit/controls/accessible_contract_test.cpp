// The contract screen readers rely on, beyond what each control says: VT_EMPTY
// names the object itself; NEXT and PREVIOUS go in Tab order from every
// child, drawn or real, and the arrows go by place on screen; showing,
// hiding and reordering controls is announced; a minimised window's
// children are offscreen; a window's name is read without asking its
// procedure; and a real child window says and does what its application
// describes, its default action refused out of view or while a box holds
// the window.
#include "accessible_fixture.h"
#include "toolkit/window/child_window_access.h"
#include "toolkit/window/input_gate.h"

namespace tvtest {
namespace {

VARIANT Empty() {
  VARIANT v;
  VariantInit(&v);
  return v;
}

std::string NameOf(IAccessible* object) {
  BSTR name = nullptr;
  object->get_accName(Empty(), &name);
  return Gbk(name);
}

// Where a navigation from one child of the window's object ends: the name of
// the object it gives, "(none)" for S_FALSE, or the failure.
std::string Navigate(IAccessible* holder, VARIANT from, LONG direction) {
  VARIANT end;
  VariantInit(&end);
  const HRESULT result = holder->accNavigate(direction, from, &end);
  if (result == S_FALSE) return "(none)";
  if (result != S_OK || end.vt != VT_DISPATCH || end.pdispVal == nullptr) return "failed " + std::to_string(result);
  tk::ComPtr<IAccessible> object;
  end.pdispVal->QueryInterface(kIidAccessible, reinterpret_cast<void**>(object.Put()));
  VariantClear(&end);
  return object ? NameOf(object.get()) : "no object";
}

TEST_F(ControlAccessibility, VtEmptyNamesTheObjectItselfAsChildIdSelfDoes) {
  tk::Ex_Window window;
  HWND handle = Open(window);
  SetWindowTextA(handle, "窗口");
  tk::Ex_Button button;
  button.Create(handle, "确定", 10, 10, 60, 20);
  const tk::ComPtr<IAccessible> root = ClientObject(handle);
  const tk::ComPtr<IAccessible> child = Child(root.get(), 1);
  ASSERT_TRUE(root && child);
  for (IAccessible* object : {root.get(), child.get()}) {
    const Answer self = Ask(object, CHILDID_SELF);
    BSTR name = nullptr;
    EXPECT_EQ(object->get_accName(Empty(), &name), S_OK);
    EXPECT_EQ(Gbk(name), self.name);
    VARIANT role;
    VariantInit(&role);
    EXPECT_EQ(object->get_accRole(Empty(), &role), S_OK);
    EXPECT_EQ(role.lVal, self.role);
  }
}

TEST_F(ControlAccessibility, NextAndPreviousGoInTabOrderFromEveryChildAndArrowsByPlace) {
  tk::Ex_Window window;
  HWND handle = Open(window);
  tk::Ex_Label a;
  tk::Ex_Button b, c, d;
  a.Create(handle, "甲", 10, 10, 60, 16);   // child 1
  b.Create(handle, "乙", 100, 10, 60, 20);  // child 2
  c.Create(handle, "丙", 10, 60, 60, 20);   // child 3
  d.Create(handle, "丁", 100, 60, 120, 20);  // child 4
  // A real child window between the two rows: Tab takes it after 乙.
  const HWND e = CreateWindowExW(0, L"STATIC", L"\x620A", WS_CHILD | WS_VISIBLE, 10, 35, 60, 20, handle, nullptr,
                                 nullptr, nullptr);  // 戊, child 5
  ASSERT_NE(e, nullptr);
  ShowWindow(handle, SW_SHOWNOACTIVATE);  // real children count while they show
  const tk::ComPtr<IAccessible> root = ClientObject(handle);
  ASSERT_TRUE(root);

  const std::vector<std::string> tabOrder = {"甲", "乙", "戊", "丙", "丁"};
  const long idOf[] = {1, 2, 5, 3, 4};
  for (size_t i = 0; i < tabOrder.size(); ++i) {
    SCOPED_TRACE("from " + tabOrder[i]);
    const std::string next = i + 1 < tabOrder.size() ? tabOrder[i + 1] : "(none)";
    const std::string previous = i > 0 ? tabOrder[i - 1] : "(none)";
    // Asked of the window with the child's id, and of the child's own object.
    EXPECT_EQ(Navigate(root.get(), Id(idOf[i]), NAVDIR_NEXT), next);
    EXPECT_EQ(Navigate(root.get(), Id(idOf[i]), NAVDIR_PREVIOUS), previous);
    const tk::ComPtr<IAccessible> own = Child(root.get(), idOf[i]);
    ASSERT_TRUE(own);
    EXPECT_EQ(Navigate(own.get(), Empty(), NAVDIR_NEXT), next);
    EXPECT_EQ(Navigate(own.get(), Id(CHILDID_SELF), NAVDIR_PREVIOUS), previous);
  }
  EXPECT_EQ(Navigate(root.get(), Id(CHILDID_SELF), NAVDIR_FIRSTCHILD), "甲");
  EXPECT_EQ(Navigate(root.get(), Id(CHILDID_SELF), NAVDIR_LASTCHILD), "丁");

  // The nearest child wholly on that side, one in line first.
  const struct {
    long from;
    LONG direction;
    const char* to;
  } arrows[] = {
      {1, NAVDIR_DOWN, "戊"},   {1, NAVDIR_RIGHT, "乙"}, {1, NAVDIR_UP, "(none)"}, {2, NAVDIR_DOWN, "丁"},
      {2, NAVDIR_LEFT, "甲"},   {4, NAVDIR_LEFT, "丙"},  {3, NAVDIR_UP, "戊"},     {5, NAVDIR_UP, "甲"},
      {4, NAVDIR_RIGHT, "(none)"},
  };
  for (const auto& arrow : arrows) {
    EXPECT_EQ(Navigate(root.get(), Id(arrow.from), arrow.direction), arrow.to)
        << "from child " << arrow.from << ", direction " << arrow.direction;
  }
}

struct HeardChange {
  DWORD event;
  long child;
  bool operator==(const HeardChange&) const = default;
};
std::vector<HeardChange> changes;
HWND watchedWindow = nullptr;

void CALLBACK ListenForChanges(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG child, DWORD, DWORD) {
  if (window == watchedWindow && object == OBJID_CLIENT &&
      (event == EVENT_OBJECT_SHOW || event == EVENT_OBJECT_HIDE || event == EVENT_OBJECT_REORDER)) {
    changes.push_back({event, child});
  }
}

TEST_F(ControlAccessibility, ShowingHidingAndReorderingControlsIsAnnounced) {
  tk::Ex_Window window;
  HWND handle = Open(window);
  tk::Ex_Label first, second, third, added;
  first.Create(handle, "一", 10, 10, 60, 16);
  second.Create(handle, "二", 10, 30, 60, 16);
  third.Create(handle, "三", 10, 50, 60, 16);
  FlushMessages();
  changes.clear();
  watchedWindow = handle;
  const HWINEVENTHOOK hook = SetWinEventHook(EVENT_OBJECT_SHOW, EVENT_OBJECT_REORDER, nullptr, ListenForChanges,
                                             GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
  ASSERT_NE(hook, nullptr);

  second.Visible(0);  // hidden under the id it had
  second.Visible(0);  // no change, no event
  second.Visible(1);
  first.SetZOrder(true);  // children in another order
  added.Create(handle, "四", 10, 70, 60, 16);
  added.Remove();
  FlushMessages();
  UnhookWinEvent(hook);
  watchedWindow = nullptr;

  // Hidden or shown, the children after it take other ids: reordered too.
  const std::vector<HeardChange> expected = {
      {EVENT_OBJECT_HIDE, 2},    {EVENT_OBJECT_REORDER, CHILDID_SELF}, {EVENT_OBJECT_SHOW, 2},
      {EVENT_OBJECT_REORDER, CHILDID_SELF}, {EVENT_OBJECT_REORDER, CHILDID_SELF}, {EVENT_OBJECT_REORDER, CHILDID_SELF},
      {EVENT_OBJECT_REORDER, CHILDID_SELF},
  };
  ASSERT_EQ(changes.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(changes[i], expected[i]) << "event " << i;
}

TEST_F(ControlAccessibility, AMinimisedWindowsChildrenAreOffscreen) {
  tk::Ex_Window window;
  HWND handle = Open(window);
  tk::Ex_Button button;
  button.Create(handle, "确定", 10, 10, 60, 20);
  const tk::ComPtr<IAccessible> root = ClientObject(handle);
  ASSERT_TRUE(root);
  EXPECT_EQ(Ask(root.get(), 1).state & STATE_SYSTEM_OFFSCREEN, 0);
  ShowWindow(handle, SW_MINIMIZE);
  FlushMessages();
  ASSERT_TRUE(IsIconic(handle));
  EXPECT_EQ(Ask(root.get(), 1).state & STATE_SYSTEM_OFFSCREEN, STATE_SYSTEM_OFFSCREEN);
  ShowWindow(handle, SW_RESTORE);
  FlushMessages();
  EXPECT_EQ(Ask(root.get(), 1).state & STATE_SYSTEM_OFFSCREEN, 0);
}

int textQuestions = 0;
LRESULT CountTextQuestions(HWND, UINT message, WPARAM, LPARAM) {
  if (message == WM_GETTEXT || message == WM_GETTEXTLENGTH) ++textQuestions;
  return tk::NotHandled;
}

TEST_F(ControlAccessibility, AWindowsNameIsReadWithoutAskingItsProcedure) {
  tk::Ex_Window window;
  HWND handle = Open(window);
  SetWindowTextA(handle, "标题");
  window.SetOnMessage(CountTextQuestions);
  textQuestions = 0;
  const tk::ComPtr<IAccessible> root = ClientObject(handle);
  ASSERT_TRUE(root);
  EXPECT_EQ(NameOf(root.get()), "标题");
  EXPECT_EQ(textQuestions, 0) << "the name was asked of the window's procedure";
}

// ---- a real child window the application describes ----
bool captionShown = true;
int opened = 0;
std::string NameOfCaption(HWND) { return "说明"; }
std::string LinkOfCaption(HWND) { return "https://example.org/guide"; }
bool CaptionInView(HWND) { return captionShown; }
void OpenCaption(HWND) { ++opened; }

constexpr tk::ChildWindowAccess kCaption{.role = ROLE_SYSTEM_LINK,
                                         .nameOf = &NameOfCaption,
                                         .valueOf = &LinkOfCaption,
                                         .inView = &CaptionInView,
                                         .action = &OpenCaption,
                                         .actionName = "跳转"};

TEST_F(ControlAccessibility, ARealChildWindowSaysAndDoesWhatItsApplicationDescribes) {
  tk::Ex_Window window;
  HWND handle = Open(window);
  const HWND caption = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 10, 10, 80, 14, handle,
                                       nullptr, nullptr, nullptr);
  ASSERT_NE(caption, nullptr);
  ShowWindow(handle, SW_SHOWNOACTIVATE);  // real children count while they show
  tk::SetChildWindowAccess(caption, &kCaption);
  const tk::ComPtr<IAccessible> root = ClientObject(handle);
  const tk::ComPtr<IAccessible> object = Child(root.get(), 1);
  ASSERT_TRUE(object);
  captionShown = true;
  opened = 0;

  const Answer shown = Ask(object.get());
  EXPECT_EQ(shown.name, "说明");
  EXPECT_EQ(shown.value, "https://example.org/guide");
  EXPECT_EQ(shown.role, ROLE_SYSTEM_LINK);
  EXPECT_EQ(shown.state & (STATE_SYSTEM_OFFSCREEN | STATE_SYSTEM_INVISIBLE), 0);
  BSTR action = nullptr;
  EXPECT_EQ(object->get_accDefaultAction(Empty(), &action), S_OK);
  EXPECT_EQ(Gbk(action), "跳转");

  // Done after the client's call, from the window's queue.
  EXPECT_EQ(object->accDoDefaultAction(Empty()), S_OK);
  EXPECT_EQ(opened, 0);
  FlushMessages();
  EXPECT_EQ(opened, 1);

  // It takes the focus on request, once the call has returned.
  SetFocus(handle);
  EXPECT_EQ(object->accSelect(SELFLAG_TAKEFOCUS, Empty()), S_OK);
  EXPECT_EQ(GetFocus(), handle);
  FlushMessages();
  EXPECT_EQ(GetFocus(), caption);
  SetFocus(handle);

  // Out of view: offscreen and invisible, and refused.
  captionShown = false;
  EXPECT_EQ(Ask(object.get()).state & (STATE_SYSTEM_OFFSCREEN | STATE_SYSTEM_INVISIBLE),
            STATE_SYSTEM_OFFSCREEN | STATE_SYSTEM_INVISIBLE);
  EXPECT_EQ(object->accDoDefaultAction(Empty()), tk::AccessibleActionRefused);
  captionShown = true;

  // Refused while a box holds the window; asked before the box came up, it
  // is dropped when it would run under it.
  {
    const tk::ModalHold hold(handle);
    EXPECT_EQ(object->accDoDefaultAction(Empty()), tk::AccessibleActionRefused);
    EXPECT_EQ(object->accSelect(SELFLAG_TAKEFOCUS, Empty()), tk::AccessibleActionRefused);
  }
  EXPECT_EQ(object->accDoDefaultAction(Empty()), S_OK);
  {
    const tk::ModalHold hold(handle);
    FlushMessages();
  }
  FlushMessages();
  EXPECT_EQ(opened, 1);

  // Without a description it is the class's own again.
  tk::SetChildWindowAccess(caption, nullptr);
  EXPECT_EQ(Ask(object.get()).role, ROLE_SYSTEM_STATICTEXT);
  EXPECT_EQ(object->accDoDefaultAction(Empty()), DISP_E_MEMBERNOTFOUND);
}

}  // namespace
}  // namespace tvtest
