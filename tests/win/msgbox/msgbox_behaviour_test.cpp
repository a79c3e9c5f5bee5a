// The message box as a user meets it: real boxes, driven by posted keys and
// clicks while Ex_MsgBox runs its own loop. Captions, buttons and their
// result codes, icon and sound, where the text goes and how the box grows
// with it, the owner's icon, and the owner taking input again however the
// box ends.
#include "msgbox_fixture.h"
#include "toolkit/core/globals.h"
#include "toolkit/core/text.h"
#include "win/support/icons.h"

namespace tvtest {
namespace {

using tk::RectF;

constexpr int kScreenWidth = 1280;  // the test display
constexpr int kScreenHeight = 1024;

// What GDI+ measures for a text in the toolkit's font, asked here on a
// surface of our own: the box sizes itself to this.
RectF Measured(const std::string& text) {
  tk::DibSurface surface;
  surface.Make(nullptr, 8, 8);
  tk::GdipSetTextRenderingHint(surface.Graphics(), Gdiplus::TextRenderingHintAntiAliasGridFit);
  std::wstring wide(text.size() + 1, L'\0');
  wide.resize(static_cast<size_t>(
      MultiByteToWideChar(936, 0, text.data(), static_cast<int>(text.size()), wide.data(), static_cast<int>(wide.size()))));
  RectF layout(0, 0, 0, 0), bounds;
  tk::GdipMeasureString(surface.Graphics(), wide.c_str(), static_cast<INT>(wide.size()), tk::DefaultFont, &layout,
                        nullptr, &bounds, nullptr, nullptr);
  return bounds;
}

std::string Lines(int count) {
  std::string text = "第1行";
  for (int i = 2; i <= count; ++i) text += "\r\n第" + std::to_string(i) + "行";
  return text;
}

class MsgBox : public MsgBoxTest {};

// ---- Defaults, sets, results -----------------------------------------------------

TEST_F(MsgBox, DefaultsAreTheTipCaptionOneConfirmButtonNoIconAndNoSound) {
  struct Case {
    WPARAM key;
    int result;
  };
  for (const Case c : {Case{VK_RETURN, 0}, Case{VK_ESCAPE, 1}}) {
    SCOPED_TRACE(c.key);
    HWND owner = PlainOwner();
    BeepRecorder beeps;
    ASSERT_TRUE(beeps.Installed());
    std::string title;
    std::vector<ShownButton> buttons;
    INT_PTR icon = -1;
    BoxDriver driver({[&](HWND box) {
      title = TitleOf(box);
      buttons = ButtonsOf(box);
      icon = reinterpret_cast<INT_PTR>(GetPropA(box, "msg_wnd"));
      PostKey(box, c.key);
    }}, BoxWait::Shown);
    EXPECT_EQ(tk::Ex_MsgBox(owner, "x"), c.result);
    EXPECT_FALSE(driver.TimedOut());
    EXPECT_EQ(title, "提示：");
    ASSERT_EQ(buttons.size(), 1u);
    EXPECT_EQ(buttons[0].caption, "确认");
    EXPECT_EQ(buttons[0].tag, "0");
    EXPECT_TRUE(buttons[0].focused);
    EXPECT_EQ(icon, 0);
    EXPECT_TRUE(beeps.Calls().empty());
  }
}

TEST_F(MsgBox, EachSetShowsItsButtonsLeftToRightAndEachReturnsItsCode) {
  struct Case {
    int set;
    std::vector<std::string> captions;  // left to right
    std::vector<int> codes;
  };
  const Case cases[] = {
      {0, {"确认"}, {0}},
      {1, {"确认", "取消"}, {0, 1}},
      {2, {"忽略", "重试", "放弃"}, {4, 3, 2}},
      {3, {"是", "否", "取消"}, {5, 6, 1}},
      {4, {"是", "否"}, {5, 6}},
      {5, {"重试", "取消"}, {3, 1}},
  };
  // The first button stands rightmost at W - 83, the second at W - 158, the
  // third at W - 233; all 70 x 24 at H - 36 (W 320, H 150).
  const float lefts[] = {87, 162, 237};
  HWND owner = PlainOwner();
  for (const Case& c : cases) {
    for (size_t pick = 0; pick < c.codes.size(); ++pick) {
      SCOPED_TRACE("set " + std::to_string(c.set) + ", button " + c.captions[pick]);
      std::vector<ShownButton> buttons;
      BoxDriver driver({[&](HWND box) {
        buttons = ButtonsOf(box);
        if (pick < buttons.size()) PostClickOn(box, buttons[pick].rect);
      }});
      EXPECT_EQ(tk::Ex_MsgBox(owner, "x", {.buttonSet = c.set}), c.codes[pick]);
      ASSERT_FALSE(driver.TimedOut());
      ASSERT_EQ(buttons.size(), c.captions.size());
      const size_t offset = 3 - buttons.size();
      for (size_t i = 0; i < buttons.size(); ++i) {
        EXPECT_EQ(buttons[i].caption, c.captions[i]);
        EXPECT_EQ(buttons[i].tag, std::to_string(c.codes[i]));
        EXPECT_EQ(buttons[i].rect.X, lefts[offset + i]);
        EXPECT_EQ(buttons[i].rect.Y, 114);
        EXPECT_EQ(buttons[i].rect.Width, 70);
        EXPECT_EQ(buttons[i].rect.Height, 24);
        EXPECT_EQ(buttons[i].focused, i + 1 == buttons.size()) << "the rightmost has the focus";
      }
    }
  }
}

TEST_F(MsgBox, WarningQuestionOfSetFour) {
  // "是" left of "否", "否" focused; the exclamation cell and its sound.
  struct Case {
    const char* how;
    std::function<void(HWND)> act;
    int result;
  };
  const Case cases[] = {
      {"Enter", [](HWND box) { PostKey(box, VK_RETURN); }, 6},
      {"click 是", [](HWND box) { PostClickOn(box, ButtonsOf(box).at(0).rect); }, 5},
      {"click 否", [](HWND box) { PostClickOn(box, ButtonsOf(box).at(1).rect); }, 6},
      {"Esc", [](HWND box) { PostKey(box, VK_ESCAPE); }, 1},
      {"close button", [](HWND box) { PostClickOn(box, CloseButtonRect()); }, 1},
  };
  HWND owner = PlainOwner();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    BeepRecorder beeps;
    std::vector<ShownButton> buttons;
    INT_PTR icon = 0;
    BoxDriver driver({[&](HWND box) {
      buttons = ButtonsOf(box);
      icon = reinterpret_cast<INT_PTR>(GetPropA(box, "msg_wnd"));
      c.act(box);
    }});
    EXPECT_EQ(tk::Ex_MsgBox(owner, "确定？", {.buttonSet = 4, .caption = "询问:", .iconCode = 48}), c.result);
    ASSERT_FALSE(driver.TimedOut());
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[0].caption, "是");
    EXPECT_EQ(buttons[1].caption, "否");
    EXPECT_TRUE(buttons[1].focused);
    EXPECT_FALSE(buttons[0].focused);
    EXPECT_EQ(icon, 48);
    EXPECT_EQ(beeps.Calls(), std::vector<UINT>{48});
  }
}

