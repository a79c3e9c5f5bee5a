// The main window by keyboard alone, with real keys through the system's
// input queue: Tab and Shift+Tab go round the controls a user works with in
// reading order, drawn and real alike (the class list is a real drop-down);
// the focused drawn control shows it; Enter presses the
// focused button, and opens the link strip's caption in view; after a generation the focus is on the drawn path box.
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "app/costume_acceptance.h"
#include "converter/file_io.h"
#include "program_fixture.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/import_hook.h"
#include "tests/support/input.h"
#include "tests/support/screen.h"

namespace tvtest {
namespace {

using namespace app::main_form;

::testing::Environment* const kProgram = ::testing::AddGlobalTestEnvironment(new ProgramEnvironment);

void Key(WORD key, bool shift = false, bool shiftUpFirst = false) {
  SendKey(key, shift, shiftUpFirst);
  WaitUntil([] { return GetQueueStatus(QS_ALLINPUT) == 0; });
  FlushMessages();
}

// Where the keyboard focus is, by the name of the control a user sees.
std::string FocusName() {
  app::Program& p = Program();
  const HWND focus = GetFocus();
  if (focus == FormControl(ClassList).Handle()) return "class list";
  if (focus == FormControl(TickerViewport).Handle()) return "link strip";
  if (focus != MainWindow()) return "elsewhere";
  const tk::Ex_Window* window = tk::WindowAt(tk::FindWindowIndex(MainWindow()));
  const int focused = window != nullptr ? window->FocusedPosition() : 0;
  const struct {
    const char* name;
    tk::Ex_Control& control;
  } drawn[] = {{"path box", p.PathEdit()},
               {"browse", p.BrowseButton()},
               {"generate", p.GenerateButton()},
               {"contact link", p.ContactLink()}};
  for (const auto& d : drawn) {
    if (focused != 0 && d.control.Ref().Position() == focused) return d.name;
  }
  return focused == 0 ? "the window" : "another drawn control";
}

// Presses Tab until the focus is on the named control; fails at once with
// the stops it went through when a whole round (the six stops and the window
// itself) never reached it.
::testing::AssertionResult TabTo(const std::string& name) {
  constexpr int kRound = 7;
  std::string seen = FocusName();
  for (int presses = 0; presses < kRound; ++presses) {
    if (FocusName() == name) return ::testing::AssertionSuccess();
    Key(VK_TAB);
    seen += " -> " + FocusName();
  }
  if (FocusName() == name) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "Tab never reached the " << name << ": " << seen;
}

// The screen under a drawn control's frame line (its top row).
std::vector<std::uint32_t> TopEdgeOf(const tk::Ex_Control& control) {
  const tk::RectF r = control.GetRect();
  POINT origin{static_cast<LONG>(r.X), static_cast<LONG>(r.Y)};
  ClientToScreen(MainWindow(), &origin);
  const ScreenShot shown({origin.x, origin.y, origin.x + static_cast<LONG>(r.Width), origin.y + 1});
  std::vector<std::uint32_t> row;
  for (int x = 0; x < shown.Width(); ++x) row.push_back(shown.Pixel(x, 0));
  return row;
}

std::vector<std::uint32_t> SettledTopEdgeOf(const tk::Ex_Control& control) {
  std::vector<std::uint32_t> last = TopEdgeOf(control);
  ScreenBecomes([&] {
    std::vector<std::uint32_t> now = TopEdgeOf(control);
    const bool same = now == last;
    last = std::move(now);
    return same;
  });
  return last;
}

TEST(MainWindowByKeyboard, TabAndShiftTabGoRoundTheControlsInReadingOrder) {
  // A costume accepted: the generate button takes the focus too.
  const ScratchFolder folder;
  const std::string costume(std::string("Neople Img File\0", 16) + std::string(64, '\0'));
  app::AcceptCostumeFile(folder.Write("costume.img", app::ByteBuffer(costume.begin(), costume.end())));
  SetForegroundWindow(MainWindow());
  SetFocus(MainWindow());
  FlushMessages();
  ASSERT_EQ(FocusName(), "the window");

  // Shift+Tab goes back however the keys are let go: Shift before Tab too
  // (from drawn controls and from the class list alike).
  const struct {
    bool shift;
    bool shiftUpFirst;
    const char* focus;
  } steps[] = {
      {false, false, "path box"},    {false, false, "browse"},     {false, false, "class list"},
      {false, false, "generate"},    {false, false, "link strip"}, {false, false, "contact link"},
      {false, false, "path box"},    {true, false, "contact link"}, {true, true, "link strip"},
      {true, false, "generate"},     {true, true, "class list"},   {true, true, "browse"},
      {true, false, "path box"},
  };
  int step = 0;
  for (const auto& s : steps) {
    Key(VK_TAB, s.shift, s.shiftUpFirst);
    ++step;
    // The first wrong stop ends the walk: every later one would be wrong too.
    ASSERT_EQ(FocusName(), s.focus) << "after "
                                    << (s.shift ? (s.shiftUpFirst ? "Shift+Tab, Shift let go first" : "Shift+Tab")
                                                : "Tab")
                                    << " number " << step;
  }
}

TEST(MainWindowByKeyboard, TheFocusShowsOnTheButtonItIsOnAndNotOnceItLeaves) {
  app::Program& p = Program();
  SetFocus(MainWindow());
  ASSERT_TRUE(TabTo("browse"));
  const std::vector<std::uint32_t> focused = SettledTopEdgeOf(p.BrowseButton());
  Key(VK_TAB);
  ASSERT_EQ(FocusName(), "class list");
  const std::vector<std::uint32_t> left = SettledTopEdgeOf(p.BrowseButton());
  EXPECT_NE(focused, left) << "the screen does not show where the focus is";
  // Round again: the same look comes back with the focus.
  ASSERT_TRUE(TabTo("browse"));
  EXPECT_EQ(SettledTopEdgeOf(p.BrowseButton()), focused);

  // From one drawn control to the next: the frame leaves the contact link
  // when Tab goes on to the path box.
  const std::vector<std::uint32_t> idle = SettledTopEdgeOf(p.ContactLink());
  ASSERT_TRUE(TabTo("contact link"));
  EXPECT_NE(SettledTopEdgeOf(p.ContactLink()), idle) << "no focus frame on the link";
  Key(VK_TAB);
  ASSERT_EQ(FocusName(), "path box");
  EXPECT_EQ(SettledTopEdgeOf(p.ContactLink()), idle) << "the frame stayed behind on the link";
}

std::vector<std::string> opened;
HINSTANCE WINAPI RecordOpen(HWND, LPCSTR, LPCSTR file, LPCSTR, LPCSTR, INT) {
  opened.emplace_back(file != nullptr ? file : "");
  return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(33));
}

TEST(MainWindowByKeyboard, EnterOnTheLinkStripOpensTheCaptionInView) {
  const ImportHook hook("shell32.dll", "ShellExecuteA", reinterpret_cast<void*>(&RecordOpen));
  ASSERT_TRUE(hook.Installed());
  opened.clear();
  SetFocus(MainWindow());
  ASSERT_TRUE(TabTo("link strip"));
  form::Control* shown = Program().CaptionInView();
  ASSERT_NE(shown, nullptr);
  const std::string tag = shown->Tag();
  const std::string link = tag.substr(tag.find(',') + 1);
  Key(VK_RETURN);
  // The strip may have moved on meanwhile: the link is one of the two in view then.
  ASSERT_EQ(opened.size(), 1u);
  const std::string now = Program().CaptionInView()->Tag();
  EXPECT_TRUE(opened[0] == link || opened[0] == now.substr(now.find(',') + 1)) << opened[0];
  Key(VK_SPACE);
  EXPECT_EQ(opened.size(), 2u) << "Space opens it too";
}

TEST(MainWindowByKeyboard, EnterOnGenerateMakesThePatchAndTheFocusComesBackToThePathBox) {
  // The patch goes to the desktop: what was not there before goes again.
  const std::filesystem::path desktop = app::DesktopFolder();
  const auto patches = [&] { return FilesIn(desktop); };
  const std::set<std::filesystem::path> before = patches();
  const ScratchFolder folder;
  const std::string costume(std::string("Neople Img File\0", 16) + std::string(64, '\0'));
  app::AcceptCostumeFile(folder.Write("costume.img", app::ByteBuffer(costume.begin(), costume.end())));
  {
    // "是" to the confirmation; the outcome box is closed.
    const ModalScript script({}, {5});
    SetFocus(MainWindow());
    ASSERT_TRUE(TabTo("generate"));
    Key(VK_RETURN);
    ASSERT_TRUE(WaitUntil([&] { return script.Seen().size() == 2 && !ModalScript::AnyOpen(); }, 20000))
        << script.Seen().size() << " boxes";
  }
  for (const auto& made : patches()) {
    if (before.count(made) == 0) std::filesystem::remove(made);
  }
  EXPECT_TRUE(WaitUntil([] { return FocusName() == "path box"; })) << "the focus is on " << FocusName();
}

}  // namespace
}  // namespace tvtest
