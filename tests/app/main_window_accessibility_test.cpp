// The main window as a screen reader sees it from another process: the
// accessible tree walked by a second program (accessible_walk) through
// AccessibleObjectFromWindow and AccessibleChildren, compared with a table
// (role, name, value, state, place) at start and after a costume was
// accepted; the default actions of the browse button (the dialog opens),
// of the disabled generate button (nothing happens) and of the link strip
// and its captions (the one in view opens its link) asked from there.
#include <oleacc.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/link_ticker.h"
#include "accessible_client.h"
#include "program_fixture.h"
#include "tests/support/import_hook.h"
#include "tests/support/scratch_folder.h"

namespace tvtest {
namespace {

::testing::Environment* const kProgram = ::testing::AddGlobalTestEnvironment(new ProgramEnvironment);

// One line of the walker, made from the expected values.
std::string Row(int depth, long role, const std::string& name, const std::string& value, long state, RECT r) {
  std::ostringstream line;
  line << depth << '\t' << role << '\t' << name << '\t' << value << '\t' << std::hex << state << std::dec << '\t'
       << r.left << ',' << r.top << ',' << r.right << ',' << r.bottom;
  return line.str();
}

// A rectangle of the main window in screen pixels: the window is at (50, 50).
RECT At(int left, int top, int width, int height) { return {50 + left, 50 + top, width, height}; }

constexpr long kFocusable = STATE_SYSTEM_FOCUSABLE;
constexpr char kTitle[] = "TarnwickVelmora V1.1";
constexpr char kPathLabel[] = "拼合后的时装Img:";
constexpr char kContactUrl[] = "https://social.example.org/@tarnwick";

// The children after the window itself: the caption buttons (close first,
// as made), the drawn controls in the order they were laid, then the real
// child windows: the class list, the link strip (its viewport, holding the
// captions) and the logo.
// What the link strip shows while the walker reads it: the caption in view
// (the strip's name) and its link (its value).
struct StripShows {
  std::string caption;
  std::string link;
  bool operator==(const StripShows&) const = default;
};

StripShows ShownNow() {
  form::Control* shown = Program().CaptionInView();
  return shown != nullptr ? StripShows{shown->Text(), app::TickerLinkOf(*shown)} : StripShows{};
}

// The walker's lines, and what the strip showed all through: walked again
// when the strip moved on meanwhile (it rests two seconds on each caption).
std::pair<std::vector<std::string>, StripShows> WalkWhileStripRests() {
  for (int attempt = 0;; ++attempt) {
    StripShows before;
    std::vector<std::string> lines = RunWalker({}, [&] {
      before = ShownNow();
      return std::string();
    });
    if (ShownNow() == before || attempt == 9) return {lines, before};
  }
}

std::vector<std::string> Tree(long windowState, const std::string& path, long pathState, long generateState,
                              const std::string& className, const StripShows& strip) {
  return {
      Row(0, ROLE_SYSTEM_CLIENT, kTitle, "", windowState, At(0, 0, 420, 110)),
      Row(1, ROLE_SYSTEM_PUSHBUTTON, "关闭", "", kFocusable, At(373, 6, 39, 19)),
      Row(1, ROLE_SYSTEM_PUSHBUTTON, "最小化", "", kFocusable, At(345, 6, 28, 19)),
      Row(1, ROLE_SYSTEM_STATICTEXT, kTitle, "", 0, At(9, 8, 320, 16)),
      Row(1, ROLE_SYSTEM_STATICTEXT, kPathLabel, "", 0, At(9, 29, 96, 20)),
      Row(1, ROLE_SYSTEM_TEXT, kPathLabel, path, kFocusable | STATE_SYSTEM_READONLY | pathState, At(106, 29, 205, 20)),
      Row(1, ROLE_SYSTEM_PUSHBUTTON, "选择Img文件", "", kFocusable, At(315, 29, 97, 20)),
      Row(1, ROLE_SYSTEM_PUSHBUTTON, "生成无时装补丁(Kb级)", "", generateState, At(105, 56, 307, 20)),
      Row(1, ROLE_SYSTEM_LINK, "收听[Tarnwick]微博", kContactUrl, kFocusable, At(282, 83, 130, 16)),
      Row(1, ROLE_SYSTEM_COMBOBOX, "职业", className, kFocusable | STATE_SYSTEM_COLLAPSED, At(10, 56, 92, 20)),
      Row(1, ROLE_SYSTEM_LINK, strip.caption, strip.link, kFocusable, At(11, 83, 245, 14)),
      Row(1, ROLE_SYSTEM_GRAPHIC, "微博标志", "", 0, At(264, 83, 17, 17)),
  };
}

void ExpectTree(const std::vector<std::string>& expected, const std::vector<std::string>& seen) {
  EXPECT_EQ(seen.size(), expected.size());
  for (size_t i = 0; i < expected.size() || i < seen.size(); ++i) {
    EXPECT_EQ(i < seen.size() ? seen[i] : "(none)", i < expected.size() ? expected[i] : "(none)") << "line " << i;
  }
}

// Child ids of the window's object, 1-based in the table's order.
constexpr int kBrowseChild = 6;
constexpr int kGenerateChild = 7;
constexpr int kLinkStripChild = 10;

TEST(MainWindowFromAScreenReader, AtStartReadsEveryControlWithTheGenerateButtonUnavailable) {
  // The window itself has the keyboard focus, none of its controls. The
  // strip is named after the caption it shows.
  const auto [seen, strip] = WalkWhileStripRests();
  ASSERT_FALSE(strip.caption.empty()) << "no caption in view";
  ExpectTree(Tree(kFocusable | STATE_SYSTEM_FOCUSED, "可以将欲替换的Img拖入到此窗口内", 0,
                  kFocusable | STATE_SYSTEM_UNAVAILABLE, "鬼剑士(男)", strip),
             seen);
}

TEST(MainWindowFromAScreenReader, TheDisabledGenerateButtonsDefaultActionDoesNothing) {
  const ModalScript script;
  // Refused: an error, never S_OK or S_FALSE, which clients read as done.
  EXPECT_EQ(RunWalker("do " + std::to_string(kGenerateChild)), std::vector<std::string>{"80070005"})
      << "E_ACCESSDENIED";
  EXPECT_TRUE(WaitUntil(QueueEmptied));
  EXPECT_FALSE(ModalScript::AnyOpen());
  EXPECT_TRUE(script.Seen().empty()) << "a box or dialog came up: " << script.Seen().front();
}

TEST(MainWindowFromAScreenReader, TheBrowseButtonsDefaultActionOpensTheDialogAndTheCostumeIsReadAfter) {
  const ScratchFolder folder;
  std::string costume(std::string("Neople Img File\0", 16) + std::string(64, '\0'));
  const std::string path = folder.Write("costume.img", app::ByteBuffer(costume.begin(), costume.end()));
  ModalScript script({path});
  EXPECT_EQ(RunWalker("do " + std::to_string(kBrowseChild)), std::vector<std::string>{"0"}) << "S_OK";
  // The click runs after the walker's call returned: the dialog comes up
  // and is answered with the costume.
  ASSERT_TRUE(WaitUntil([&] { return !script.Seen().empty() && !ModalScript::AnyOpen(); }, 20000));
  ASSERT_EQ(script.Seen().size(), 1u);
  EXPECT_EQ(script.Seen()[0].kind, "dialog");
  ASSERT_EQ(Program().PathEdit().Text(), path);

  // The path box now holds the costume and has the keyboard focus; the
  // generate button can be used.
  const auto [seen, strip] = WalkWhileStripRests();
  ExpectTree(Tree(kFocusable, path, STATE_SYSTEM_FOCUSED, kFocusable, "鬼剑士(男)", strip), seen);
}

std::vector<std::string>& Opened() {
  static std::vector<std::string> opened;
  return opened;
}
HINSTANCE WINAPI RecordOpen(HWND, LPCSTR, LPCSTR file, LPCSTR, LPCSTR, INT) {
  Opened().emplace_back(file != nullptr ? file : "");
  return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(33));
}

TEST(MainWindowFromAScreenReader, TheLinkStripAndItsCaptionInViewOpenItsLinkOthersAreRefused) {
  const ImportHook hook("shell32.dll", "ShellExecuteA", reinterpret_cast<void*>(&RecordOpen));
  ASSERT_TRUE(hook.Installed());
  // The captions are the strip's children, in the order of its windows;
  // asked while the strip rests on one caption (asked again if it moved on).
  const HWND viewport = FormControl(app::main_form::TickerViewport).Handle();
  for (int attempt = 0; attempt < 10; ++attempt) {
    Opened().clear();
    // Which caption is in view and which is not is read the moment the
    // walker starts to act, and the actions are asked of those.
    form::Control* shown = nullptr;
    const std::string strip = std::to_string(kLinkStripChild);
    const std::vector<std::string> answers = RunWalker("do " + strip, [&] {
      shown = Program().CaptionInView();
      int place = 0;
      int inView = 0;
      int outOfView = 0;
      for (HWND child = GetWindow(viewport, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        if (!IsWindowVisible(child)) continue;
        ++place;
        (shown != nullptr && child == shown->Handle() ? inView : outOfView) = place;
      }
      return strip + " " + strip + "." + std::to_string(inView) + " " + strip + "." + std::to_string(outOfView);
    });
    FlushMessages();
    ASSERT_NE(shown, nullptr);
    if (Program().CaptionInView() != shown) continue;
    EXPECT_EQ(answers, (std::vector<std::string>{"0", "0", "80070005"}));
    const std::string link = app::TickerLinkOf(*shown);
    EXPECT_EQ(Opened(), (std::vector<std::string>{link, link}));
    return;
  }
  FAIL() << "the strip never rested through a walk";
}

}  // namespace
}  // namespace tvtest
