// The message box and its owner: the owner's icon, the owner's window held
// disabled while the box is open and given back as it was however the box
// ends; and the box's own loop.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "msgbox_behaviour_fixture.h"
#include "tests/support/icons.h"

namespace tvtest {
namespace {

using tk::RectF;

// ---- The owner -------------------------------------------------------------------

TEST_F(MsgBox, TheBoxTakesTheOwnersSmallIconElseItsBigOne) {
  const Icon small = MakeIcon(16, 32, [](int, int) { return 0xFFFF0000u; }, [](int, int) { return false; });
  const Icon big = MakeIcon(32, 32, [](int, int) { return 0xFF00FF00u; }, [](int, int) { return false; });
  struct Case {
    const char* name;
    HICON small, big, expected;
  };
  for (const Case& c : {Case{"small and big", small.get(), big.get(), small.get()},
                        Case{"big only", nullptr, big.get(), big.get()}}) {
    SCOPED_TRACE(c.name);
    HWND owner = PlainOwner();
    SendMessageA(owner, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(c.small));
    SendMessageA(owner, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(c.big));
    HICON shown = nullptr;
    BoxDriver driver({[&](HWND box) {
      shown = reinterpret_cast<HICON>(SendMessageA(box, WM_GETICON, ICON_SMALL, 0));
      PostKey(box, VK_ESCAPE);
    }}, BoxWait::Shown);
    tk::Ex_MsgBox(owner, "x");
    EXPECT_EQ(shown, c.expected);
  }
}

// GetMessageA failing once, as it does for a broken queue.
BOOL WINAPI FailOnceGetMessage(MSG* message, HWND window, UINT first, UINT last) {
  MsgBox::Script& script = MsgBox::Scripted();
  if (script.failNextGet) {
    script.failNextGet = false;
    return -1;
  }
  return script.getMessage(message, window, first, last);
}

// Lets an ending make the box's GetMessageA fail once.
class QueueFailure {
 public:
  QueueFailure() : hook_("user32.dll", "GetMessageA", reinterpret_cast<void*>(&FailOnceGetMessage)) {
    MsgBox::Scripted().getMessage = hook_.Original<MsgBox::GetMessageFunction>();
  }
  bool Installed() const { return hook_.Installed(); }

