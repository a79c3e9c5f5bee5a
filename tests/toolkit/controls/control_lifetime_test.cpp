// The control base over a control's life: tooltips, destruction (also from
// its own handlers), and timers that stop while it is hidden or suspended.
#include <algorithm>
#include <memory>
#include <utility>

#include "control_base_fixture.h"
#include "tests/support/gif_writer.h"
#include "toolkit/controls/ex_button.h"
#include "toolkit/controls/ex_caption_button.h"
#include "toolkit/controls/ex_edit.h"
#include "toolkit/controls/ex_link_label.h"
#include "toolkit/controls/ex_picture_box.h"

#include <commctrl.h>  // after windows.h

namespace tvtest {
namespace {

using tk::RectF;

// The tooltip control's tools, read back from it.
struct Tool {
  // This is the tool's uId, which the toolkit sets to the control's id.
  UINT_PTR id;
  RECT rect;
  std::string text;
  UINT flags;
};
// The tooltip is asked for its count, then each index is enumerated into a 256-char buffer. An
// index whose enumeration fails is skipped, so the list can be shorter than the count.
std::vector<Tool> ToolsOf(HWND tooltip) {
  std::vector<Tool> tools;
  const int count = static_cast<int>(SendMessageA(tooltip, TTM_GETTOOLCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    char text[256] = {};
    TOOLINFOA info{};
    info.cbSize = TTTOOLINFOA_V2_SIZE;
    // The tooltip copies the tool's text into this local buffer.
    info.lpszText = text;
    if (SendMessageA(tooltip, TTM_ENUMTOOLSA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&info))) {
      tools.push_back({info.uId, info.rect, text, info.uFlags});
    }
  }
  return tools;
}

// A tool is added only when the mouse enters a control that has tooltip text. The control at
// (60,20) with size 40×30 yields the tool rectangle 60,20,100,50.
TEST_F(ControlBase, EnteringAControlWithATooltipAddsItsToolToTheWindowsTooltipControl) {
  tk::Ex_Window window;
  HWND handle = Open(window);
  ProbeControl plain("plain"), tipped("tipped");
  plain.Create(handle, RectF(10, 10, 30, 30));
  tipped.Create(handle, RectF(60, 20, 40, 30));
  tipped.TooltipText("打开文件");
  HWND tooltip = window.TooltipWindow();
  ASSERT_TRUE(IsWindow(tooltip));

  SendMessageA(handle, WM_MOUSEMOVE, 0, Point(20, 20));
  EXPECT_TRUE(ToolsOf(tooltip).empty()) << "a control without a tooltip text adds no tool";
  SendMessageA(handle, WM_MOUSEMOVE, 0, Point(70, 30));
  std::vector<Tool> tools = ToolsOf(tooltip);
  ASSERT_EQ(tools.size(), 1u);
  EXPECT_EQ(tools[0].id, static_cast<UINT_PTR>(tipped.GetId()));
  EXPECT_EQ(tools[0].rect.left, 60);
  EXPECT_EQ(tools[0].rect.top, 20);
  EXPECT_EQ(tools[0].rect.right, 100);
  EXPECT_EQ(tools[0].rect.bottom, 50);
  EXPECT_EQ(tools[0].text, "打开文件");
  EXPECT_TRUE(tools[0].flags & TTF_SUBCLASS);
  // The tooltip is set up with an initial delay of 500 ms, a maximum tip width of 1024 and topmost
  // placement.
  EXPECT_EQ(SendMessageA(tooltip, TTM_GETDELAYTIME, TTDT_INITIAL, 0), 500);
  EXPECT_EQ(SendMessageA(tooltip, TTM_GETMAXTIPWIDTH, 0, 0), 1024);
  EXPECT_TRUE(GetWindowLongPtrA(tooltip, GWL_EXSTYLE) & WS_EX_TOPMOST);

  // A new text and a new place on the next entry; still one tool.
  tipped.TooltipText("另存为");
  // The size stays 40×30, so the bottom becomes 120+30=150. Leaving the control and entering it
  // again at (160,130) refreshes the single tool.
  tipped.Move(150, 120);
  SendMessageA(handle, WM_MOUSEMOVE, 0, Point(20, 20));
  SendMessageA(handle, WM_MOUSEMOVE, 0, Point(160, 130));
  tools = ToolsOf(tooltip);
  ASSERT_EQ(tools.size(), 1u);
  EXPECT_EQ(tools[0].text, "另存为");
  EXPECT_EQ(tools[0].rect.left, 150);
  EXPECT_EQ(tools[0].rect.bottom, 150);

  // Applied at once when asked to; removal takes the tool away.
  tipped.TooltipText("立即", true);
  EXPECT_EQ(ToolsOf(tooltip).at(0).text, "立即");
  tipped.Remove();
  EXPECT_TRUE(ToolsOf(tooltip).empty());
}

// Leaving the block runs ~ProbeControl, which removes the control. WM_DESTROY goes to the control,
// then to the bound handler, and then the control beneath repaints the covered area without
// presenting.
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
void ActOnDestroy(int index, int position, WPARAM, LPARAM, int) {
  Log().Add("bound", "WM_DESTROY", 0);
  ControlBase::Script& script = ControlBase::Scripted();
  // std::exchange clears each request before acting on it. A nested WM_DESTROY that reaches this
  // handler again therefore destroys nothing and removes nothing a second time.
  if (HWND window = std::exchange(script.windowToDestroy, nullptr)) DestroyWindow(window);
  // The entry at the given position supplies the id that RemoveControl needs.
  if (std::exchange(script.removeSelf, false)) tk::RemoveControl(index, tk::ControlEntryAt(index, position)->id);
}

// Both paths must produce the same single sequence: the probe's WM_DESTROY, its bound handler,
// then other's WM_DESTROY. The nested removal or destruction adds no second WM_DESTROY to the
// probe.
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
    // Each case sets exactly one of the two requests, so the handler does a single thing.
    script.windowToDestroy = c.handlerRemovesSelf ? nullptr : handle;
    script.removeSelf = c.handlerRemovesSelf;
    Log().Clear();

