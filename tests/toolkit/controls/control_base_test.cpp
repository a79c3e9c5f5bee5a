// The control base: registration and ids, geometry and visibility, z-order,
// the event table and the properties.
#include "control_base_fixture.h"

namespace tvtest {
namespace {

using tk::RectF;

// Ids and positions are traced here. a, b and c get ids 1 to 3 at positions 1 to 3. Removing b
// frees id 2 and moves c from position 3 to 2, while c keeps id 3. d then takes the freed id 2 at
// the last position, 3.
TEST_F(ControlBase, IdsAreTheSmallestFreeAndPositionsShiftOnRemoval) {
  tk::Ex_Window window;
  HWND handle = Open(window);
  ProbeControl a("a"), b("b"), c("c"), d("d");
  EXPECT_EQ(a.Create(handle, RectF(10, 10, 20, 20)), 1);
  EXPECT_EQ(b.Create(handle, RectF(40, 10, 20, 20)), 2);
  EXPECT_EQ(c.Create(handle, RectF(70, 10, 20, 20)), 3);
  EXPECT_EQ(c.Ref().Position(), 3);
  EXPECT_EQ(c.GetWindowIndex(), window.WindowIndex());

  // Remove returns 1 and resets the created flag, the id and the window index to 0.
  EXPECT_EQ(b.Remove(), 1);
  EXPECT_EQ(b.IsCreated(), 0);
  EXPECT_EQ(b.GetId(), 0);
  EXPECT_EQ(b.GetWindowIndex(), 0);
  EXPECT_EQ(c.Ref().Position(), 2) << "positions shift";
  EXPECT_EQ(c.GetId(), 3) << "ids stay";
  EXPECT_EQ(d.Create(handle, RectF(100, 10, 20, 20)), 2) << "the freed id is handed out again";
  EXPECT_EQ(d.Ref().Position(), 3);
  EXPECT_EQ(b.Remove(), 1) << "removing a control that is not created reports success";

  // A handle that is no skinned window leaves the control inert.
  ProbeControl stray("stray");
  // The desktop window was never opened through an Ex_Window, so Create returns id 0. Every call
  // after it returns 0, the setters Left(7) and Visible(1) included, so nothing is stored for an
  // unregistered control.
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
  // The rectangle is kept as floats in the window's entry. The integer getters truncate (10.75
  // reads as 10), but GetRect still returns 20.5 for Y.
  probe.Create(handle, RectF(10.75f, 20.5f, 30, 40));
  EXPECT_EQ(probe.Left(), 10) << "truncated";
  EXPECT_EQ(probe.Top(), 20);
  EXPECT_EQ(probe.Left(50), 50);
  // Each setter returns the value actually stored, so the clamp of -5 to 0 shows up in the return
  // value.
  EXPECT_EQ(probe.Width(-5), 0) << "a negative width is stored as 0";
  EXPECT_EQ(probe.Height(15), 15);
  const RectF r = probe.GetRect();
  EXPECT_EQ(r.X, 50.0f);
  EXPECT_EQ(r.Y, 20.5f);
  EXPECT_EQ(r.Width, 0.0f);
  EXPECT_EQ(r.Height, 15.0f);
  // Resolve reaches the window's entry for the control, which is where the setters wrote.
  EXPECT_EQ(probe.Ref().Resolve()->rect.X, 50.0f);
  probe.Remove();
  EXPECT_EQ(probe.GetRect().Width, 0.0f) << "a removed control has no rectangle";
}

TEST_F(ControlBase, MoveRepaintsTheOldPlaceWithoutTheControlThenTheControl) {
  tk::Ex_Window window;
  HWND handle = Open(window);
  ProbeControl under("under"), probe("probe");
  under.Create(handle, RectF(10, 10, 100, 100));
  probe.Create(handle, RectF(20, 20, 30, 30));
  Log().Clear();
  // The old area is composed first without the control: under paints with present flag 0, into the
  // back buffer only. Then probe paints at its new place with present flag 1.
  probe.Move(200, 20);
  EXPECT_TRUE(Log().Matches({
      {"under", "WM_PAINT", 0},  // the old place, without the control
      {"probe", "WM_PAINT", 1},  // then the control at its new place
  }));
  Log().Clear();
  // The nullopts leave top, width and height as they are. The final false stores the new left and
  // sends nothing.
  probe.Move(210, std::nullopt, std::nullopt, std::nullopt, false);
  EXPECT_TRUE(Log().Matches({})) << "redraw 0 only stores";
  EXPECT_EQ(probe.Left(), 210);
}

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
  // The cases run in order on one control, so each starts from the state the previous one left:
  // shown after Create, then hidden, still hidden, then shown again.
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
    EXPECT_EQ(probe.Visible(c.flag), c.result);
    EXPECT_TRUE(Log().Matches(c.sent));
    // Visible() with no argument reads back the state the call just set.
    EXPECT_EQ(probe.Visible(), c.flag);
  }
}

