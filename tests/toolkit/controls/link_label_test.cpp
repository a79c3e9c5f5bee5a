// The link label in a real skinned window: its looks read back from the
// back buffer (link, hover with the underlined font, visited), clicks that
// open the link and clicks that do nothing, auto-size, its fonts and the
// alphas of its fades; and the browser lookup as a table against the real
// registry, with the shell's start of the program recorded.
#include "control_fixture.h"
#include "toolkit/controls/ex_link_label.h"
#include "toolkit/controls/open_url.h"
#include "toolkit/core/fonts.h"
#include "toolkit/core/globals.h"
#include "toolkit/core/string_format.h"
#include "toolkit/core/text.h"
#include "tests/support/classes_value.h"

#include <shellapi.h>  // after windows.h

namespace tvtest {
namespace {

using tk::RectF;

// White is the window's key colour, and LooksOf classifies text pixels against it.
constexpr COLORREF kWhite = 0xFFFFFF;
// Pure blue, red and green for the normal, hover and visited colours, so one dominant channel
// tells the three apart.
const tk::LinkLabelOptions kColours{.colour = tk::MakeArgb(RGB(0, 0, 255)),
                                    .hoverColour = tk::MakeArgb(RGB(255, 0, 0)),
                                    .visitedColour = tk::MakeArgb(RGB(0, 160, 0))};
constexpr char kUrl[] = "https://links.example.org/a?b=1";

// ---- What the shell is asked to start ------------------------------------

struct ShellCall {
  std::string verb, file, parameters, directory;
  int show;
};
// Narrows a wide argument and writes "(null)" for a null pointer, so a missing argument can be
// told apart from an empty one.
std::string Text(LPCWSTR s) { return s != nullptr ? tk::ToNarrow(s) : "(null)"; }

// Nothing is started while it lives: every ShellExecuteW is recorded (as
// GBK).
class ShellRecorder {
 public:
  // The hook records each call and returns 42 without calling through. ShellExecute reports
  // success with any value above 32, so the caller sees a success.
  ShellRecorder()
      : hook_("shell32.dll", "ShellExecuteW",
              [this](auto, HWND, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters, LPCWSTR directory, INT show) {
                calls_.push_back({Text(verb), Text(file), Text(parameters), Text(directory), show});
                return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(42));
              }) {}
  bool Installed() const { return hook_.Installed(); }
  std::vector<ShellCall>& Calls() { return calls_; }

 private:
  std::vector<ShellCall> calls_;
  // hook_ is declared after calls_, so calls_ is built before the hook that records into it and is
  // destroyed only after the hook goes.
  Intercept<HINSTANCE, HWND, LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, INT> hook_;
};

// ---- Looks, read from the back buffer --------------------------------------

// Text pixels of each colour inside the control's rectangle, over white:
// the colour's own channel well above the other two.
struct Looks {
  int link = 0, hover = 0, visited = 0;
  // inkLeft starts far to the right and inkRight at -1, so the first classified pixel sets both.
  int inkLeft = 1 << 20, inkRight = -1;
};

// Scans every pixel of the rectangle, truncated to whole pixels, and counts it under the colour
// whose channel dominates. Pixels matching none are skipped and leave the ink bounds alone.
Looks LooksOf(const tk::Ex_Window& window, const RectF& rect) {
  const SurfaceReader back = BackBuffer(window);
  Looks looks;
  for (int y = static_cast<int>(rect.Y); y < static_cast<int>(rect.Y + rect.Height); ++y) {
    for (int x = static_cast<int>(rect.X); x < static_cast<int>(rect.X + rect.Width); ++x) {
      const std::uint32_t p = back.Pixel(x, y);
      const int r = Red(p), g = Green(p), b = Blue(p);
      int* kind = nullptr;
      // A channel can exceed both others by more than 60 for only one colour, so at most one kind
      // matches. Green's threshold is lower because the visited green is 160 rather than 255.
      if (b - std::max(r, g) > 60) kind = &looks.link;
      if (r - std::max(g, b) > 60) kind = &looks.hover;
      if (g - std::max(r, b) > 40) kind = &looks.visited;
      if (kind == nullptr) continue;
      ++*kind;
      looks.inkLeft = std::min(looks.inkLeft, x);
      looks.inkRight = std::max(looks.inkRight, x);
    }
  }
  return looks;
}

// The style of the font of every string GDI+ is asked to draw. (Wine's
// GDI+ leaves the underline of a font out when it draws into a surface with
// alpha, so the underline is read from the font the text is drawn with.)
class DrawStringRecorder {
 public:
  // Records the font style of every GdipDrawString call, then calls the real function, so drawing
  // still happens.
  DrawStringRecorder()
      : hook_("gdiplus.dll", "GdipDrawString",
              [this](auto real, tk::GpGraphics* graphics, const WCHAR* text, INT length, const tk::GpFont* font,
                     const tk::RectF* layout, const tk::GpStringFormat* format, const tk::GpBrush* brush) {
                INT style = -1;
                // GdipGetFontStyle takes a non-const font, hence the const_cast. style stays -1 if
                // the call writes nothing.
                tk::GdipGetFontStyle(const_cast<tk::GpFont*>(font), &style);
                styles_.push_back(style);
                return real(graphics, text, length, font, layout, format, brush);
              }) {}
  bool Installed() const { return hook_.Installed(); }
  // The styles drawn since the last call.
  std::vector<int> Take() { return std::exchange(styles_, {}); }