TEST_F(MsgBox, ASetWithoutButtonsClosesOnlyByEscOrItsCloseButton) {
  struct Case {
    const char* how;
    std::function<void(HWND)> close;
  };
  const Case cases[] = {
      {"Esc", [](HWND box) { PostKey(box, VK_ESCAPE); }},
      {"close button", [](HWND box) { PostClickOn(box, CloseButtonRect()); }},
  };
  HWND owner = PlainOwner();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    size_t buttons = 99;
    bool openAfterEnterAndSpace = false;
    BoxDriver driver({[&](HWND box) {
                        buttons = ButtonsOf(box).size();
                        PostKey(box, VK_RETURN);
                        PostKey(box, VK_SPACE);
                      },
                      [&](HWND box) {
                        openAfterEnterAndSpace = IsWindow(box) != FALSE;
                        c.close(box);
                      }});
    EXPECT_EQ(tk::Ex_MsgBox(owner, "x", {.buttonSet = 48}), 1);
    EXPECT_FALSE(driver.TimedOut());
    EXPECT_EQ(buttons, 0u);
    EXPECT_TRUE(openAfterEnterAndSpace);
    EXPECT_EQ(driver.StepsRun(), 2u);
  }
}

TEST_F(MsgBox, SoundsOnlyWithAnIconAndWhenAsked) {
  struct Case {
    std::optional<int> icon;
    std::optional<bool> beep;
    std::vector<UINT> sounds;
  };
  const Case cases[] = {
      {std::nullopt, std::nullopt, {}}, {0, true, {}},   {64, std::nullopt, {64}},
      {64, false, {}},                  {16, true, {16}}, {7, std::nullopt, {7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.icon.value_or(-1));
    BeepRecorder beeps;
    BoxDriver driver({[](HWND box) { PostKey(box, VK_ESCAPE); }}, BoxWait::Shown);
    tk::Ex_MsgBox(nullptr, "x", {.iconCode = c.icon, .beep = c.beep});
    EXPECT_EQ(beeps.Calls(), c.sounds);
  }
}

// ---- Text and size -------------------------------------------------------------

struct Layout {
  RECT frame{};
  RectF label;
  std::string labelText;
  std::vector<ShownButton> buttons;
  INT_PTR icon = -1;  // the "msg_wnd" property
};

Layout ShowAndRead(HWND owner, const std::string& text, tk::MsgBoxOptions options = {}) {
  Layout seen;
  BoxDriver driver({[&](HWND box) {
    seen.frame = FrameOf(box);
    seen.label = tk::MsgBoxLabel().GetRect();
    seen.labelText = tk::MsgBoxLabel().Text();
    seen.buttons = ButtonsOf(box);
    seen.icon = reinterpret_cast<INT_PTR>(GetPropA(box, "msg_wnd"));
    PostKey(box, VK_ESCAPE);
  }}, BoxWait::Shown);
  tk::Ex_MsgBox(owner, text, options);
  EXPECT_FALSE(driver.TimedOut());
  return seen;
}

TEST_F(MsgBox, TextGoesRightOfTheIconOrFromTheLeftAndOneLineSitsLower) {
  const RectF one = Measured("一行"), two = Measured(Lines(2)), three = Measured(Lines(3));
  ASSERT_LT(one.Height, 30);
  ASSERT_LT(two.Height, 30) << "two lines of the 12-pixel font are still under 30";
  ASSERT_GE(three.Height, 30);
  ASSERT_LE(three.Height, 50) << "three lines still fit the box";
  struct Case {
    const char* name;
    std::string text;
    int icon;
    RectF label;
  };
  const Case cases[] = {
      {"icon 128, one line", "一行", 128, RectF(85, 47, 200, 50)},
      {"icon 16, three lines", Lines(3), 16, RectF(85, 43, 200, 50)},
      {"no icon, one line", "一行", 0, RectF(30, 47, 260, 50)},
      {"no icon, two lines", Lines(2), 0, RectF(30, 47, 260, 50)},
      {"no icon, three lines", Lines(3), 0, RectF(30, 43, 260, 50)},
  };
  HWND owner = PlainOwner();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Layout seen = ShowAndRead(owner, c.text, {.iconCode = c.icon});
    EXPECT_EQ(seen.label.X, c.label.X);
    EXPECT_EQ(seen.label.Y, c.label.Y);
    EXPECT_EQ(seen.label.Width, c.label.Width);
    EXPECT_EQ(seen.label.Height, c.label.Height);
    EXPECT_EQ(seen.labelText, c.text);
    // 320 x 150, centred on the screen.
    EXPECT_EQ(seen.frame.left, (kScreenWidth - 320) / 2);
    EXPECT_EQ(seen.frame.top, (kScreenHeight - 150) / 2);
    EXPECT_EQ(seen.frame.right - seen.frame.left, 320);
    EXPECT_EQ(seen.frame.bottom - seen.frame.top, 150);
  }
}