TEST_F(ControlBase, SuspendedControlsNeitherPaintNorHearButAreStillDestroyed) {
  tk::Ex_Window window;
  HWND handle = Open(window);
  ProbeControl probe("probe");
  probe.Create(handle, RectF(10, 10, 30, 30));
  // This sets AutoRedraw to 0. While it is 0, both an explicit Redraw and a mouse move inside the
  // control at (20,20) reach the control with nothing.
  probe.SuspendRedraw();
  EXPECT_EQ(probe.AutoRedraw(), 0);
  Log().Clear();
  probe.Redraw();
  SendMessageA(handle, WM_MOUSEMOVE, 0, Point(20, 20));
  EXPECT_TRUE(Log().Matches({}));
  // Removal is not held back by the suspension: WM_DESTROY still arrives.
  probe.Remove();
  EXPECT_TRUE(Log().Matches({{"probe", "WM_DESTROY", 0}}));
  probe.ResumeRedraw();
  EXPECT_EQ(probe.AutoRedraw(), 1);
}

TEST_F(ControlBase, ZOrderToTheBottomKeepsCaptionButtonsFirst) {
  tk::Ex_Window window;
  // The two caption-button bits give two caption buttons, asserted on the next line. They hold
  // positions 1 and 2, so a and b land at 3 and 4.
  HWND handle = Open(window, {.keyColour = 0x336699, .captionButtons = 4 | 16, .controlFades = 0, .fixedSize = 1});
  ASSERT_EQ(Probe(window).CaptionButtonList().size(), 2u);
  ProbeControl a("a"), b("b");
  a.Create(handle, RectF(10, 50, 20, 20));
  b.Create(handle, RectF(40, 50, 20, 20));
  EXPECT_EQ(b.Ref().Position(), 4);
  Log().Clear();
  // Moving to the bottom stops behind the caption buttons. b takes position 3, a is pushed to 4,
  // and only b repaints and presents.
  b.SetZOrder(false);
  EXPECT_EQ(b.Ref().Position(), 3) << "in front of the first control that is not a caption button";
  EXPECT_EQ(a.Ref().Position(), 4);
  EXPECT_EQ(tk::ControlEntryAt(window.WindowIndex(), 1)->kind, tk::KindCaptionButton);
  EXPECT_EQ(tk::ControlEntryAt(window.WindowIndex(), 2)->kind, tk::KindCaptionButton);
  EXPECT_TRUE(Log().Matches({{"b", "WM_PAINT", 1}}));
  // With the default argument, b goes back to the last position, 4.
  b.SetZOrder();
  EXPECT_EQ(b.Ref().Position(), 4) << "to the top: painted last, hit first";
}

// This handler counts its calls in the fixture's shared script state, which the test resets before
// the release.
void FirstHandler(int, int, WPARAM, LPARAM, int) { ++ControlBase::Scripted().firstHandlerCalls; }

TEST_F(ControlBase, BindingACodeTwiceKeepsOnePairWithTheSecondHandler) {
  tk::Ex_Window window;
  HWND handle = Open(window);
  ProbeControl other("other"), probe("probe");
  other.Create(handle, RectF(100, 10, 30, 30));
  probe.Create(handle, RectF(10, 10, 30, 30));
  probe.BindEvent(tk::MSG_CLICKED, FirstHandler);
  probe.BindEvent(WM_LBUTTONUP, FirstHandler);
  // Binding MSG_CLICKED a second time replaces its handler in place. The table keeps two pairs:
  // MSG_CLICKED to SecondHandler and WM_LBUTTONUP to FirstHandler.
  probe.BindEvent(tk::MSG_CLICKED, SecondHandler);
  EXPECT_EQ(probe.State().events.size(), 2u);
  // The press is sent before the log is cleared, so only what the release sends is checked. The
  // press and release inside probe together yield MSG_CLICKED.
  SendMessageA(handle, WM_LBUTTONDOWN, MK_LBUTTON, Point(20, 20));
  Log().Clear();
  script.firstHandlerCalls = 0;
  SendMessageA(handle, WM_LBUTTONUP, 0, Point(20, 20));
  EXPECT_EQ(script.firstHandlerCalls, 1) << "the release's own handler";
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
  // 32512 and 32649 are the standard arrow and hand cursor ids.
  EXPECT_EQ(probe.Cursor(), 32512);
  EXPECT_EQ(probe.Cursor(32649), 32649);
  EXPECT_EQ(probe.Cursor(), 32649);
  EXPECT_EQ(probe.Tag("6"), "6");
  EXPECT_EQ(probe.Tag(), "6");
  // This reads 1 because ProbeControl::Create turns an unset focusable option into 1.
  EXPECT_EQ(probe.Focusable(), 1);
  EXPECT_EQ(probe.Focusable(0), 0);
  EXPECT_EQ(probe.Ref().Resolve()->focusable, 0);
  Log().Clear();
  EXPECT_EQ(probe.Disabled(1), 1);
  EXPECT_EQ(probe.State().disabled, 1);
  EXPECT_TRUE(Log().Matches({{"probe", "WM_PAINT", 1}})) << "setting Disabled repaints";
  EXPECT_EQ(probe.TooltipText("提示"), "提示");

  // Registration starts a control afresh.
  ProbeControl later("later");
  // These values are set before registration, and Create starts the control over: the tooltip is
  // empty, the cursor is back to the arrow and AutoRedraw is 1.
  later.TooltipText("lost");
  later.Cursor(32649);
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
  // HasFocus compares the id of the window's focused control with this control's id. Focusing b
  // therefore clears a.
  window.FocusControl(a.GetId());
  EXPECT_EQ(a.HasFocus(), 1);
  EXPECT_EQ(b.HasFocus(), 0);
  window.FocusControl(b.GetId());
  EXPECT_EQ(a.HasFocus(), 0);
  EXPECT_EQ(b.HasFocus(), 1);
}

}  // namespace
}  // namespace tvtest