 private:
  std::vector<int> styles_;
  // Declared after styles_ for the same reason as in ShellRecorder: the vector must outlive the
  // hook that fills it.
  Intercept<tk::GpStatus, tk::GpGraphics*, const WCHAR*, INT, const tk::GpFont*, const tk::RectF*,
            const tk::GpStringFormat*, const tk::GpBrush*>
      hook_;
};

class LinkLabel : public SkinnedWindowTest {
 protected:
  // Parks the cursor, then opens a fixed-size 300 by 120 skinned window keyed white, with control
  // fades switched on or off.
  HWND Open(tk::Ex_Window& window, int controlFades = 0) {
    ParkCursor();
    return Skin(window, 300, 120,
                {.keyColour = kWhite, .captionButtons = 0, .controlFades = controlFades, .fixedSize = 1});
  }
  // Where the link is, inside it.
  static LPARAM Inside() { return Point(30, 30); }
  // Point (250, 100) lies outside every link these tests place, which span at most 20..170 by
  // 20..44.
  static LPARAM Outside() { return Point(250, 100); }
  // The move comes first so the link is under the mouse when the button goes down and up at the
  // same point.
  static void Press(HWND handle, LPARAM at) {
    SendMessageA(handle, WM_MOUSEMOVE, 0, at);
    SendMessageA(handle, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageA(handle, WM_LBUTTONUP, 0, at);
  }
};

TEST_F(LinkLabel, HoverShowsTheHoverColourWithTheUnderlinedFontUntilTheMouseLeaves) {
  tk::Ex_Window window;
  HWND handle = Open(window);
  tk::Ex_LinkLabel link;
  ASSERT_GT(link.Create(handle, "link link", 20, 20, 150, 24, kUrl, kColours), 0);
  // 32649 is the system's hand cursor id.
  EXPECT_EQ(link.Cursor(), 32649) << "the hand";
  EXPECT_EQ(link.Focusable(), 1);
  EXPECT_EQ(link.Ref().Resolve()->kind, tk::KindLinkLabel);
  const RectF rect = link.GetRect();

  const Looks normal = LooksOf(window, rect);
  EXPECT_GT(normal.link, 20);
  EXPECT_EQ(normal.hover + normal.visited, 0);
  // The text starts inside the rectangle shrunk by two: the link begins at x 20, so the ink must
  // start at 22 or later.
  EXPECT_GE(normal.inkLeft, 22) << "the text starts inside the rectangle shrunk by two";

  BlendRecorder blends;
  ASSERT_TRUE(blends.Installed());
  DrawStringRecorder strings;
  ASSERT_TRUE(strings.Installed());
  SendMessageA(handle, WM_MOUSEMOVE, 0, Inside());
  const Looks hover = LooksOf(window, rect);
  EXPECT_GT(hover.hover, 20);
  EXPECT_EQ(hover.link + hover.visited, 0);
  EXPECT_EQ(strings.Take(), std::vector<int>{tk::FontStyleUnderline}) << "drawn with the underlined font";
  // The count of blends presented so far. An equal count after a second move over the link means
  // nothing was repainted.
  const size_t presented = blends.Blends().size();
  EXPECT_GT(presented, 0u);
  SendMessageA(handle, WM_MOUSEMOVE, 0, Point(31, 31));
  EXPECT_EQ(blends.Blends().size(), presented) << "further moves over the link paint nothing";

  SendMessageA(handle, WM_MOUSEMOVE, 0, Outside());
  const Looks left = LooksOf(window, rect);
  EXPECT_EQ(left.link, normal.link);
  EXPECT_EQ(left.hover, 0);
  EXPECT_EQ(strings.Take(), std::vector<int>{tk::FontStyleRegular});
  EXPECT_EQ(link.Visited(), 0) << "hovering is not visiting";
}

TEST_F(LinkLabel, AClickOpensTheUrlAndEveryLaterNormalRepaintShowsTheVisitedColour) {
  tk::Ex_Window window;
  HWND handle = Open(window);
  ShellRecorder shell;
  ASSERT_TRUE(shell.Installed());
  tk::Ex_LinkLabel link;
  link.Create(handle, "link link", 20, 20, 150, 24, kUrl, kColours);
  const RectF rect = link.GetRect();

  Press(handle, Inside());
  ASSERT_EQ(shell.Calls().size(), 1u);
  EXPECT_EQ(shell.Calls()[0].verb, "open");
  EXPECT_EQ(shell.Calls()[0].parameters, kUrl) << "the link is the only parameter";
  EXPECT_EQ(shell.Calls()[0].show, SW_SHOWNORMAL);
  EXPECT_EQ(link.Visited(), 1);
  // After the click the mouse is still over the link, so the hover look stays even though the link
  // is now visited.
  EXPECT_GT(LooksOf(window, rect).hover, 20) << "pressed and released, the hover look stays";

  struct Step {
    const char* name;
    void (*act)(HWND, tk::Ex_Window&, tk::Ex_LinkLabel&);
  };
  // Each step repaints in a different way. After every one, only the visited colour may show.
  const Step steps[] = {
      {"the mouse leaves", [](HWND h, tk::Ex_Window&, tk::Ex_LinkLabel&) { SendMessageA(h, WM_MOUSEMOVE, 0, Outside()); }},
      {"a repaint of the link", [](HWND, tk::Ex_Window&, tk::Ex_LinkLabel& l) { l.Redraw(); }},
      {"a new text", [](HWND, tk::Ex_Window&, tk::Ex_LinkLabel& l) { l.Text("link again"); }},
      {"a whole new frame", [](HWND, tk::Ex_Window& w, tk::Ex_LinkLabel&) { w.Redraw({}, kWhite, false); }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.act(handle, window, link);
    const Looks looks = LooksOf(window, rect);
    EXPECT_GT(looks.visited, 20);
    EXPECT_EQ(looks.link + looks.hover, 0);
  }
  // A fresh recorder sees only the strings drawn from here on.
  DrawStringRecorder strings;
  SendMessageA(handle, WM_MOUSEMOVE, 0, Inside());
  const Looks again = LooksOf(window, rect);
  EXPECT_GT(again.hover, 20) << "under the mouse a visited link still shows the hover look";
  EXPECT_EQ(strings.Take(), std::vector<int>{tk::FontStyleUnderline});
}

TEST_F(LinkLabel, DisabledOrUrlLessClicksDoNothing) {
  tk::Ex_Window window;
  HWND handle = Open(window);
  ShellRecorder shell;
  struct Case {
    const char* name;
    int disabled;
    const char* url;
  };
  for (const Case& c : {Case{"disabled", 1, kUrl}, Case{"without a URL", 0, ""}}) {
    SCOPED_TRACE(c.name);
    tk::Ex_LinkLabel link;
    link.Create(handle, "link link", 20, 20, 150, 24, c.url, kColours);
    link.Disabled(c.disabled);
    shell.Calls().clear();
    Press(handle, Inside());
    // Also a click that reaches the link however it came (keyboard, accelerator).
    tk::SendToControl(link.GetWindowIndex(), link.Ref().Position(), handle, tk::MSG_CLICKED, 0, 0);
    EXPECT_TRUE(shell.Calls().empty());
    EXPECT_EQ(link.Visited(), 0);
    const Looks looks = LooksOf(window, link.GetRect());
    // Only the disabled case checks the hover look. The case without a URL may still show hover
    // while the mouse is over it.
    if (c.disabled != 0) {
      EXPECT_EQ(looks.hover, 0) << "a disabled link shows no hover look";
    }
    SendMessageA(handle, WM_MOUSEMOVE, 0, Outside());
    EXPECT_GT(LooksOf(window, link.GetRect()).link, 20) << "never the visited colour";
  }
}

// The expected size is the text measured with a typographic, no-wrap format, plus 5 in each
// direction and truncated.
TEST_F(LinkLabel, AutoSizeShrinksToTheTextWidthPlusFiveAndNeverGrows) {
  tk::Ex_Window window;
  HWND handle = Open(window);
  constexpr char kText[] = "链接 Link";
  // The text as GDI+ measures it, with a typographic format like the link's.
  tk::Ex_StringFormat format;
  format.CreateTypographic();
  format.SetFlags(tk::StringFormatFlagsNoWrap);
  RectF measured{};
  ASSERT_TRUE(tk::MeasureString(EntryOf(window).backBuffer.Graphics(), kText, tk::DefaultFont,
                                RectF(10, 10, 200, 60), format.Handle(), &measured));
  ASSERT_GT(measured.Width, 30.0f);
  const int fitWidth = static_cast<int>(measured.Width + 5);
  const int fitHeight = static_cast<int>(measured.Height + 5);
  ASSERT_LT(fitHeight, 60);

  struct Case {
    const char* name;
    int width, height, autoSize;
    int expectedWidth, expectedHeight;
  };
  // Auto-size only shrinks a dimension that is larger than the text needs; a smaller dimension is
  // kept as given. The link's position never moves.
  const Case cases[] = {
      {"wider and higher than the text: both shrink", 200, 60, 1, fitWidth, fitHeight},
      {"narrower than the text: the width stays", fitWidth - 10, 60, 1, fitWidth - 10, fitHeight},
      {"lower than the text: the height stays", 200, 8, 1, fitWidth, 8},
      {"exactly the text + 5", fitWidth, fitHeight, 1, fitWidth, fitHeight},
      {"not asked for", 200, 60, 0, 200, 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tk::Ex_LinkLabel link;
    link.Create(handle, kText, 10, 10, c.width, c.height, kUrl, {.autoSize = c.autoSize});
    EXPECT_EQ(link.Left(), 10);
    EXPECT_EQ(link.Top(), 10);
    EXPECT_EQ(link.Width(), c.expectedWidth);
    EXPECT_EQ(link.Height(), c.expectedHeight);
  }
}

TEST_F(LinkLabel, UnderlinedFontIsTheNormalFontPlusUnderlineAndGoesWithTheLink) {
  tk::Ex_Window window;
  HWND handle = Open(window);
  const auto style = [](tk::GpFont* font) {
    INT s = -1;
    tk::GdipGetFontStyle(font, &s);
    return s;
  };
  const auto size = [](tk::GpFont* font) {
    tk::REAL s = 0;
    tk::GdipGetFontSize(font, &s);
    return s;
  };
  tk::Ex_LinkLabel plain;
  plain.Create(handle, "a", 10, 10, 50, 20, kUrl);
  EXPECT_EQ(plain.Font(), tk::DefaultFont) << "no font argument: the shared default font";
  ASSERT_NE(plain.UnderlineFont(), nullptr);
  EXPECT_EQ(style(plain.UnderlineFont()), tk::FontStyleUnderline);
  // Without a font argument the underlined font has size 12 in the default family. The default
  // colours all have alpha 210.
  EXPECT_EQ(size(plain.UnderlineFont()), 12.0f);
  EXPECT_EQ(tk::FontFamilyName(plain.UnderlineFont()), tk::FontFamilyName(tk::DefaultFont));
  EXPECT_EQ(plain.Colour(), tk::MakeArgb(RGB(0, 0, 255), 210));
  EXPECT_EQ(plain.HoverColour(), tk::MakeArgb(RGB(51, 153, 255), 210));
  EXPECT_EQ(plain.VisitedColour(), tk::MakeArgb(RGB(128, 0, 0), 210));

  tk::Ex_LinkLabel bold;
  bold.Create(handle, "a", 10, 40, 50, 20, kUrl, {.font = {.size = 16.0f, .style = tk::FontStyleBold}});
  EXPECT_NE(bold.Font(), tk::DefaultFont);
  EXPECT_EQ(style(bold.Font()), tk::FontStyleBold);
  EXPECT_EQ(size(bold.Font()), 16.0f);
  // The underlined font keeps the bold style and adds underline to it.
  EXPECT_EQ(style(bold.UnderlineFont()), tk::FontStyleBold | tk::FontStyleUnderline);
  EXPECT_EQ(size(bold.UnderlineFont()), 16.0f);

  // After Remove, the underlined font is gone and Font reports the shared default again.
  bold.Remove();
  EXPECT_EQ(bold.UnderlineFont(), nullptr);
  EXPECT_EQ(bold.Font(), tk::DefaultFont) << "its own font went with it; the shared one stays";
}

TEST_F(LinkLabel, FadesBringTheNormalLookInAt102To255AndTheHoverLookAt204And255) {
  tk::Ex_Window window;
  HWND handle = Open(window, 1);
  BlendRecorder blends;
  ASSERT_TRUE(blends.Installed());
  tk::Ex_LinkLabel link;
  link.Create(handle, "link link", 20, 20, 150, 24, kUrl, kColours);
  const RECT where{20, 20, 170, 44};
  // Collects the alphas of blends whose target is exactly the link's rectangle, then clears the
  // record, so each phase sees only its own fade.
  const auto alphasOverLink = [&] {
    std::vector<int> alphas;
    for (const BlendRecorder::Blend& b : blends.Blends()) {
      if (EqualRect(&b.target, &where)) alphas.push_back(b.alpha);
    }
    blends.Blends().clear();
    return alphas;
  };
  // The first fade presents the normal look at 102, 153, 204 and 255 over five ticks.
  EXPECT_EQ(RunFade(handle, link), 5) << "four steps and the tick that ends the fade";
  EXPECT_EQ(alphasOverLink(), (std::vector<int>{102, 153, 204, 255}));

  SendMessageA(handle, WM_MOUSEMOVE, 0, Inside());
  RunFade(handle, link);
  // Moving onto the link starts a shorter fade, at 204 and 255 only. Leaving it runs the full four
  // steps again.
  EXPECT_EQ(alphasOverLink(), (std::vector<int>{204, 255}));

  SendMessageA(handle, WM_MOUSEMOVE, 0, Outside());
  RunFade(handle, link);
  EXPECT_EQ(alphasOverLink(), (std::vector<int>{102, 153, 204, 255}));
}

// ---- The browser lookup ------------------------------------------------

TEST(OpenUrlInBrowser, ProgramOfTheRegisteredCommandElseInternetExplorerTable) {
  ShellRecorder shell;
  ASSERT_TRUE(shell.Installed());
  char self[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, self, MAX_PATH);  // a program that exists
  char programFiles[MAX_PATH] = {};
  ASSERT_GT(GetEnvironmentVariableA("ProgramFiles", programFiles, MAX_PATH), 0u);
  // The fallback program: iexplore.exe under the ProgramFiles folder, expected whenever the
  // registered command gives no program that exists.
  const std::string explorer = std::string(programFiles) + "\\Internet Explorer\\iexplore.exe";
  const std::string self_ = self;

  struct Case {
    const char* name;
    std::string command;
    std::string program;
  };
  // The program is the quoted first part of the command, or the whole command when it has no
  // quotes and names an existing file. A missing file, a quote never closed or an empty command
  // falls back to Internet Explorer.
  const Case cases[] = {
      {"quoted, with its own arguments", "\"" + self_ + "\" -nohome \"%1\"", self_},
      {"quoted, nothing after it", "\"" + self_ + "\"", self_},
      {"unquoted program alone", self_, self_},
      {"unquoted, naming a missing file", "C:\\no\\such\\browser.exe %1", explorer},
      {"quoted, naming a missing file", "\"C:\\no\\such\\browser.exe\" \"%1\"", explorer},
      {"a quote never closed", "\"" + self_, explorer},
      {"empty", "", explorer},
  };
  // Each case writes its command to the http\shell\open\command value that the lookup reads.
  ClassesValue command("http\\shell\\open\\command", "");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(command.Set(c.command));
    shell.Calls().clear();
    // The "&" in the URL must come through unchanged as the only parameter.
    tk::OpenUrlInBrowser("https://links.example.org/x?y=1&z=2");
    ASSERT_EQ(shell.Calls().size(), 1u);
    const ShellCall& call = shell.Calls()[0];
    EXPECT_EQ(call.verb, "open");
    EXPECT_EQ(call.file, c.program);
    EXPECT_EQ(call.parameters, "https://links.example.org/x?y=1&z=2") << "the link is the only parameter";
    EXPECT_EQ(call.directory, "");
    EXPECT_EQ(call.show, SW_SHOWNORMAL);
  }
}

}  // namespace
}  // namespace tvtest