TEST_F(MsgBox, AWideTextWidensTheBoxByExactlyTheExcessAndCentresIt) {
  const std::string wide = "这是一行很长很长的提示文字，它比文字区域宽得多，所以窗口必须变宽";
  const RectF measured = Measured(wide);
  struct Case {
    int icon;
    float textWidth;  // the text rectangle's width before fitting
    float textLeft;
  };
  HWND owner = PlainOwner();
  for (const Case c : {Case{0, 260, 30}, Case{64, 200, 85}}) {
    SCOPED_TRACE(c.icon);
    ASSERT_GT(measured.Width, c.textWidth);
    const int excess = static_cast<int>(measured.Width) - static_cast<int>(c.textWidth);
    const int width = 320 + excess;
    const Layout seen = ShowAndRead(owner, wide, {.iconCode = c.icon});
    EXPECT_EQ(seen.frame.right - seen.frame.left, width);
    EXPECT_EQ(seen.frame.bottom - seen.frame.top, 150);
    EXPECT_EQ(seen.frame.left, (kScreenWidth - width) / 2);
    EXPECT_EQ(seen.frame.top, (kScreenHeight - 150) / 2);
    EXPECT_EQ(seen.label.X, c.textLeft);
    EXPECT_EQ(seen.label.Width, static_cast<float>(static_cast<int>(measured.Width + 10)));
    ASSERT_EQ(seen.buttons.size(), 1u);
    EXPECT_EQ(seen.buttons[0].rect.X, static_cast<float>(width - 83)) << "the button follows the right edge";
  }
}

