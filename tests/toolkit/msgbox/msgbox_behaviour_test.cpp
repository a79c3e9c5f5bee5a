// The message box as a user meets it: real boxes, driven by posted keys and
// clicks, or by real ones through the system's input queue, while
// Ex_MsgBox runs its own loop. Captions, buttons and their result codes,
// icon and sound, and keys on the keyboard.
#include "msgbox_behaviour_fixture.h"

namespace tvtest {
namespace {

using tk::RectF;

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

// ---- Keys on the keyboard ----------------------------------------------------------

// Keys pressed on the keyboard reach the box only when it is the foreground
// window and has the keyboard focus: the first button has it, Tab moves it
// to the next button to the left (from the last back to the first), Enter
// and Space click the focused button, Esc closes the box.
TEST_F(MsgBox, KeysPressedOnTheKeyboardWorkTheButtonsOfEachSet) {
  struct Case {
    int set;
    std::vector<WORD> keys;
    const char* named;
    int result;
  };
  const Case cases[] = {
      {0, {VK_RETURN}, "Enter", 0},
      {1, {VK_TAB, VK_RETURN}, "Tab Enter", 0},
      {1, {VK_SPACE}, "Space", 1},
      {2, {VK_RETURN}, "Enter", 2},
      {2, {VK_TAB, VK_SPACE}, "Tab Space", 3},
      {2, {VK_TAB, VK_TAB, VK_RETURN}, "Tab Tab Enter", 4},
      {3, {VK_TAB, VK_RETURN}, "Tab Enter", 6},
      {3, {VK_TAB, VK_TAB, VK_RETURN}, "Tab Tab Enter", 5},
      {4, {VK_RETURN}, "Enter", 6},
      {4, {VK_TAB, VK_RETURN}, "Tab Enter", 5},
      {4, {VK_TAB, VK_TAB, VK_RETURN}, "Tab Tab Enter", 6},
      {4, {VK_ESCAPE}, "Esc", 1},
      {5, {VK_TAB, VK_SPACE}, "Tab Space", 3},
      {5, {VK_ESCAPE}, "Esc", 1},
      {48, {VK_ESCAPE}, "Esc", 1},
  };
  HWND owner = PlainOwner();
  for (const Case& c : cases) {
    SCOPED_TRACE("set " + std::to_string(c.set) + ", " + c.named);
    ParkCursor();
    HWND box = nullptr;
    // The pointer over the middle of the box, on the text: there it takes
    // the keyboard under Xvfb and hovers no button.
    BoxDriver driver({[](HWND shown) { PointAt(shown); },
                      {TakesKeys,
                       [&](HWND shown) {
                         box = shown;
                         PressKeys(c.keys);
                       }}},
                     BoxWait::Settled);
    EXPECT_EQ(tk::Ex_MsgBox(owner, "x", {.buttonSet = c.set}), c.result);
    ASSERT_FALSE(driver.TimedOut()) << (box == nullptr ? "the box never had the keyboard"
                                                        : "the keys did not close the box");
    EXPECT_TRUE(IsWindowEnabled(owner));
  }
}

}  // namespace
}  // namespace tvtest