 private:
  ImportHook hook_;
};

// Every way a box ends.
struct Ending {
  const char* how;
  std::function<void(HWND)> end;
  int result;
  bool activatesOwner;  // closed through WM_CLOSE, the owner is active again
};

const std::vector<Ending>& Endings() {
  static const std::vector<Ending> endings = {
      {"its button", [](HWND box) { PostClickOn(box, ButtonsOf(box).at(0).rect); }, 0, true},
      {"Enter", [](HWND box) { PostKey(box, VK_RETURN); }, 0, true},
      {"Esc", [](HWND box) { PostKey(box, VK_ESCAPE); }, 1, true},
      {"the close button", [](HWND box) { PostClickOn(box, CloseButtonRect()); }, 1, true},
      {"Alt+F4", [](HWND box) { PostAltF4(box); }, 1, true},
      {"destroyed by someone else", [](HWND box) { DestroyWindow(box); }, 1, false},
      {"a quit message", [](HWND) { PostQuitMessage(0); }, 1, false},
      {"a failing message queue", [](HWND) { MsgBox::Scripted().failNextGet = true; }, 1, true},
  };
  return endings;
}

// The box posts a quit message that ended it again, for the program's own
// loop; here it would end the next box.
void DropQuit() {
  MSG quit{};
  PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
}

TEST_F(MsgBox, TheOwnerIsDisabledWhileTheBoxIsOpenAndTakesInputAgainHoweverItEnds) {
  QueueFailure queue;
  ASSERT_TRUE(queue.Installed());
  for (const Ending& c : Endings()) {
    SCOPED_TRACE(c.how);
    HWND owner = PlainOwner();
    bool enabledWhileOpen = true;
    HWND ownerOfBox = nullptr;
    HWND box = nullptr;
    BoxDriver driver({[&](HWND shown) {
      box = shown;
      enabledWhileOpen = IsWindowEnabled(owner) != FALSE;
      ownerOfBox = GetWindow(shown, GW_OWNER);
      c.end(shown);
    }});
    EXPECT_EQ(tk::Ex_MsgBox(owner, "x"), c.result);
    DropQuit();
    ASSERT_FALSE(driver.TimedOut());
    EXPECT_FALSE(enabledWhileOpen);
    EXPECT_EQ(ownerOfBox, owner);
    EXPECT_FALSE(IsWindow(box));
    EXPECT_TRUE(IsWindowEnabled(owner));
    if (c.activatesOwner) {
      EXPECT_EQ(GetActiveWindow(), owner);
    }
  }
}

// What the owner found when a message posted to it right after the box's
// ending arrived: whether it was enabled, and whether the box was still up.
struct OwnerSaw {
  HWND box = nullptr;
  std::vector<std::pair<bool, bool>> seen;
};
OwnerSaw* ownerSaw = nullptr;

LRESULT CALLBACK RecordPostedToOwner(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_APP && ownerSaw != nullptr) {
    ownerSaw->seen.emplace_back(IsWindowEnabled(window) != FALSE, IsWindow(ownerSaw->box) != FALSE);
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

// The box gives its owner back as the last step of its end, not when its
// answer is known: whatever was posted to the owner before the end finds it
// held while the box is still up.
TEST_F(MsgBox, TheOwnerIsGivenBackOnlyAsTheBoxGoes) {
  for (const Ending& c : Endings()) {
    if (!c.activatesOwner || std::string(c.how) == "a failing message queue") continue;
    SCOPED_TRACE(c.how);
    HWND owner = PlainOwner();
    SetWindowLongPtrA(owner, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RecordPostedToOwner));
    OwnerSaw saw;
    ownerSaw = &saw;
    BoxDriver driver({[&](HWND box) {
      saw.box = box;
      c.end(box);
      PostMessageA(owner, WM_APP, 0, 0);
    }});
    EXPECT_EQ(tk::Ex_MsgBox(owner, "x"), c.result);
    ASSERT_FALSE(driver.TimedOut());
    FlushMessages();
    ownerSaw = nullptr;
    ASSERT_EQ(saw.seen.size(), 1u);
    const auto [enabled, boxUp] = saw.seen[0];
    EXPECT_FALSE(enabled && boxUp) << "the owner took a posted message enabled while the box was still up";
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(GetActiveWindow(), owner);
  }
}

// A child window as owner stands for its whole top-level window: that one
// is disabled while the box is open (a disabled child alone would leave the
// rest of the window taking input). A window that was disabled before the
// box (a dialog of its own is up over it) is disabled after it too, and is
// never enabled on the way, not even for a moment.
TEST_F(MsgBox, TheOwnersTopLevelWindowIsHeldWhileTheBoxIsOpenAndGetsBackTheStateItHadBefore) {
  QueueFailure queue;
  ASSERT_TRUE(queue.Installed());
  struct Owner {
    const char* name;
    bool child;
    bool disabledBefore;
  };
  const Owner owners[] = {
      {"a child window", true, false},
      {"a window disabled before the box", false, true},
      {"a child of a window disabled before the box", true, true},
  };
  for (const Owner& o : owners) {
    for (const Ending& c : Endings()) {
      SCOPED_TRACE(std::string(o.name) + ", ended by " + c.how);
      HWND top = PlainOwner();
      HWND owner = top;
      if (o.child) {
        owner = CreateWindowExA(0, kTestClass, "Child", WS_CHILD | WS_VISIBLE, 10, 10, 100, 40, top, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(owner, nullptr);
      }
      if (o.disabledBefore) EnableWindow(top, FALSE);
      EnableRecorder enables;
      ASSERT_TRUE(enables.Installed());
      bool topEnabledWhileOpen = true;
      BoxDriver driver({[&](HWND box) {
        topEnabledWhileOpen = IsWindowEnabled(top) != FALSE;
        c.end(box);
      }});
      EXPECT_EQ(tk::Ex_MsgBox(owner, "x"), c.result);
      DropQuit();
      ASSERT_FALSE(driver.TimedOut());
      EXPECT_FALSE(topEnabledWhileOpen) << "the top-level window took input while the box was open";
      EXPECT_EQ(IsWindowEnabled(top) != FALSE, !o.disabledBefore) << "the state the window had before the box";
      EXPECT_TRUE(IsWindowEnabled(owner) || owner == top) << "the child itself is left alone";
      for (const auto& [window, enable] : enables.Calls()) {
        EXPECT_EQ(window, top) << "EnableWindow(" << window << ", " << enable << ")";
        EXPECT_FALSE(o.disabledBefore && enable) << "the window disabled before the box was enabled on the way";
      }
      if (!o.disabledBefore && c.activatesOwner) {
        EXPECT_EQ(GetActiveWindow(), top);
      }
    }
  }
}

TEST_F(MsgBox, TheDesktopAsOwnerIsNeverDisabled) {
  const HWND desktop = GetDesktopWindow();
  struct Case {
    const char* how;
    std::function<void(HWND)> end;
    int result;
  };
  const Case cases[] = {
      {"its button", [](HWND box) { PostClickOn(box, ButtonsOf(box).at(0).rect); }, 0},
      {"Esc", [](HWND box) { PostKey(box, VK_ESCAPE); }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    EnableRecorder enables;
    ASSERT_TRUE(enables.Installed());
    bool enabledWhileOpen = false;
    BoxDriver driver({[&](HWND box) {
      enabledWhileOpen = IsWindowEnabled(desktop) != FALSE;
      c.end(box);
    }});
    EXPECT_EQ(tk::Ex_MsgBox(desktop, "x"), c.result);
    ASSERT_FALSE(driver.TimedOut());
    EXPECT_TRUE(enabledWhileOpen);
    EXPECT_TRUE(IsWindowEnabled(desktop));
    EXPECT_TRUE(enables.Calls().empty()) << "EnableWindow was called " << enables.Calls().size() << " times";
  }
}

TEST_F(MsgBox, ABoxWithoutOwnerDisablesNothing) {
  HWND other = PlainOwner("Another window");
  EnableRecorder enables;
  ASSERT_TRUE(enables.Installed());
  std::string tag;
  BoxDriver driver({[&](HWND box) {
    tag = tk::MsgBoxLabel().Tag();
    EXPECT_TRUE(IsWindowEnabled(other));
    EXPECT_EQ(GetWindow(box, GW_OWNER), nullptr);
    PostKey(box, VK_ESCAPE);
  }}, BoxWait::Shown);
  EXPECT_EQ(tk::Ex_MsgBox(nullptr, "x"), 1);
  EXPECT_EQ(tag, "0");
  EXPECT_TRUE(enables.Calls().empty()) << "EnableWindow was called " << enables.Calls().size() << " times";
  EXPECT_TRUE(IsWindowEnabled(other));
}

// An owner that closes the box while it is being built: asked for its
// skin, it sends the box WM_CLOSE.
LRESULT CALLBACK ClosingOwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == tk::WM_TK_GETSKINIMAGE) {
    SendMessageA(FindWindowA("Ex_DirectUI", nullptr), WM_CLOSE, 0, 0);
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

TEST_F(MsgBox, ABoxClosedWhileItIsBuiltGivesBackOnlyItsOwnOwner) {
  HWND earlier = PlainOwner("Earlier owner");
  BoxDriver driver({[](HWND box) { PostKey(box, VK_ESCAPE); }}, BoxWait::Shown);
  tk::Ex_MsgBox(earlier, "x");
  // The earlier owner is disabled for reasons of its own now.
  EnableWindow(earlier, FALSE);

  HWND closing = PlainOwner("Closing owner");
  SetWindowLongPtrA(closing, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ClosingOwnerProc));
  EnableRecorder enables;
  EXPECT_EQ(tk::Ex_MsgBox(closing, "y"), 1);
  EXPECT_EQ(OpenBox(), nullptr);
  EXPECT_FALSE(IsWindowEnabled(earlier)) << "nothing enabled the earlier box's owner";
  EXPECT_TRUE(IsWindowEnabled(closing));
  for (const auto& [window, enable] : enables.Calls()) EXPECT_EQ(window, closing);
}

// ---- The loop -----------------------------------------------------------------------

TEST_F(MsgBox, AQuitMessageEndsTheBoxAndIsPostedAgain) {
  HWND owner = PlainOwner();
  HWND box = nullptr;
  BoxDriver driver({[&](HWND shown) {
    box = shown;
    PostQuitMessage(7);
  }}, BoxWait::Shown);
  EXPECT_EQ(tk::Ex_MsgBox(owner, "x", {.buttonSet = 4}), 1);
  EXPECT_FALSE(driver.TimedOut());
  EXPECT_FALSE(IsWindow(box)) << "the box goes with the loop";
  EXPECT_TRUE(IsWindowEnabled(owner));
  MSG quit{};
  ASSERT_TRUE(PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "the program's own loop still ends";
  EXPECT_EQ(quit.wParam, 7u);
  EXPECT_EQ(OpenBox(), nullptr);
}

BOOL CALLBACK CountBoxes(HWND window, LPARAM count) {
  char name[64] = {};
  GetClassNameA(window, name, sizeof(name));
  if (std::string(name) == "Ex_DirectUI") ++*reinterpret_cast<int*>(count);
  return TRUE;
}

int BoxWindows() {
  int count = 0;
  EnumThreadWindows(GetCurrentThreadId(), &CountBoxes, reinterpret_cast<LPARAM>(&count));
  return count;
}

TEST_F(MsgBox, ASecondBoxWhileOneIsOpenReturnsOneAtOnceAndShowsNothing) {
  HWND owner = PlainOwner();
  BeepRecorder beeps;
  int nested = -1;
  int windowsAfter = 0;
  std::string labelAfter, titleAfter;
  std::vector<ShownButton> buttonsAfter;
  BoxDriver driver({[&](HWND box) {
                      nested = tk::Ex_MsgBox(owner, "second", {.buttonSet = 3, .caption = "Two", .iconCode = 16});
                      windowsAfter = BoxWindows();
                      labelAfter = tk::MsgBoxLabel().Text();
                      titleAfter = TitleOf(box);
                      buttonsAfter = ButtonsOf(box);
                    },
                    [](HWND box) { PostKey(box, VK_RETURN); }},
                   BoxWait::Shown);
  EXPECT_EQ(tk::Ex_MsgBox(owner, "first", {.buttonSet = 4, .caption = "One"}), 6) << "the first box carries on";
  ASSERT_FALSE(driver.TimedOut());
  EXPECT_EQ(nested, 1);
  EXPECT_EQ(windowsAfter, 1);
  EXPECT_EQ(labelAfter, "first");
  EXPECT_EQ(titleAfter, "One");
  ASSERT_EQ(buttonsAfter.size(), 2u);
  EXPECT_EQ(buttonsAfter[0].caption, "是");
  EXPECT_EQ(buttonsAfter[1].caption, "否");
  EXPECT_TRUE(beeps.Calls().empty());
  EXPECT_TRUE(IsWindowEnabled(owner));
}

TEST_F(MsgBox, TwoBoxesInARowShowOnlyTheirOwnTextAndButtons) {
  HWND owner = PlainOwner();
  const Layout first = ShowAndRead(owner, Lines(3) + "，还有一段很长很长的文字让窗口变宽一些才放得下",
                                   {.buttonSet = 2, .iconCode = 32});
  ASSERT_GT(first.frame.right - first.frame.left, 320);
  ASSERT_EQ(first.icon, 32);
  ASSERT_EQ(first.buttons.size(), 3u);

  const Layout second = ShowAndRead(owner, "b");
  EXPECT_EQ(second.labelText, "b");
  EXPECT_EQ(second.label.X, 30);
  EXPECT_EQ(second.label.Y, 47);
  EXPECT_EQ(second.label.Width, 260);
  EXPECT_EQ(second.frame.right - second.frame.left, 320);
  ASSERT_EQ(second.buttons.size(), 1u);
  EXPECT_EQ(second.buttons[0].caption, "确认");
  EXPECT_EQ(second.icon, 0);
}

}  // namespace
}  // namespace tvtest