TEST_F(MsgBox, ATallTextMakesTheBoxItsHeightPlus100) {
  const std::string tall = Lines(7);
  const RectF measured = Measured(tall);
  ASSERT_GT(measured.Height, 50);
  const int height = static_cast<int>(measured.Height) + 100;
  const Layout seen = ShowAndRead(PlainOwner(), tall);
  EXPECT_EQ(seen.frame.bottom - seen.frame.top, height);
  EXPECT_EQ(seen.frame.right - seen.frame.left, 320);
  EXPECT_EQ(seen.frame.top, (kScreenHeight - height) / 2);
  EXPECT_EQ(seen.label.Y, 43);
  EXPECT_EQ(seen.label.Height, static_cast<float>(static_cast<int>(measured.Height + 5)));
  ASSERT_EQ(seen.buttons.size(), 1u);
  EXPECT_EQ(seen.buttons[0].rect.Y, static_cast<float>(height - 36));
}

// ---- The layout hook and a resize ----------------------------------------------------

struct HookSeen {
  HWND box = nullptr;
  int width = 0, height = 0;
  std::vector<ShownButton> atCreation;
};
HookSeen g_hook;

void GrowingHook(HWND box, int width, int height) {
  g_hook = {box, width, height, ButtonsOf(box)};
  MoveWindow(box, 100, 100, width + 40, height + 20, TRUE);
}

TEST_F(MsgBox, TheLayoutHookSeesTheBuiltBoxAndAResizeMovesTheButtonsApart) {
  g_hook = {};
  std::vector<ShownButton> resized;
  HWND shown = nullptr;
  BoxDriver driver({[&](HWND box) {
    shown = box;
    resized = ButtonsOf(box);
    PostKey(box, VK_ESCAPE);
  }});
  tk::Ex_MsgBox(PlainOwner(), "x", {.buttonSet = 3, .layoutHook = GrowingHook});
  ASSERT_FALSE(driver.TimedOut());
  EXPECT_EQ(g_hook.box, shown);
  EXPECT_EQ(g_hook.width, 320);
  EXPECT_EQ(g_hook.height, 150);
  // Left to right: third, second, first button.
  ASSERT_EQ(g_hook.atCreation.size(), 3u);
  EXPECT_EQ(g_hook.atCreation[0].rect.X, 320 - 233);
  EXPECT_EQ(g_hook.atCreation[1].rect.X, 320 - 158);
  EXPECT_EQ(g_hook.atCreation[2].rect.X, 320 - 83);
  ASSERT_EQ(resized.size(), 3u);
  EXPECT_EQ(resized[0].rect.X, 360 - 245);
  EXPECT_EQ(resized[1].rect.X, 360 - 165);
  EXPECT_EQ(resized[2].rect.X, 360 - 85);
  for (const ShownButton& b : resized) EXPECT_EQ(b.rect.Y, 170 - 36);
}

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
bool g_failNextGet = false;
BOOL(WINAPI* g_getMessage)(MSG*, HWND, UINT, UINT) = nullptr;
BOOL WINAPI FailOnceGetMessage(MSG* message, HWND window, UINT first, UINT last) {
  if (g_failNextGet) {
    g_failNextGet = false;
    return -1;
  }
  return g_getMessage(message, window, first, last);
}

TEST_F(MsgBox, TheOwnerIsDisabledWhileTheBoxIsOpenAndTakesInputAgainHoweverItEnds) {
  ImportHook getMessage("user32.dll", "GetMessageA", reinterpret_cast<void*>(&FailOnceGetMessage));
  ASSERT_TRUE(getMessage.Installed());
  g_getMessage = getMessage.Original<decltype(g_getMessage)>();
  struct Case {
    const char* how;
    std::function<void(HWND)> end;
    int result;
    bool activatesOwner;  // closed through WM_CLOSE, the owner is active again
  };
  const Case cases[] = {
      {"its button", [](HWND box) { PostClickOn(box, ButtonsOf(box).at(0).rect); }, 0, true},
      {"Enter", [](HWND box) { PostKey(box, VK_RETURN); }, 0, true},
      {"Esc", [](HWND box) { PostKey(box, VK_ESCAPE); }, 1, true},
      {"the close button", [](HWND box) { PostClickOn(box, CloseButtonRect()); }, 1, true},
      {"Alt+F4", [](HWND box) { PostAltF4(box); }, 1, true},
      {"destroyed by someone else", [](HWND box) { DestroyWindow(box); }, 1, false},
      {"a failing message queue", [](HWND) { g_failNextGet = true; }, 1, true},
  };
  for (const Case& c : cases) {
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
