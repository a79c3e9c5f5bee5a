// The message box as a user meets it: real boxes, driven by posted keys and
// clicks, or by real ones through the system's input queue, while
// Ex_MsgBox runs its own loop. Captions, buttons and their result codes,
// keys on the keyboard, icon and sound, where the text goes and how the box
// grows with it up to what the screen holds, a layout hook's own button,
// the owner's icon, and the owner's window held disabled while the box is
// open and given back as it was however the box ends.
#include "msgbox_fixture.h"
#include "toolkit/core/globals.h"
#include "toolkit/core/text.h"
#include "win/support/icons.h"
#include "win/support/pixels.h"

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

// Behind the boxes of a test: one grey window over the whole screen, so
// that what shows through a translucent box is the same wherever it stands.
HWND GreyBackdrop() {
  static const bool registered = [] {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
    windowClass.lpszClassName = "TvMsgBoxBackdrop";
    return RegisterClassA(&windowClass) != 0;
  }();
  (void)registered;
  HWND backdrop = CreateWindowExA(0, "TvMsgBoxBackdrop", "Backdrop", WS_POPUP, 0, 0, GetSystemMetrics(SM_CXSCREEN),
                                  GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  ShowWindow(backdrop, SW_SHOW);
  UpdateWindow(backdrop);
  FlushMessages();
  return backdrop;
}

// What a settled box showed on the screen, where its parts stood, and
// whether a real click on its first button ended it with that button's code.
struct Seen {
  RECT frame{};
  std::optional<ScreenPixels> screen;
  RectF label, close, first;
  int result = -1;
  bool timedOut = false;
};

Seen ShowClickFirst(HWND owner, const std::string& text) {
  Seen seen;
  ParkCursor();
  BoxDriver driver({[&](HWND box) {
    seen.frame = FrameOf(box);
    seen.screen.emplace(seen.frame);
    seen.label = tk::MsgBoxLabel().GetRect();
    seen.close = CloseButtonRect();
    seen.first = tk::MsgBoxButton(0).GetRect();
    ClickAt(OnScreen(box, seen.first));
  }}, BoxWait::Settled);
  seen.result = tk::Ex_MsgBox(owner, text, {.buttonSet = 4});
  seen.timedOut = driver.TimedOut();
  return seen;
}

// Rows of the screen capture, from y0 to y1, where dark text shows between
// x0 and x1: how many lines of text there are.
int TextLines(const ScreenPixels& screen, int x0, int x1, int y0, int y1) {
  int lines = 0;
  bool inLine = false;
  for (int y = y0; y < y1; ++y) {
    bool dark = false;
    for (int x = x0; x < x1 && !dark; ++x) {
      const std::uint32_t p = screen.Pixel(x, y);
      dark = ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 300;
    }
    if (dark && !inLine) ++lines;
    inLine = dark;
  }
  return lines;
}

// Pixels of a rectangle of one capture that differ from those of another,
// where the second's rectangle lies shifted by (dx, dy).
int Differences(const ScreenPixels& seen, const ScreenPixels& expected, const RectF& r, int dx, int dy) {
  int different = 0;
  for (int y = static_cast<int>(r.Y) - 2; y < static_cast<int>(r.Y + r.Height) + 2; ++y) {
    for (int x = static_cast<int>(r.X) - 2; x < static_cast<int>(r.X + r.Width) + 2; ++x) {
      if (seen.Pixel(x + dx, y + dy) != expected.Pixel(x, y) && different++ < 3) {
        ADD_FAILURE() << "(" << x + dx << ", " << y + dy << "): expected " << Hex(expected.Pixel(x, y)) << ", got "
                      << Hex(seen.Pixel(x + dx, y + dy));
      }
    }
  }
  return different;
}

TEST_F(MsgBox, ATextTooLargeForTheScreenKeepsTheBoxOnItWithItsCloseButtonAndButtonsDrawnAndUsable) {
  HWND backdrop = GreyBackdrop();
  windows_.push_back(backdrop);
  RECT work{};
  ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0));
  // An ordinary box shows what the close button and the first button look
  // like, and where they stand from the right and the bottom edge.
  const Seen ordinary = ShowClickFirst(backdrop, "x");
  ASSERT_FALSE(ordinary.timedOut);
  ASSERT_EQ(ordinary.result, 6);
  ASSERT_EQ(ordinary.frame.right - ordinary.frame.left, 320);
  ASSERT_EQ(ordinary.frame.bottom - ordinary.frame.top, 150);

  std::string line;
  for (int i = 0; i < 150; ++i) line += "这一行很长很长，";
  const float lineHeight = Measured(Lines(10)).Height / 10;
  struct Case {
    const char* name;
    std::string text;
    bool wrapped;  // else cut off at the bottom
  };
  const Case cases[] = {
      {"one very long line", line, true},
      {"many lines", Lines(200), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Seen big = ShowClickFirst(backdrop, c.text);
    const int width = big.frame.right - big.frame.left;
    const int height = big.frame.bottom - big.frame.top;
    EXPECT_GE(big.frame.left, work.left);
    EXPECT_GE(big.frame.top, work.top);
    EXPECT_LE(big.frame.right, work.right);
    EXPECT_LE(big.frame.bottom, work.bottom);
    ASSERT_TRUE(big.screen.has_value()) << "the box never settled";
    // The close button and the first button as on the ordinary box, at the
    // same distance from the right and the bottom edge.
    EXPECT_EQ(big.close.X - static_cast<float>(width), ordinary.close.X - 320);
    EXPECT_EQ(Differences(*big.screen, *ordinary.screen, ordinary.close, width - 320, 0), 0) << "the close button";
    EXPECT_EQ(big.first.X - static_cast<float>(width), ordinary.first.X - 320);
    EXPECT_EQ(big.first.Y - static_cast<float>(height), ordinary.first.Y - 150);
    EXPECT_EQ(Differences(*big.screen, *ordinary.screen, ordinary.first, width - 320, height - 150), 0)
        << "the first button";
    // The text stays inside the label, and the label above the buttons.
    EXPECT_LE(big.label.X + big.label.Width, static_cast<float>(width - 5));
    EXPECT_LE(big.label.Y + big.label.Height, static_cast<float>(height - 40));
    const int labelRight = static_cast<int>(big.label.X + big.label.Width);
    const int labelBottom = static_cast<int>(big.label.Y + big.label.Height);
    // Wrapped, the whole text is shown: no fewer lines than its length
    // makes at the label's width. Cut off, the label is full of lines.
    const int atLeast = c.wrapped ? static_cast<int>(Measured(c.text).Width / big.label.Width)
                                  : static_cast<int>((big.label.Height - 4) / lineHeight) - 1;
    EXPECT_GE(TextLines(*big.screen, static_cast<int>(big.label.X), labelRight, 40, labelBottom), atLeast);
    EXPECT_EQ(TextLines(*big.screen, labelRight, width - 6, 40, height - 41), 0) << "text right of the label";
    EXPECT_EQ(TextLines(*big.screen, 6, width - 6, labelBottom, height - 41), 0) << "text below the label";
    // A real click on the first button ended the box with its code.
    EXPECT_FALSE(big.timedOut);
    EXPECT_EQ(big.result, 6);
  }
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

// A layout hook that adds a push button of its own at the bottom left,
// with a tag.
tk::Ex_Button* g_added = nullptr;
std::string g_addedTag;
void AddTaggedButton(HWND box, int, int height) {
  g_added->Create(box, "再来", 20, height - 36, 60, 24);
  g_added->Tag(g_addedTag);
}

TEST_F(MsgBox, APushButtonTheLayoutHookAddsEndsTheBoxWithItsTagsCode) {
  struct Case {
    const char* tag;
    int result;
  };
  HWND owner = PlainOwner();
  for (const Case c : {Case{"3", 3}, Case{"0", 0}, Case{"", 1}}) {
    SCOPED_TRACE(std::string("tag \"") + c.tag + "\"");
    ParkCursor();
    tk::Ex_Button added;
    g_added = &added;
    g_addedTag = c.tag;
    HWND box = nullptr;
    BoxDriver driver({[&](HWND shown) {
      box = shown;
      ClickAt(OnScreen(shown, added.GetRect()));
    }}, BoxWait::Settled);
    EXPECT_EQ(tk::Ex_MsgBox(owner, "x", {.buttonSet = 4, .layoutHook = AddTaggedButton}), c.result);
    ASSERT_FALSE(driver.TimedOut()) << "the click did not close the box";
    EXPECT_FALSE(IsWindow(box));
    EXPECT_TRUE(IsWindowEnabled(owner));
  }
  g_added = nullptr;
}

// A layout hook that writes over the tags of the box's own buttons: the
// first ("否" in set 4) gets none, the second ("是") another code.
void RetagOwnButtons(HWND, int, int) {
  tk::MsgBoxButton(0).Tag("");
  tk::MsgBoxButton(1).Tag("3");
}

TEST_F(MsgBox, TheBoxsOwnButtonsEndItWithTheirSetsCodesWhateverTheirTagsSay) {
  struct Case {
    const char* caption;
    int result;
  };
  HWND owner = PlainOwner();
  for (const Case c : {Case{"是", 5}, Case{"否", 6}}) {
    SCOPED_TRACE(c.caption);
    BoxDriver driver({[&](HWND box) {
      for (const ShownButton& button : ButtonsOf(box)) {
        if (button.caption == c.caption) PostClickOn(box, button.rect);
      }
    }});
    EXPECT_EQ(tk::Ex_MsgBox(owner, "x", {.buttonSet = 4, .layoutHook = RetagOwnButtons}), c.result);
    ASSERT_FALSE(driver.TimedOut()) << "the click did not close the box";
  }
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

// Lets an ending make the box's GetMessageA fail once.
class QueueFailure {
 public:
  QueueFailure() : hook_("user32.dll", "GetMessageA", reinterpret_cast<void*>(&FailOnceGetMessage)) {
    g_getMessage = hook_.Original<decltype(g_getMessage)>();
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
      {"a failing message queue", [](HWND) { g_failNextGet = true; }, 1, true},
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
