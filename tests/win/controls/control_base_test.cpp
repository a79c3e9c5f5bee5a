// The control base: registration and ids, geometry and visibility, z-order,
// the event table, tooltips, destruction, and the paint protocol (which
// neighbours repaint, clipping, presentation and fades).
#include <algorithm>
#include <memory>
#include <utility>

#include "control_fixture.h"
#include "toolkit/controls/ex_button.h"
#include "toolkit/controls/ex_caption_button.h"
#include "toolkit/controls/ex_edit.h"
#include "toolkit/controls/ex_link_label.h"
#include "toolkit/controls/ex_picture_box.h"
#include "toolkit/window/frame_composition.h"
#include "win/support/gif_writer.h"
#include "win/support/screen.h"

#include <commctrl.h>  // after windows.h

namespace tvtest {
namespace {

using tk::RectF;

// Fixture for the control tests. Open skins a 300 by 200 window, and later pixel and clipping
// checks rely on those sizes. By default it has no caption buttons and no control fades, so
// controls present without running fade timers unless a test turns fades on.
class ControlBase : public SkinnedWindowTest {
 protected:
  // An opaque window without caption parts, first frame shown.
  HWND Open(tk::Ex_Window& window, tk::WindowOptions options = {.keyColour = 0x336699, .captionButtons = 0,
                                                                 .controlFades = 0, .fixedSize = 1}) {
    HWND handle = Skin(window, 300, 200, options);
    // The window's own setup is logged while it is taken over, so the log is cleared to make each
    // test's Matches see only its own actions.
    Log().Clear();
    return handle;
  }
};

// Ids go 1, 2, 3. Removing b frees id 2 and moves c from position 3 to 2, while c keeps id 3. Then
// d takes the free id 2 but is appended at position 3.
TEST_F(ControlBase, IdsAreTheSmallestFreeAndPositionsShiftOnRemoval) {
  tk::Ex_Window window;
  HWND handle = Open(window);
  ProbeControl a("a"), b("b"), c("c"), d("d");
  EXPECT_EQ(a.Create(handle, RectF(10, 10, 20, 20)), 1);
  EXPECT_EQ(b.Create(handle, RectF(40, 10, 20, 20)), 2);
  EXPECT_EQ(c.Create(handle, RectF(70, 10, 20, 20)), 3);
  EXPECT_EQ(c.Ref().Position(), 3);
  EXPECT_EQ(c.GetWindowIndex(), window.WindowIndex());

  // Remove returns 1, and afterwards the control reports that it is not created, with id 0 and
  // window index 0.
  EXPECT_EQ(b.Remove(), 1);
  EXPECT_EQ(b.IsCreated(), 0);
  EXPECT_EQ(b.GetId(), 0);
  EXPECT_EQ(b.GetWindowIndex(), 0);
  EXPECT_EQ(c.Ref().Position(), 2) << "positions shift";
  EXPECT_EQ(c.GetId(), 3) << "ids stay";
  // Ids 1 and 3 are still taken, so the smallest free one is 2.
  EXPECT_EQ(d.Create(handle, RectF(100, 10, 20, 20)), 2) << "the freed id is handed out again";
  EXPECT_EQ(d.Ref().Position(), 3);
  EXPECT_EQ(b.Remove(), 1) << "removing a control that is not created reports success";

  // A handle that is no skinned window leaves the control inert.
  ProbeControl stray("stray");
  // The desktop is not a skinned window, so Create returns 0. Every later setter then returns 0
  // too, because nothing was stored.
  EXPECT_EQ(stray.Create(GetDesktopWindow(), RectF(0, 0, 5, 5)), 0);
  EXPECT_EQ(stray.IsCreated(), 0);
  EXPECT_EQ(stray.Left(7), 0);
  EXPECT_EQ(stray.Visible(1), 0);
  EXPECT_EQ(stray.HasFocus(), 0);
}

TEST_F(ControlBase, GeometryLivesInTheWindowsEntry) {
  tk::Ex_Window window;
  HWND handle = Open(window);
  ProbeControl probe("probe");
  // The rectangle is stored as floats. The integer getters truncate it, but GetRect gives back the
  // stored values, so Top reads 20 while GetRect().Y reads 20.5.
  probe.Create(handle, RectF(10.75f, 20.5f, 30, 40));
  EXPECT_EQ(probe.Left(), 10) << "truncated";
  EXPECT_EQ(probe.Top(), 20);
  EXPECT_EQ(probe.Left(50), 50);
  // A negative width is clamped, so it reads back as 0 both here and in GetRect.
  EXPECT_EQ(probe.Width(-5), 0) << "a negative width is stored as 0";
  EXPECT_EQ(probe.Height(15), 15);
  const RectF r = probe.GetRect();
  EXPECT_EQ(r.X, 50.0f);
  EXPECT_EQ(r.Y, 20.5f);
  EXPECT_EQ(r.Width, 0.0f);
  EXPECT_EQ(r.Height, 15.0f);
  // The entry that Resolve returns already shows the new left, so setters write into the window's
  // entry for the control.
  EXPECT_EQ(probe.Ref().Resolve()->rect.X, 50.0f);
  probe.Remove();
  // After removal the control has no entry to read, and GetRect gives a zero width.
  EXPECT_EQ(probe.GetRect().Width, 0.0f) << "a removed control has no rectangle";
}

TEST_F(ControlBase, MoveRepaintsTheOldPlaceWithoutTheControlThenTheControl) {
  tk::Ex_Window window;
  HWND handle = Open(window);
  ProbeControl under("under"), probe("probe");
  under.Create(handle, RectF(10, 10, 100, 100));
  probe.Create(handle, RectF(20, 20, 30, 30));
  Log().Clear();
  // The probe moves from 20..50 to 200..230, away from under. Under, which the old place
  // overlapped, is logged first and the probe second.
  probe.Move(200, 20);
  EXPECT_TRUE(Log().Matches({
      {"under", "WM_PAINT", 0},  // the old place, without the control
      {"probe", "WM_PAINT", 1},  // then the control at its new place
  }));
  Log().Clear();
  // The nullopt arguments leave top, width and height as they are. A redraw argument of false
  // stores the new left without any paint entry.
  probe.Move(210, std::nullopt, std::nullopt, std::nullopt, false);
  EXPECT_TRUE(Log().Matches({})) << "redraw 0 only stores";
  EXPECT_EQ(probe.Left(), 210);
}

// The rows run in order on the same control, so each row starts from the state the previous row
// left: shown, then hidden, hidden again, then shown.
TEST_F(ControlBase, ShowingAndHidingTable) {
  tk::Ex_Window window;
  HWND handle = Open(window);
  ProbeControl probe("probe");
  probe.Create(handle, RectF(10, 10, 30, 30));
  struct Case {
    const char* name;
    int flag;
    int result;
    std::vector<Expected> sent;
  };
  const Case cases[] = {
      {"showing a shown control notifies and repaints again", 1, 1,
       {{"probe", "MSG_SHOWN", 0}, {"probe", "WM_PAINT", 1}}},
      {"hiding notifies although the control is hidden now", 0, 0, {{"probe", "MSG_HIDDEN", 0}}},
      {"hiding a hidden control sends nothing", 0, 0, {}},
      {"showing a hidden control", 1, 1, {{"probe", "MSG_SHOWN", 0}, {"probe", "WM_PAINT", 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Log().Clear();
    // The setter returns the new visibility, and Visible() with no argument reads it back for
    // comparison with the row's flag.
    EXPECT_EQ(probe.Visible(c.flag), c.result);
    EXPECT_TRUE(Log().Matches(c.sent));
    EXPECT_EQ(probe.Visible(), c.flag);
  }
}

// While suspended, a control neither paints nor receives mouse input, but removing it still
// delivers WM_DESTROY.
TEST_F(ControlBase, SuspendedControlsNeitherPaintNorHearButAreStillDestroyed) {
  tk::Ex_Window window;
  HWND handle = Open(window);
  ProbeControl probe("probe");
  probe.Create(handle, RectF(10, 10, 30, 30));
  probe.SuspendRedraw();
  EXPECT_EQ(probe.AutoRedraw(), 0);
  Log().Clear();
  probe.Redraw();
  // The point (20,20) lies inside the probe's 10..40 square, so an unsuspended probe would have
  // been hit here.
  SendMessageA(handle, WM_MOUSEMOVE, 0, Point(20, 20));
  EXPECT_TRUE(Log().Matches({}));
  probe.Remove();
  EXPECT_TRUE(Log().Matches({{"probe", "WM_DESTROY", 0}}));
  // AutoRedraw can still be toggled and read on the removed control.
  probe.ResumeRedraw();
  EXPECT_EQ(probe.AutoRedraw(), 1);
}

TEST_F(ControlBase, ZOrderToTheBottomKeepsCaptionButtonsFirst) {
  tk::Ex_Window window;
  // Caption button bits 4 and 16 give two caption buttons, as the ASSERT checks. They take
  // positions 1 and 2, so a lands at 3 and b at 4.
  HWND handle = Open(window, {.keyColour = 0x336699, .captionButtons = 4 | 16, .controlFades = 0, .fixedSize = 1});
  ASSERT_EQ(Probe(window).CaptionButtonList().size(), 2u);
  ProbeControl a("a"), b("b");
  a.Create(handle, RectF(10, 50, 20, 20));
  b.Create(handle, RectF(40, 50, 20, 20));
  EXPECT_EQ(b.Ref().Position(), 4);
  Log().Clear();
  // Sending b to the bottom stops after the caption buttons: b goes to position 3 and a shifts to
  // 4, while positions 1 and 2 stay caption buttons.
  b.SetZOrder(false);
  EXPECT_EQ(b.Ref().Position(), 3) << "in front of the first control that is not a caption button";
  EXPECT_EQ(a.Ref().Position(), 4);
  EXPECT_EQ(tk::ControlEntryAt(window.WindowIndex(), 1)->kind, tk::KindCaptionButton);
  EXPECT_EQ(tk::ControlEntryAt(window.WindowIndex(), 2)->kind, tk::KindCaptionButton);
  // Only b repaints after its z-order change.
  EXPECT_TRUE(Log().Matches({{"b", "WM_PAINT", 1}}));
  b.SetZOrder();
  EXPECT_EQ(b.Ref().Position(), 4) << "to the top: painted last, hit first";
}

// Counts FirstHandler calls, so the test can tell which handler a code ended up bound to.
int g_firstHandlerCalls = 0;
void FirstHandler(int, int, WPARAM, LPARAM, int) { ++g_firstHandlerCalls; }
// Packs the arguments into one logged number, index*10000 + position*10 + present. For example,
// window index 1, position 2 and present 1 give 10021.
void SecondHandler(int index, int position, WPARAM, LPARAM, int present) {
  Log().Add("handler", "", index * 10000 + position * 10 + present);
}

TEST_F(ControlBase, BindingACodeTwiceKeepsOnePairWithTheSecondHandler) {
  tk::Ex_Window window;
  HWND handle = Open(window);
  ProbeControl other("other"), probe("probe");
  other.Create(handle, RectF(100, 10, 30, 30));
  probe.Create(handle, RectF(10, 10, 30, 30));
  // MSG_CLICKED is bound twice. The second binding replaces the handler instead of adding a pair,
  // so the table holds two pairs: MSG_CLICKED and WM_LBUTTONUP.
  probe.BindEvent(tk::MSG_CLICKED, FirstHandler);
  probe.BindEvent(WM_LBUTTONUP, FirstHandler);
  probe.BindEvent(tk::MSG_CLICKED, SecondHandler);
  EXPECT_EQ(probe.State().events.size(), 2u);
  // A press and then a release over the probe make a click. The press is sent before the log and
  // counter are cleared, so only the release's effects are checked.
  SendMessageA(handle, WM_LBUTTONDOWN, MK_LBUTTON, Point(20, 20));
  Log().Clear();
  g_firstHandlerCalls = 0;
  SendMessageA(handle, WM_LBUTTONUP, 0, Point(20, 20));
  // FirstHandler now runs only for WM_LBUTTONUP, because MSG_CLICKED was rebound to SecondHandler.
  EXPECT_EQ(g_firstHandlerCalls, 1) << "the release's own handler";
  // After the class handler, with the control's window index and position.
  const long long where = window.WindowIndex() * 10000 + 2 * 10 + 1;
  EXPECT_TRUE(Log().Matches({
      {"probe", "WM_LBUTTONUP", 0},
      {"probe", "MSG_CLICKED", 0},
      {"handler", "", where},
  }));
}

TEST_F(ControlBase, PropertiesStoreOnlyWhenGiven) {
  tk::Ex_Window window;
  HWND handle = Open(window);
  ProbeControl probe("probe");
  probe.Create(handle, RectF(10, 10, 30, 30));
  // Each property getter with no argument reads the stored value, and each setter returns what it
  // stored. The cursor starts at 32512 here.
  EXPECT_EQ(probe.Cursor(), 32512);
  EXPECT_EQ(probe.Cursor(32649), 32649);
  EXPECT_EQ(probe.Cursor(), 32649);
  EXPECT_EQ(probe.Tag("6"), "6");
  EXPECT_EQ(probe.Tag(), "6");
  EXPECT_EQ(probe.Focusable(), 1);
  EXPECT_EQ(probe.Focusable(0), 0);
  // Focusable(0) is written into the window's entry, not only into the control.
  EXPECT_EQ(probe.Ref().Resolve()->focusable, 0);
  Log().Clear();
  EXPECT_EQ(probe.Disabled(1), 1);
  EXPECT_EQ(probe.State().disabled, 1);
  // Setting Disabled repaints the control, unlike the other properties here.
  EXPECT_TRUE(Log().Matches({{"probe", "WM_PAINT", 1}})) << "setting Disabled repaints";
  EXPECT_EQ(probe.TooltipText("提示"), "提示");

  // Registration starts a control afresh.
  ProbeControl later("later");
  // Values set before Create are dropped, because registration resets the tooltip text, cursor and
  // auto-redraw to their defaults.
  later.TooltipText("lost");
  later.Cursor(32649);
  // This overload takes a kind and registration options. Here focusable is passed as 0.
  later.Create(handle, RectF(50, 10, 30, 30), tk::KindLabel, {.focusable = 0});
  EXPECT_EQ(later.TooltipText(), "");
  EXPECT_EQ(later.Cursor(), 32512);
  EXPECT_EQ(later.AutoRedraw(), 1);
}

TEST_F(ControlBase, HasFocusFollowsTheWindowsFocusedControl) {
  tk::Ex_Window window;
  HWND handle = Open(window);
  ProbeControl a("a"), b("b");
  a.Create(handle, RectF(10, 10, 30, 30));
  b.Create(handle, RectF(50, 10, 30, 30));
  EXPECT_EQ(a.HasFocus(), 0);
  // HasFocus compares the control with the window's single focused control, so focusing b takes
  // the focus away from a.
  window.FocusControl(a.GetId());
  EXPECT_EQ(a.HasFocus(), 1);
  EXPECT_EQ(b.HasFocus(), 0);
  window.FocusControl(b.GetId());
  EXPECT_EQ(a.HasFocus(), 0);
  EXPECT_EQ(b.HasFocus(), 1);
}

// The tooltip control's tools, read back from it.
struct Tool {
  // The tool's uId, which the test compares with the owning control's id.
  UINT_PTR id;
  RECT rect;
  std::string text;
  UINT flags;
};
// Reads back every tool of a tooltip control with TTM_GETTOOLCOUNT and TTM_ENUMTOOLSA. The text is
// copied into a 256-byte buffer for each tool, and a tool whose enumeration fails is skipped.
std::vector<Tool> ToolsOf(HWND tooltip) {
  std::vector<Tool> tools;
  const int count = static_cast<int>(SendMessageA(tooltip, TTM_GETTOOLCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    char text[256] = {};
    TOOLINFOA info{};
    info.cbSize = TTTOOLINFOA_V2_SIZE;
    // TTM_ENUMTOOLSA writes the tool text into the buffer that lpszText points to, so the buffer
    // must be set before the call.
    info.lpszText = text;
    if (SendMessageA(tooltip, TTM_ENUMTOOLSA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&info))) {
      tools.push_back({info.uId, info.rect, text, info.uFlags});
    }
  }
  return tools;
}

// A tool is added only when the mouse enters a control that has tooltip text, not when the text is
// set.
TEST_F(ControlBase, EnteringAControlWithATooltipAddsItsToolToTheWindowsTooltipControl) {
  tk::Ex_Window window;
  HWND handle = Open(window);
  ProbeControl plain("plain"), tipped("tipped");
  plain.Create(handle, RectF(10, 10, 30, 30));
  tipped.Create(handle, RectF(60, 20, 40, 30));
  tipped.TooltipText("打开文件");
  HWND tooltip = window.TooltipWindow();
  ASSERT_TRUE(IsWindow(tooltip));

  // (20,20) is inside plain, which has no text, so no tool is added.
  SendMessageA(handle, WM_MOUSEMOVE, 0, Point(20, 20));
  EXPECT_TRUE(ToolsOf(tooltip).empty()) << "a control without a tooltip text adds no tool";
  // (70,30) lies inside tipped's 60..100 by 20..50 rectangle.
  SendMessageA(handle, WM_MOUSEMOVE, 0, Point(70, 30));
  std::vector<Tool> tools = ToolsOf(tooltip);
  ASSERT_EQ(tools.size(), 1u);
  EXPECT_EQ(tools[0].id, static_cast<UINT_PTR>(tipped.GetId()));
  // The tool rectangle is the control's rectangle: x 60, width 40 gives right 100, and y 20,
  // height 30 gives bottom 50.
  EXPECT_EQ(tools[0].rect.left, 60);
  EXPECT_EQ(tools[0].rect.top, 20);
  EXPECT_EQ(tools[0].rect.right, 100);
  EXPECT_EQ(tools[0].rect.bottom, 50);
  EXPECT_EQ(tools[0].text, "打开文件");
  EXPECT_TRUE(tools[0].flags & TTF_SUBCLASS);
  // The tooltip control is set up with a 500 ms initial delay, a maximum tip width of 1024, and
  // the topmost style.
  EXPECT_EQ(SendMessageA(tooltip, TTM_GETDELAYTIME, TTDT_INITIAL, 0), 500);
  EXPECT_EQ(SendMessageA(tooltip, TTM_GETMAXTIPWIDTH, 0, 0), 1024);
  EXPECT_TRUE(GetWindowLongPtrA(tooltip, GWL_EXSTYLE) & WS_EX_TOPMOST);

  // A new text and a new place on the next entry; still one tool.
  tipped.TooltipText("另存为");
  // Neither the new text nor the move reaches the tool yet. The mouse leaves to plain at (20,20)
  // and re-enters at (160,130), inside 150..190 by 120..150.
  tipped.Move(150, 120);
  SendMessageA(handle, WM_MOUSEMOVE, 0, Point(20, 20));
  SendMessageA(handle, WM_MOUSEMOVE, 0, Point(160, 130));
  tools = ToolsOf(tooltip);
  ASSERT_EQ(tools.size(), 1u);
  EXPECT_EQ(tools[0].text, "另存为");
  EXPECT_EQ(tools[0].rect.left, 150);
  // The bottom comes from the moved rectangle: 120 + 30 = 150. There is still only one tool for
  // the control's id.
  EXPECT_EQ(tools[0].rect.bottom, 150);

  // Applied at once when asked to; removal takes the tool away.
  tipped.TooltipText("立即", true);
  EXPECT_EQ(ToolsOf(tooltip).at(0).text, "立即");
  // Removing the control also removes its tool.
  tipped.Remove();
  EXPECT_TRUE(ToolsOf(tooltip).empty());
}

// The probe's destructor at the end of the inner scope acts like Remove. The bound handler sees
// WM_DESTROY, under repaints the area the probe covered, and only under is left in the entry.
TEST_F(ControlBase, ADestroyedControlLeavesItsWindowAsRemoveDoes) {
  tk::Ex_Window window;
  HWND handle = Open(window);
  ProbeControl under("under");
  under.Create(handle, RectF(10, 10, 100, 100));
  {
    ProbeControl probe("probe");
    probe.Create(handle, RectF(20, 20, 30, 30));
    probe.BindEvent(WM_DESTROY, SecondHandler);
    Log().Clear();
  }
  EXPECT_TRUE(Log().Matches({
      {"probe", "WM_DESTROY", 0},
      {"handler", ""},
      {"under", "WM_PAINT", 0},  // the area it covered
  }));
  EXPECT_EQ(EntryOf(window).controls.size(), 1u);

  // A kind that forgets to remove itself first still leaves with WM_DESTROY
  // (to the base's own handler and the bound one).
  struct Forgetful : tk::Ex_Control {};
  {
    // Forgetful derives straight from the base and never removes itself. Its destruction still
    // sends WM_DESTROY to the bound handler and repaints under, and nothing is logged under its
    // name.
    Forgetful forgetful;
    forgetful.RegisterControl(handle, RectF(20, 20, 30, 30), tk::KindLabel);
    forgetful.BindEvent(WM_DESTROY, SecondHandler);
    Log().Clear();
  }
  EXPECT_TRUE(Log().Matches({{"handler", ""}, {"under", "WM_PAINT", 0}}));
  EXPECT_EQ(EntryOf(window).controls.size(), 1u);
}

// What a WM_DESTROY handler does once: destroy the control's window, or
// remove the control it was bound to.
HWND g_windowToDestroy = nullptr;
// Makes ActOnDestroy remove its own control, as an alternative to destroying the window.
bool g_removeSelf = false;
// Each flag is cleared with std::exchange before it is acted on. The destruction this starts can
// deliver WM_DESTROY again, and a second delivery must then do nothing.
void ActOnDestroy(int index, int position, WPARAM, LPARAM, int) {
  Log().Add("bound", "WM_DESTROY", 0);
  if (HWND window = std::exchange(g_windowToDestroy, nullptr)) DestroyWindow(window);
  // The handler gets a window index and a position but no id, so it reads the id from the entry at
  // that place before removing.
  if (std::exchange(g_removeSelf, false)) tk::RemoveControl(index, tk::ControlEntryAt(index, position)->id);
}

// Both teardown orders re-enter each other, and both must end with each control destroyed once and
// the window detached. The two cases expect the same log.
TEST_F(ControlBase, AControlIsDestroyedOnceWhenItsDestroyHandlerEndsItsWindowOrRemovesItself) {
  struct Case {
    const char* name;
    bool removeFirst;        // the control is removed, else its window is destroyed
    bool handlerRemovesSelf;  // else the handler destroys the window
    std::vector<Expected> sent;
  };
  const Case cases[] = {
      {"removed, its handler destroys the window", true, false,
       {{"probe", "WM_DESTROY", 0}, {"bound", "WM_DESTROY", 0}, {"other", "WM_DESTROY", 0}}},
      {"its window destroyed, its handler removes it", false, true,
       {{"probe", "WM_DESTROY", 0}, {"bound", "WM_DESTROY", 0}, {"other", "WM_DESTROY", 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tk::Ex_Window window;
    HWND handle = Open(window);
    ProbeControl other("other"), probe("probe");
    other.Create(handle, RectF(100, 10, 30, 30));
    probe.Create(handle, RectF(10, 10, 30, 30));  // last: the window takes it out first
    probe.BindEvent(WM_DESTROY, ActOnDestroy);
    // The handler destroys the window only in the case where the control is removed first.
    g_windowToDestroy = c.handlerRemovesSelf ? nullptr : handle;
    g_removeSelf = c.handlerRemovesSelf;
    Log().Clear();

    if (c.removeFirst) {
      EXPECT_EQ(probe.Remove(), 1);
    } else {
      DestroyWindow(handle);
    }
    EXPECT_TRUE(Log().Matches(c.sent));
    // In both cases the window is gone, detached from its Ex_Window, and both controls are
    // unregistered.
    EXPECT_FALSE(IsWindow(handle));
    EXPECT_FALSE(window.IsAttached());
    EXPECT_FALSE(probe.IsRegistered());
    EXPECT_FALSE(other.IsRegistered());
    // Remove on a control that is no longer registered still reports success.
    EXPECT_EQ(probe.Remove(), 1) << "nothing left to remove";
    // Reset in case the handler never consumed its flag, so the next case starts clean.
    g_windowToDestroy = nullptr;
    g_removeSelf = false;
  }
}

// KillTimer calls of the code under test, as (window, id).
std::vector<std::pair<HWND, UINT_PTR>> g_killed;
// Lets RecordKillTimer reach the hooked original function.
ImportHook* g_killTimer = nullptr;
// Records each call and then forwards it to the real KillTimer, so the timer does stop.
BOOL WINAPI RecordKillTimer(HWND window, UINT_PTR id) {
  g_killed.emplace_back(window, id);
  return g_killTimer->Original<decltype(&RecordKillTimer)>()(window, id);
}

// Each kind that runs a timer, created so that it runs: a button, link
// label and caption button fade in (fades are on), a focused edit box
// blinks, an animated picture plays.
std::unique_ptr<tk::Ex_Control> StartTicking(HWND handle, int kind) {
  // Each case leaves the control with a running timer. The edit box is clicked at (30,30), inside
  // its 20..120 by 20..44 rectangle, so that it takes focus and its caret blinks.
  switch (kind) {
    case tk::KindPushButton: {
      auto button = std::make_unique<tk::Ex_Button>();
      button->Create(handle, "确定", 20, 20, 80, 24);
      return button;
    }
    case tk::KindLinkLabel: {
      auto link = std::make_unique<tk::Ex_LinkLabel>();
      link->Create(handle, "link", 20, 20, 80, 20, "http://example.com/");
      return link;
    }
    case tk::KindCaptionButton: {
      auto button = std::make_unique<tk::Ex_CaptionButton>();
      button->Create(handle, 20, 20, 39, 19, tk::CaptionCloseBit);
      return button;
    }
    case tk::KindEdit: {
      auto edit = std::make_unique<tk::Ex_Edit>();
      edit->Create(handle, "abc", 20, 20, 100, 24);
      SendMessageA(handle, WM_LBUTTONDOWN, MK_LBUTTON, Point(30, 30));
      SendMessageA(handle, WM_LBUTTONUP, 0, Point(30, 30));
      return edit;
    }
    default: {
      // Static, so the GIF bytes are built once and shared by every picture box made here.
      static const std::vector<unsigned char> gif = MakeGif(
          8, 8, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF},
          {SolidGifFrame(8, 8, 0, 10), SolidGifFrame(8, 8, 1, 10), SolidGifFrame(8, 8, 2, 10)});
      auto picture = std::make_unique<tk::Ex_PictureBox>();
      // The animate option makes the picture play, which runs its timer.
      picture->CreateFromBytes(handle, 20, 20, 32, 32, gif, {.animate = 1});
      return picture;
    }
  }
}

TEST_F(ControlBase, AHiddenOrSuspendedControlStopsItsTimerAtTheNextTickAndItsNextPaintStartsItAgain) {
  const std::pair<const char*, int> kinds[] = {{"button", tk::KindPushButton},
                                               {"link label", tk::KindLinkLabel},
                                               {"caption button", tk::KindCaptionButton},
                                               {"edit box", tk::KindEdit},
                                               {"picture box", tk::KindPictureBox}};
  // Hooks KillTimer in user32 so the test can see which timers the code kills.
  ImportHook hook("user32.dll", "KillTimer", reinterpret_cast<void*>(&RecordKillTimer));
  ASSERT_TRUE(hook.Installed());
  g_killTimer = &hook;
  for (const auto& [name, kind] : kinds) {
    for (const bool hidden : {true, false}) {
      SCOPED_TRACE(std::string(name) + (hidden ? ", hidden" : ", suspended"));
      tk::Ex_Window window;
      // Fades are on here, so the button, link label and caption button start fading in and run a
      // timer.
      HWND handle = Open(window, {.keyColour = 0x336699, .captionButtons = 0, .controlFades = 1, .fixedSize = 1});
      std::unique_ptr<tk::Ex_Control> control = StartTicking(handle, kind);
      const UINT_PTR id = TimerOf(*control);
      ASSERT_NE(id, 0u) << "its timer runs";
      if (hidden) {
        control->Visible(0);
      } else {
        control->SuspendRedraw();
      }
      // Hiding or suspending does not stop the timer at once. It stays registered until its next
      // tick.
      ASSERT_EQ(TimerOf(*control), id) << "still running until it ticks";
      g_killed.clear();
      // The tick is delivered by hand. On it, a hidden or suspended control stops its timer.
      SendMessageA(handle, WM_TIMER, id, 0);
      EXPECT_EQ(TimerOf(*control), 0u) << "the window no longer keeps it";
      // The killed timer must match both the window handle and the timer id.
      const bool killed = std::find(g_killed.begin(), g_killed.end(), std::make_pair(handle, id)) != g_killed.end();
      EXPECT_TRUE(killed) << "KillTimer for the window's timer " << id;

      if (hidden) {
        control->Visible(1);
      } else {
        control->ResumeRedraw();
        control->Redraw();
      }
      EXPECT_NE(TimerOf(*control), 0u) << "its next paint starts it again";
    }
  }
  // Cleared before the hook goes out of scope at the end of the test.
  g_killTimer = nullptr;
}

// ---- Paint protocol -----------------------------------------------------

constexpr std::uint32_t kKeyPixel = Premultiply(0xFE996633);  // key colour 0x336699 at "255"
// Both colours have alpha 0x80, so overlapping layers blend visibly, and a doubled layer can be
// told from a single one.
constexpr tk::ARGB kRed = 0x80FF0000;
constexpr tk::ARGB kBlue = 0x800000FF;

TEST_F(ControlBase, APaintRepaintsTheControlsBeneathAndAboveClippedToItsRectangle) {
  tk::Ex_Window window;
  HWND handle = Open(window);
  ProbeControl under("under", kRed), probe("probe", kBlue), over("over", kRed), apart("apart", kRed);
  // The layout is under 10..110 by 10..70, probe 60..160 by 30..90, and over 140..200 by 80..140.
  // Apart, at 220..260, touches none of them and is not repainted.
  under.Create(handle, RectF(10, 10, 100, 60));
  probe.Create(handle, RectF(60, 30, 100, 60));
  over.Create(handle, RectF(140, 80, 60, 60));
  apart.Create(handle, RectF(220, 10, 40, 40));
  Log().Clear();

  probe.Redraw();
  EXPECT_TRUE(Log().Matches({
      {"probe", "WM_PAINT", 1},
      {"under", "WM_PAINT", 0},  // beneath: into the back buffer first
      {"over", "WM_PAINT", 0},   // above: stays on top
  }));
  const SurfaceReader back = BackBuffer(window);
  const std::uint32_t underOnKey = Over(kRed, kKeyPixel);
  // (80,50) is inside both under and probe.
  EXPECT_TRUE(PixelAt(back, 80, 50, Over(kBlue, underOnKey), 1)) << "blue over red over the background";
  // (150,50) is past under's right edge at 110 but still inside probe.
  EXPECT_TRUE(PixelAt(back, 150, 50, Over(kBlue, kKeyPixel), 1)) << "blue alone where nothing is beneath";
  // (150,85) is inside both probe and over, and over's red lies on top.
  EXPECT_TRUE(PixelAt(back, 150, 85, Over(kRed, Over(kBlue, kKeyPixel)), 1)) << "the control above on top";
  // Outside the rectangle the neighbours were not drawn a second time.
  EXPECT_TRUE(PixelAt(back, 30, 20, underOnKey, 1));
  // (170,120) is in over but outside probe's rectangle, so it holds a single red layer over the
  // background.
  EXPECT_TRUE(PixelAt(back, 170, 120, Over(kRed, kKeyPixel), 1));
  EXPECT_TRUE(tvtest::HasNoClip(EntryOf(window).backBuffer.Graphics())) << "the clip is removed at the end";
}

// The old place of a removed or moved control is composed again, and only
// it: the control beneath, reaching out of it, is already drawn outside,
// where its translucent face drawn twice would darken.
// A control beneath whose paint closes the window: the painting control
// stops there. The window that moved to the closed one's index keeps its
// picture.
HWND g_closeOnPaint = nullptr;
// Closes the marked window once, on the first paint of the control this handler is bound to.
void CloseMarkedOnPaint(int, int, WPARAM, LPARAM, int) {
  if (HWND window = std::exchange(g_closeOnPaint, nullptr)) DestroyWindow(window);
}

// Two windows are open. Closing the first moves the second to the first's index, so the probe's
// paint must stop instead of drawing into whatever window now holds that index.
TEST_F(ControlBase, APaintWhoseNeighbourClosesTheWindowDrawsIntoNoOtherWindow) {
  tk::Ex_Window first, second;
  HWND firstHandle = Open(first);
  Open(second);
  const int firstIndex = first.WindowIndex();
  ProbeControl closer("closer"), beneath("beneath"), probe("probe", kRed);
  closer.Create(firstHandle, RectF(10, 10, 100, 60));
  beneath.Create(firstHandle, RectF(20, 20, 100, 60));
  probe.Create(firstHandle, RectF(60, 30, 100, 60));
  closer.BindEvent(WM_PAINT, CloseMarkedOnPaint);
  // The second window's pixel at (80,50), before the probe's paint.
  const std::uint32_t before = BackBuffer(second).Pixel(80, 50);
  g_closeOnPaint = firstHandle;

  probe.Redraw();
  ASSERT_FALSE(IsWindow(firstHandle));
  ASSERT_EQ(second.WindowIndex(), firstIndex);
  EXPECT_EQ(BackBuffer(second).Pixel(80, 50), before) << "the probe's red reached the second window";
}

// Under covers 10..110 and the probe 60..160. The three pixels test outside the old place, the
// overlap, and the old place alone.
TEST_F(ControlBase, TheOldPlaceIsRepaintedWithinItsRectangleOnly) {
  for (const bool remove : {true, false}) {
    SCOPED_TRACE(remove ? "removed" : "moved");
    tk::Ex_Window window;
    HWND handle = Open(window);
    ProbeControl under("under", kRed), probe("probe", kBlue);
    under.Create(handle, RectF(10, 10, 100, 100));
    probe.Create(handle, RectF(60, 60, 100, 100));
    if (remove) {
      probe.Remove();
    } else {
      // The new place, 190..290, does not overlap the old one, so the old place is composed on its
      // own.
      probe.Move(190, 60);
    }
    const SurfaceReader back = BackBuffer(window);
    const std::uint32_t underOnKey = Over(kRed, kKeyPixel);
    EXPECT_TRUE(PixelAt(back, 30, 30, underOnKey, 1)) << "outside the old place";
    EXPECT_TRUE(PixelAt(back, 80, 80, underOnKey, 1)) << "inside it, beneath the control that left";
    EXPECT_TRUE(PixelAt(back, 130, 130, kKeyPixel, 1)) << "inside it, nothing beneath";
    EXPECT_TRUE(tvtest::HasNoClip(EntryOf(window).backBuffer.Graphics()));
  }
}

// On a layered window a control near the edge has the margin cleared after
// it paints; the area being composed must keep its clip for the controls
// painted after it.
TEST_F(ControlBase, TheEdgeRepairOfALayeredWindowKeepsTheAreasClip) {
  tk::Ex_Window window;
  HWND handle = Open(window, {.keyColour = 0x336699, .captionButtons = 0, .opacity = 255, .controlFades = 0,
                              .fixedSize = 1});
  ProbeControl edge("edge", kRed), under("under", kRed), probe("probe", kBlue);
  edge.Create(handle, RectF(6, 70, 30, 40));  // within reach of the frame
  // The probe, 10..70 by 60..120, overlaps both edge (6..36 by 70..110) and under (30..150 by
  // 50..130). Its removal composes an area that both controls reach into.
  under.Create(handle, RectF(30, 50, 120, 80));
  probe.Create(handle, RectF(10, 60, 60, 60));
  probe.Remove();
  const SurfaceReader back = BackBuffer(window);
  const std::uint32_t redOnKey = Over(kRed, kKeyPixel);
  EXPECT_TRUE(PixelAt(back, 120, 100, redOnKey, 1)) << "outside the area, drawn once";
  EXPECT_TRUE(PixelAt(back, 50, 100, redOnKey, 1)) << "inside the area, beneath the control that left";
  // (32,90) lies in both edge and under, so it holds two red layers.
  EXPECT_TRUE(PixelAt(back, 32, 90, Over(kRed, redOnKey), 1)) << "where both lie, inside the area";
  EXPECT_TRUE(tvtest::HasNoClip(EntryOf(window).backBuffer.Graphics()));
}

TEST_F(ControlBase, PresentsOnceOrStartsTheFadeAndTheStepsBringTheLookIn) {
  tk::Ex_Window window;
  HWND handle = Open(window, {.keyColour = 0x336699, .captionButtons = 0, .opacity = 255, .controlFades = 1,
                              .fixedSize = 1});
  ProbeControl probe("probe", kBlue);
  probe.record = false;
  probe.Create(handle, RectF(20, 20, 60, 40));
  // Finishes the fade started at Create before the blend recorder is installed, so only the
  // table's blends are counted.
  RunFade(handle, probe);
  BlendRecorder blends;
  ASSERT_TRUE(blends.Installed());

  struct Case {
    const char* name;
    int fadeAlpha;
    bool noFade;
    std::vector<int> alphas;  // every blend, the steps included
  };
  // The steps add 51 at a time. From 0 they go 51, 102, 153, 204, 255. From 153 a first 255 blend
  // is followed by 204 and 255, and from 204 by a single 255.
  const Case cases[] = {
      {"no fade: presented at once", 0, true, {255}},
      {"fade from 153: the old look ends, then two steps", 153, false, {255, 204, 255}},
      {"fade from 204", 204, false, {255, 255}},
      {"fade alpha 1 is presented at once", 1, false, {255, 255}},
      {"fade alpha 0 fades in from 51", 0, false, {51, 102, 153, 204, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    probe.fadeAlpha = c.fadeAlpha;
    probe.noFade = c.noFade;
    BlendRecorder::Blends().clear();
    probe.Redraw();
    RunFade(handle, probe);
    EXPECT_EQ(BlendRecorder::Alphas(), c.alphas);
    // No fade timer may be left after the fade finishes.
    EXPECT_EQ(TimerOf(probe), 0u) << "the last tick stops the timer";
    for (const auto& blend : BlendRecorder::Blends()) {
      // Every blend targets the control's rectangle: x 20, and y 20 plus height 40 gives bottom
      // 60.
      EXPECT_EQ(blend.target.left, 20);
      EXPECT_EQ(blend.target.bottom, 60);
    }
  }
  // What the layered window shows is the back buffer.
  EXPECT_TRUE(PixelAt(Presented(window), 30, 30, BackBuffer(window).Pixel(30, 30)));
  EXPECT_TRUE(PixelAt(Presented(window), 30, 30, Over(kBlue, Premultiply(0xFE996633)), 1));
}

TEST_F(ControlBase, PresentingOnlyThePartInsideTheWindow) {
  tk::Ex_Window window;
  HWND handle = Open(window, {.keyColour = 0x336699, .captionButtons = 0, .opacity = 255, .controlFades = 0,
                              .fixedSize = 1});
  ProbeControl probe("probe", 0xFF00FF00);
  probe.record = false;
  BlendRecorder blends;
  // The rectangle is 60 by 80 at (-20,150). Its present is clipped to the 300 by 200 window: left
  // becomes 0, right -20 + 60 = 40, and bottom 230 becomes 200.
  probe.Create(handle, RectF(-20, 150, 60, 80));  // past the left and bottom edges
  // Create presents once, and that blend is the one checked.
  ASSERT_EQ(BlendRecorder::Blends().size(), 1u);
  const RECT target = BlendRecorder::Blends()[0].target;
  EXPECT_EQ(target.left, 0);
  EXPECT_EQ(target.top, 150);
  EXPECT_EQ(target.right, 40);
  EXPECT_EQ(target.bottom, 200);
  EXPECT_TRUE(PixelAt(Presented(window), 10, 160, Premultiply(0xFF00FF00), 1));
}

TEST_F(ControlBase, ControlsMadeWhileTheFirstFrameFadesInComeInWithIt) {
  tk::Ex_Window window;
  // Made directly rather than with Open, so the window's first-frame fade is still running when
  // the control is created.
  HWND handle = MakeTopLevel(300, 200);
  handles_.push_back(handle);
  window.Create(handle, {.keyColour = 0x336699, .captionButtons = 0, .opacity = 255});
  ASSERT_EQ(window.Redrawing(), 1) << "the first frame is fading in";
  // One fade-in tick is delivered before the control is made. The window's remaining steps are
  // then 102 through 255.
  SendMessageA(handle, WM_TIMER, tk::FadeInTimerId, 0);
  ProbeControl probe("probe", kBlue);
  BlendRecorder blends;
  probe.Create(handle, RectF(20, 20, 60, 40));
  // The control is drawn into the fading back buffer and reaches the screen through the window's
  // own fade steps.
  EXPECT_TRUE(BlendRecorder::Blends().empty()) << "the control presents nothing of its own";
  EXPECT_TRUE(PixelAt(BackBuffer(window), 30, 30, Over(kBlue, kKeyPixel), 1)) << "it is in the fading frame";
  FinishFadeIn(handle, window);
  EXPECT_EQ(BlendRecorder::Alphas(), (std::vector<int>{102, 153, 204, 255})) << "the window's own steps";
  EXPECT_TRUE(PixelAt(Presented(window), 30, 30, Over(kBlue, kKeyPixel), 1));
}

ProbeControl* g_overlayProbe = nullptr;
// Overlay callback that asks the probe to redraw while the window is composing.
void RepaintProbe(HWND, tk::GpGraphics*, HDC, int, int) {
  if (g_overlayProbe != nullptr) g_overlayProbe->Redraw();
}

TEST_F(ControlBase, AControlAskedToPaintWhileTheWindowComposesLeavesItToTheWindow) {
  tk::Ex_Window window;
  HWND handle = Open(window);
  ProbeControl probe("probe", kBlue);
  probe.Create(handle, RectF(20, 20, 60, 40));
  g_overlayProbe = &probe;
  window.SetOnPaintOverlay(RepaintProbe);
  Log().Clear();
  window.Redraw();
  g_overlayProbe = nullptr;
  // Two paint entries are logged for the probe. The pixel check shows that only one layer of blue
  // reached the back buffer.
  EXPECT_TRUE(Log().Matches({{"probe", "WM_PAINT", 1}, {"probe", "WM_PAINT", 0}}));
  EXPECT_TRUE(PixelAt(BackBuffer(window), 30, 30, Over(kBlue, kKeyPixel), 1)) << "drawn once, not twice";
}

TEST_F(ControlBase, KeyboardFocusGetsTheDottedFrameAndMouseFocusDoesNot) {
  tk::Ex_Window window;
  HWND handle = Open(window);
  ProbeControl probe("probe", 0xFF00FF00);
  probe.Create(handle, RectF(20, 20, 60, 40));
  const SurfaceReader back = BackBuffer(window);
  // Mouse focus: no frame.
  SendMessageA(handle, WM_LBUTTONDOWN, MK_LBUTTON, Point(30, 30));
  SendMessageA(handle, WM_LBUTTONUP, 0, Point(30, 30));
  probe.Redraw();
  // After a mouse click the left edge at (20,30) shows plain green, with no focus frame.
  EXPECT_TRUE(PixelAt(back, 20, 30, Premultiply(0xFF00FF00), 1));
  // Keyboard focus (Tab): a dashed frame of black alpha 90 on the edge.
  SendMessageA(handle, WM_KEYUP, VK_TAB, 0);
  ASSERT_EQ(window.FocusCue(), 1);
  ASSERT_EQ(probe.HasFocus(), 1);
  int framed = 0;
  const std::uint32_t dash = Over(0x5A000000, Premultiply(0xFF00FF00));
  // Counts left-edge pixels, y 20 to 59, within 3 of the dash colour. More than 8 means dashes are
  // drawn, and fewer than all 40 means there are gaps.
  for (int y = 20; y < 60; ++y) framed += ChannelDistance(back.Pixel(20, y), dash) <= 3 ? 1 : 0;
  EXPECT_GT(framed, 8) << "dashes down the left edge";
  EXPECT_LT(framed, 40) << "with gaps between them";
}

// A control reaching over the window's edge paints over the frame rings;
// the rings are drawn again over it, on the screen as the whole frame draws
// them.
TEST_F(ControlBase, AControlAtTheEdgeRepaintsUnderTheFrameRings) {
  tk::Ex_Window window;
  // A corner radius of 0 makes the frame run straight at the probed rows.
  HWND handle = Open(window, {.keyColour = 0x336699, .captionButtons = 0, .cornerRadius = 0, .controlFades = 0,
                              .fixedSize = 1});
  ParkCursor();
  ShowWindow(handle, SW_SHOWNOACTIVATE);
  UpdateWindow(handle);
  // The window is shown, painted and its messages flushed, so the screenshots capture the real
  // frame on screen.
  FlushMessages();
  constexpr tk::ARGB kOpaqueBlue = 0xFF0000FF;
  ProbeControl edge("edge", kOpaqueBlue);
  edge.record = false;
  // Placed at x 0, the opaque blue control reaches under both frame rings.
  edge.Create(handle, RectF(0, 60, 40, 40));
  struct Probe {
    const char* name;
    int x, y;
    std::uint32_t rgb;
  };
  // Outer ring black at alpha 110 on the inner rectangle's edge, inner ring
  // white at alpha 70 one pixel in; the square frame runs straight here.
  const Probe probes[] = {
      {"outer ring", 5, 80, Over(0x6E000000, kOpaqueBlue) & 0xFFFFFF},
      {"inner ring", 6, 80, Over(0x46FFFFFF, kOpaqueBlue) & 0xFFFFFF},
      {"the control inside the rings", 20, 80, 0x0000FF},
  };
  window.Redraw();
  const ScreenShot composed = ScreenShot::Of(handle);
  // The control's own repaint must give the same pixels as the whole-window redraw before it,
  // rings included.
  edge.Redraw();
  const ScreenShot repainted = ScreenShot::Of(handle);
  for (const Probe& p : probes) {
    SCOPED_TRACE(p.name);
    EXPECT_TRUE(PixelAt(composed, p.x, p.y, p.rgb, 2)) << "the whole frame";
    EXPECT_TRUE(PixelAt(repainted, p.x, p.y, composed.Pixel(p.x, p.y))) << "after the control's own paint";
  }
}

}  // namespace
}  // namespace tvtest

namespace tvtest {
namespace {

TEST_F(ControlBase, ClosingAWindowWhoseControlShowedATooltipGivesItsProcedureBack) {
  tk::Ex_Window window;
  HWND handle = Open(window);
  // The procedure the window is expected to get back each time it is closed.
  const LONG_PTR own = reinterpret_cast<LONG_PTR>(&PlainProc);
  ProbeControl tipped("tipped");
  tipped.Create(handle, RectF(60, 20, 40, 30));
  const LONG_PTR before = GetWindowLongPtrA(handle, GWLP_WNDPROC);
  // Applied at once, the tool subclasses the skinned window, which changes its window procedure.
  tipped.TooltipText("打开文件", true);
  EXPECT_NE(GetWindowLongPtrA(handle, GWLP_WNDPROC), before) << "the tooltip control subclasses the window";
  // Close gives the window back its own procedure even though the tooltip control had subclassed
  // it.
  window.Close();
  EXPECT_EQ(GetWindowLongPtrA(handle, GWLP_WNDPROC), own);
  // Taken over again and closed again, the window still answers.
  window.Create(handle, {.captionButtons = 0});
  FinishFadeIn(handle, window);
  EXPECT_EQ(SendMessageA(handle, tk::WM_TK_GETKEYCOLOUR, 0, 0), 0);
  window.Close();
  EXPECT_EQ(GetWindowLongPtrA(handle, GWLP_WNDPROC), own);
}

}  // namespace
}  // namespace tvtest