    if (c.removeFirst) {
      EXPECT_EQ(probe.Remove(), 1);
    } else {
      DestroyWindow(handle);
    }
    EXPECT_TRUE(Log().Matches(c.sent));
    EXPECT_FALSE(IsWindow(handle));
    EXPECT_FALSE(window.IsAttached());
    EXPECT_FALSE(probe.IsRegistered());
    EXPECT_FALSE(other.IsRegistered());
    // With the window gone, Remove treats the control as unregistered and reports success.
    EXPECT_EQ(probe.Remove(), 1) << "nothing left to remove";
    script.windowToDestroy = nullptr;
    script.removeSelf = false;
  }
}

// Each kind that runs a timer, created so that it runs: a button, link
// label and caption button fade in (fades are on), a focused edit box
// blinks, an animated picture plays.
std::unique_ptr<tk::Ex_Control> StartTicking(HWND handle, int kind) {
  // Each branch leaves the control's timer running, so the caller can read the timer id from the
  // window.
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
      // The press and release land inside the edit box, giving it focus, which starts its timer.
      SendMessageA(handle, WM_LBUTTONDOWN, MK_LBUTTON, Point(30, 30));
      SendMessageA(handle, WM_LBUTTONUP, 0, Point(30, 30));
      return edit;
    }
    default: {
      // The GIF bytes are static, so they are built only once across calls.
      static const std::vector<unsigned char> gif = MakeGif(
          8, 8, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF},
          {SolidGifFrame(8, 8, 0, 10), SolidGifFrame(8, 8, 1, 10), SolidGifFrame(8, 8, 2, 10)});
      auto picture = std::make_unique<tk::Ex_PictureBox>();
      picture->CreateFromBytes(handle, 20, 20, 32, 32, gif, {.animate = 1});
      return picture;
    }
  }
}

// Every kind is tested both hidden and suspended. Right after that change the timer is still
// listed. The next tick must remove it from the window's list and call KillTimer with the same
// window and id. Showing the control again, or resuming it and painting, must start a new timer.
TEST_F(ControlBase, AHiddenOrSuspendedControlStopsItsTimerAtTheNextTickAndItsNextPaintStartsItAgain) {
  const std::pair<const char*, int> kinds[] = {{"button", tk::KindPushButton},
                                               {"link label", tk::KindLinkLabel},
                                               {"caption button", tk::KindCaptionButton},
                                               {"edit box", tk::KindEdit},
                                               {"picture box", tk::KindPictureBox}};
  // KillTimer calls of the code under test, as (window, id).
  std::vector<std::pair<HWND, UINT_PTR>> killedTimers;
  // This hook records each KillTimer call and then forwards it to the real function.
  Intercept<BOOL, HWND, UINT_PTR> hook("user32.dll", "KillTimer", [&](auto real, HWND window, UINT_PTR id) {
    killedTimers.emplace_back(window, id);
    return real(window, id);
  });
  ASSERT_TRUE(hook.Installed());
  for (const auto& [name, kind] : kinds) {
    for (const bool hidden : {true, false}) {
      SCOPED_TRACE(std::string(name) + (hidden ? ", hidden" : ", suspended"));
      tk::Ex_Window window;
      // Control fades are on, so the buttons' fade timers run.
      HWND handle = Open(window, {.keyColour = 0x336699, .captionButtons = 0, .controlFades = 1, .fixedSize = 1});
      std::unique_ptr<tk::Ex_Control> control = StartTicking(handle, kind);
      const UINT_PTR id = TimerOf(*control);
      ASSERT_NE(id, 0u) << "its timer runs";
      if (hidden) {
        control->Visible(0);
      } else {
        control->SuspendRedraw();
      }
      ASSERT_EQ(TimerOf(*control), id) << "still running until it ticks";
      killedTimers.clear();
      SendMessageA(handle, WM_TIMER, id, 0);
      EXPECT_EQ(TimerOf(*control), 0u) << "the window no longer keeps it";
      const bool killed = std::find(killedTimers.begin(), killedTimers.end(), std::make_pair(handle, id)) != killedTimers.end();
      EXPECT_TRUE(killed) << "KillTimer for the window's timer " << id;

      if (hidden) {
        control->Visible(1);
      } else {
        control->ResumeRedraw();
        // The restart comes from a paint, so after resuming the test asks for one explicitly.
        control->Redraw();
      }
      EXPECT_NE(TimerOf(*control), 0u) << "its next paint starts it again";
    }
  }
}

// The tooltip subclasses the window when the tip is applied. Close must still hand the window back
// to PlainProc, the procedure it had before being taken over.
TEST_F(ControlBase, ClosingAWindowWhoseControlShowedATooltipGivesItsProcedureBack) {
  tk::Ex_Window window;
  HWND handle = Open(window);
  const LONG_PTR own = reinterpret_cast<LONG_PTR>(&PlainProc);
  ProbeControl tipped("tipped");
  tipped.Create(handle, RectF(60, 20, 40, 30));
  const LONG_PTR before = GetWindowLongPtrA(handle, GWLP_WNDPROC);
  tipped.TooltipText("打开文件", true);
  EXPECT_NE(GetWindowLongPtrA(handle, GWLP_WNDPROC), before) << "the tooltip control subclasses the window";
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
