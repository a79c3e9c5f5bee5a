// The message box's layout: where the text goes and how the box grows with
// it up to what the screen holds, and a layout hook that resizes the box,
// adds a button of its own or writes over the tags of the box's own.
#include <optional>

#include "msgbox_behaviour_fixture.h"
#include "tests/support/pixels.h"
#include "toolkit/core/globals.h"
#include "toolkit/core/text.h"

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


// ---- Text and size -------------------------------------------------------------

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
  std::optional<ScreenShot> screen;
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
int TextLines(const ScreenShot& screen, int x0, int x1, int y0, int y1) {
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
int Differences(const ScreenShot& seen, const ScreenShot& expected, const RectF& r, int dx, int dy) {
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

void GrowingHook(HWND box, int width, int height) {
  MsgBox::Scripted().hook = {box, width, height, ButtonsOf(box)};
  MoveWindow(box, 100, 100, width + 40, height + 20, TRUE);
}

TEST_F(MsgBox, TheLayoutHookSeesTheBuiltBoxAndAResizeMovesTheButtonsApart) {
  script.hook = {};
  std::vector<ShownButton> resized;
  HWND shown = nullptr;
  BoxDriver driver({[&](HWND box) {
    shown = box;
    resized = ButtonsOf(box);
    PostKey(box, VK_ESCAPE);
  }});
  tk::Ex_MsgBox(PlainOwner(), "x", {.buttonSet = 3, .layoutHook = GrowingHook});
  ASSERT_FALSE(driver.TimedOut());
  EXPECT_EQ(script.hook.box, shown);
  EXPECT_EQ(script.hook.width, 320);
  EXPECT_EQ(script.hook.height, 150);
  // Left to right: third, second, first button.
  ASSERT_EQ(script.hook.atCreation.size(), 3u);
  EXPECT_EQ(script.hook.atCreation[0].rect.X, 320 - 233);
  EXPECT_EQ(script.hook.atCreation[1].rect.X, 320 - 158);
  EXPECT_EQ(script.hook.atCreation[2].rect.X, 320 - 83);
  ASSERT_EQ(resized.size(), 3u);
  EXPECT_EQ(resized[0].rect.X, 360 - 245);
  EXPECT_EQ(resized[1].rect.X, 360 - 165);
  EXPECT_EQ(resized[2].rect.X, 360 - 85);
  for (const ShownButton& b : resized) EXPECT_EQ(b.rect.Y, 170 - 36);
}

// A layout hook that adds a push button of its own at the bottom left,
// with a tag.
void AddTaggedButton(HWND box, int, int height) {
  MsgBox::Script& script = MsgBox::Scripted();
  script.added->Create(box, "再来", 20, height - 36, 60, 24);
  script.added->Tag(script.addedTag);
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
    script.added = &added;
    script.addedTag = c.tag;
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
  script.added = nullptr;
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

}  // namespace
}  // namespace tvtest
