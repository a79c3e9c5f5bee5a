// Routines and handlers that change the world under the window: closing
// windows, removing controls, opening modal boxes in the middle of a press.
// After each, the window must find itself by handle and its controls by
// identity, and carry on (or stop) as if nothing had been cached.
#include <utility>

#include "tests/support/import_hook.h"
#include "window_reentrancy_fixture.h"
#include "toolkit/window/frame_composition.h"
#include "toolkit/window/window_fades.h"

namespace tvtest {
namespace {

using tk::RectF;

// ---- A window destroyed while it draws -----------------------------------

void CountOverlay(HWND, Gdiplus::GpGraphics*, HDC, int, int) { ++WindowReentrancy::Scripted().overlayCalls; }

// For each case the redraw queries the caption, the query destroys the window, and Redraw must
// return 0 without calling the overlay routine and leave the object detached with no redraw in
// progress.
TEST_F(WindowReentrancy, RedrawStopsWhenAQueryOfTheCaptionDestroysTheWindow) {
  struct Case {
    const char* name;
    int captionButtons;
    UINT message;
  } const cases[] = {{"title", 2, WM_GETTEXT}, {"icon", 1, WM_GETICON}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tk::Ex_Window window;
    HWND handle = Skin(window, 200, 100, {.captionButtons = c.captionButtons});
    // DestroyOnMessage answers NotHandled, so every other message still takes the window's own
    // path.
    window.SetOnMessage(DestroyOnMessage);
    window.SetOnPaintOverlay(CountOverlay);
    script.overlayCalls = 0;
    script.destroyOn = handle;
    script.destroyWhen = c.message;

    // The destroy happens inside this call, while the window's surfaces are in use.
    EXPECT_EQ(window.Redraw(), 0);
    EXPECT_FALSE(IsWindow(handle));
    EXPECT_EQ(script.overlayCalls, 0) << "no routine may get the freed surfaces";
    EXPECT_FALSE(window.IsAttached());
    EXPECT_EQ(window.Redrawing(), 0);
  }
}

// Counts what is drawn after the window is gone.
BOOL WINAPI CountingBitBlt(HDC dc, int x, int y, int w, int h, HDC source, int sx, int sy, DWORD rop) {
  // Counts only calls made once the watched window is gone, then forwards every call to the real
  // BitBlt so drawing still happens.
  WindowReentrancy::Script& s = WindowReentrancy::Scripted();
  if (s.watched != nullptr && !IsWindow(s.watched)) ++s.blitsAfterDestroy;
  return s.bitBlt(dc, x, y, w, h, source, sx, sy, rop);
}

TEST_F(WindowReentrancy, RedrawStopsWhenTheRegionChangeDestroysTheWindow) {
  tk::Ex_Window window;
  HWND handle = Skin(window, 200, 100, {.captionButtons = 0});
  window.SetOnMessage(DestroyOnMessage);
  script.destroyOn = handle;
  script.destroyWhen = WM_WINDOWPOSCHANGING;  // SetWindowRgn sends it
  script.watched = handle;
  script.blitsAfterDestroy = 0;
  ImportHook blit("gdi32.dll", "BitBlt", reinterpret_cast<void*>(&CountingBitBlt));
  ASSERT_TRUE(blit.Installed());
  // The real BitBlt must be stored before Redraw runs, as CountingBitBlt calls it on every blit.
  script.bitBlt = blit.Original<BitBltFunction>();

  EXPECT_EQ(window.Redraw(), 0);
  EXPECT_FALSE(IsWindow(handle));
  EXPECT_EQ(script.blitsAfterDestroy, 0) << "nothing is drawn with the released surfaces";
  // Clears the watch so blits after the check are no longer counted.
  script.watched = nullptr;
}

TEST_F(WindowReentrancy, CloseAnimationStopsWhenTheStyleChangeDestroysTheWindow) {
  tk::Ex_Window window;
  HWND handle = Skin(window, 200, 100, {.captionButtons = 0});
  // With the close fade on, WM_CLOSE makes the window layered and runs the fade steps through the
  // hook below.
  window.SetCloseFade(1);
  window.SetOnMessage(DestroyOnMessage);
  script.destroyOn = handle;
  script.destroyWhen = WM_STYLECHANGED;  // the opaque window turns layered for the animation
  script.fadeSteps.clear();
  tk::SetFadeStepHook(RecordFadeStep);

  SendMessageA(handle, WM_CLOSE, 0, 0);
  // The hook is removed before the checks so no later fade in this process records into the
  // script.
  tk::SetFadeStepHook(nullptr);
  EXPECT_FALSE(IsWindow(handle));
  EXPECT_TRUE(script.fadeSteps.empty()) << script.fadeSteps.size() << " frames blended for a window that was gone";
  EXPECT_FALSE(window.IsAttached());
}

// ---- Windows and controls renumbered under a call ------------------------

TEST_F(WindowReentrancy, RemoveControlFindsItsWindowAgainByHandle) {
  tk::Ex_Window first, second, third;
  HWND firstHandle = Skin(first, 100, 60, {.captionButtons = 0});
  HWND secondHandle = Skin(second, 100, 60, {.captionButtons = 0});
  HWND thirdHandle = Skin(third, 100, 60, {.captionButtons = 0});
  // leaving closes the marked window from its WM_DESTROY handler, that is, while RemoveControl is
  // destroying it.
  ActingControl leaving("leaving", WM_DESTROY, CloseMarkedWindow);
  RecordingControl neighbour("neighbour");
  const int id = AddControl(secondHandle, leaving, {RectF(10, 10, 20, 20)});
  // Ids count per window, so the third window's first control has the same id as leaving.
  ASSERT_EQ(AddControl(thirdHandle, neighbour, {RectF(10, 10, 20, 20)}), id) << "the same id in the next window";
  Log().Clear();

  // Its destroy handler closes the first window: the second moves to index
  // 1 and the third to index 2, the index the removal started with.
  script.closeWindow = firstHandle;
  // After the first window closes the removal must find the second window by its handle; the old
  // index now names the third, whose control with the same id must not be removed.
  EXPECT_EQ(tk::RemoveControl(second.WindowIndex(), id), 1);
  EXPECT_FALSE(IsWindow(firstHandle));
  EXPECT_FALSE(leaving.IsRegistered());
  // The second window is looked up again by handle, since its index changed during the call.
  EXPECT_TRUE(tk::EntryAt(tk::FindWindowIndex(secondHandle))->controls.empty());
  EXPECT_TRUE(neighbour.IsRegistered()) << "the other window's control with that id stays";
  EXPECT_EQ(neighbour.Ref().Window(), thirdHandle);
  EXPECT_EQ(neighbour.destroyed, 0);
}

// The pushes of layered windows, as (window, source DC).
BOOL WINAPI RecordingUpdateLayeredWindow(HWND window, HDC, POINT*, SIZE*, HDC source, POINT*, COLORREF,
                                         BLENDFUNCTION*, DWORD) {
  // Logs each push and returns TRUE without calling the real function, so nothing reaches the
  // screen.
  WindowReentrancy::Scripted().pushes.emplace_back(window, source);
  return TRUE;
}

TEST_F(WindowReentrancy, RedrawAreaPresentsItsOwnWindowWhenAPaintClosesAnEarlierOne) {
  tk::Ex_Window first, second, third;
  HWND firstHandle = Skin(first, 100, 60, {.captionButtons = 0, .opacity = 200});
  HWND secondHandle = Skin(second, 100, 60, {.captionButtons = 0, .opacity = 200});
  Skin(third, 100, 60, {.captionButtons = 0, .opacity = 200});
  // painter closes the first window from its paint handler, which shifts the second window's index
  // while RedrawArea is still drawing it.
  ActingControl painter("painter", WM_PAINT, CloseMarkedWindow);
  AddControl(secondHandle, painter, {RectF(10, 10, 20, 20)});
  script.pushes.clear();
  ImportHook push("user32.dll", "UpdateLayeredWindow", reinterpret_cast<void*>(&RecordingUpdateLayeredWindow));
  ASSERT_TRUE(push.Installed());

  script.closeWindow = firstHandle;
  tk::RedrawArea(second.WindowIndex(), RectF(0, 0, 50, 50), true);
  ASSERT_FALSE(IsWindow(firstHandle));
  // The second window's own present surface, found again by handle after the shift.
  const HDC own = tk::EntryAt(tk::FindWindowIndex(secondHandle))->present.Dc();
  int pushed = 0;
  for (const auto& [window, source] : script.pushes) {
    if (window != secondHandle) continue;
    ++pushed;
    EXPECT_EQ(source, own) << "the second window gets its own surface";
  }
  // Exactly one push for the second window, and with its own source DC.
  EXPECT_EQ(pushed, 1);
}

// ---- Routines that name the wrong control --------------------------------

void RemoveMarkedOnDoubleClick(int, int, WPARAM, LPARAM, int) { WindowReentrancy::RemoveMarkedControl(); }

TEST_F(WindowReentrancy, DoubleClickRoutineNamesTheControlWhoseHandlerRemovedAnEarlierOne) {
  tk::Ex_Window window;
  // noDrag keeps the presses from dragging the window, so the log holds only control events.
  HWND handle = Skin(window, 300, 100, {.captionButtons = 0, .fixedSize = 1, .noDrag = 1});
  InstallRecorders(window);
  RecordingControl a("a"), b("b"), c("c"), d("d");
  const int aId = AddControl(handle, a, {RectF(10, 40, 30, 20)});
  AddControl(handle, b, {RectF(50, 40, 30, 20)});
  const int cId = AddControl(handle, c, {RectF(90, 40, 30, 20)});
  AddControl(handle, d, {RectF(130, 40, 30, 20)});
  c.TestState().events.Bind(WM_LBUTTONDBLCLK, RemoveMarkedOnDoubleClick);
  for (RecordingControl* control : {&a, &b, &c, &d}) control->Record(false);
  // A first press and release on c, inside 90..120 by 40..60, precede the double click.
  SendMessageA(handle, WM_LBUTTONDOWN, MK_LBUTTON, Point(100, 50));
  SendMessageA(handle, WM_LBUTTONUP, 0, Point(100, 50));
  FlushMessages();
  Log().Clear();

  script.removeFrom = window.WindowIndex();
  script.removeId = aId;
  // c's bound handler removes a, so c slides from position 3 to 2 during the call, yet its routine
  // must still receive cId.
  SendMessageA(handle, WM_LBUTTONDBLCLK, MK_LBUTTON, Point(100, 50));
  EXPECT_TRUE(Log().Matches({{"OnFocus", "", cId}, {"OnDoubleClick", "", cId}}));
  // The release ends the press the double click began.
  SendMessageA(handle, WM_LBUTTONUP, 0, Point(100, 50));
}

// On the caption message removes the marked control and returns 0 so no system drag starts; every
// other message takes the window's own path.
LRESULT RemoveMarkedOnCaption(HWND, UINT message, WPARAM, LPARAM) {
  if (message == WM_NCLBUTTONDOWN) {
    WindowReentrancy::RemoveMarkedControl();
    return 0;  // no system drag
  }
  return tk::NotHandled;
}

// Shows no menu and returns at once, so the right press carries on to its routine.
BOOL WINAPI NoMenu(HMENU, UINT, int, int, int, HWND, const RECT*) { return FALSE; }

TEST_F(WindowReentrancy, RightDownRoutineNamesTheCaptionIconAfterItsMenu) {
  tk::Ex_Window window;
  HWND handle = Skin(window, 300, 100, {.captionButtons = 1 | 4, .fixedSize = 1});
  InstallRecorders(window);
  window.SetOnMessage(RemoveMarkedOnCaption);
  RecordingControl after("after");
  after.Record(false);
  AddControl(handle, after, {RectF(100, 40, 30, 20)});
  ImportHook menu("user32.dll", "TrackPopupMenu", reinterpret_cast<void*>(&NoMenu));
  ASSERT_TRUE(menu.Installed());
  const int iconId = IdOf(Probe(window).CaptionIcon()->Control());
  // The close button comes first; the menu's caption message removes it.
  script.removeFrom = window.WindowIndex();
  script.removeId = window.CaptionButtonId(tk::CaptionCloseBit);
  Log().Clear();

  // The right press on the icon at (13, 13) shows the menu, the caption message then removes the
  // close button and the icon's position shifts, yet OnRightDown must still name the icon.
  SendMessageA(handle, WM_RBUTTONDOWN, MK_RBUTTON, Point(13, 13));
  EXPECT_TRUE(Log().Matches({{"OnRightDown", "", iconId}}));
}

// Logs the leave like the recorders, then removes the marked control from inside the routine.
int RemoveMarkedOnLeave(HWND, int id, tk::DrawnControl*, int) {
  Log().Add("OnMouseLeave", "", id);
  WindowReentrancy::RemoveMarkedControl();
  return 0;
}

TEST_F(WindowReentrancy, HoverEntersTheNextControlWhenTheLeaveRoutineRemovesAnEarlierOne) {
  tk::Ex_Window window;
  HWND handle = Skin(window, 300, 100, {.captionButtons = 0, .fixedSize = 1});
  InstallRecorders(window);
  window.SetOnMouseLeave(RemoveMarkedOnLeave);
  RecordingControl a("a"), b("b"), c("c");
  const int aId = AddControl(handle, a, {RectF(10, 40, 30, 20)});
  const int bId = AddControl(handle, b, {RectF(50, 40, 30, 20)});
  const int cId = AddControl(handle, c, {RectF(90, 40, 30, 20)});
  c.TestState().tooltipText = "c";
  for (RecordingControl* control : {&a, &b, &c}) control->Record(false);
  // Hovers b, at 50..80, before the script is armed.
  SendMessageA(handle, WM_MOUSEMOVE, 0, Point(60, 50));
  c.Record(true, false);
  Log().Clear();

  // Leaving b removes a: c slides onto b's old position, but it is not b.
  script.removeFrom = window.WindowIndex();
  script.removeId = aId;
  // Leaving b removes a, so c moves from position 3 to b's old 2; the window must see c as a new
  // control and enter it, with its tooltip.
  SendMessageA(handle, WM_MOUSEMOVE, 0, Point(100, 50));
  EXPECT_TRUE(Log().Matches({
      {"OnMouseLeave", "", bId},
      {"c", "WM_MOUSEMOVE", 0},
      {"OnMouseEnter", "", cId},
      {"c", "tooltip c", 0},
  }));
  EXPECT_EQ(Probe(window).HoveredPosition(), 2);
}

void RecordBoundPosition(int, int position, WPARAM, LPARAM, int) { Log().Add("bound", "", position); }

// b's class handler removes a on the move, and the handler bound to b afterwards must get b's new
// position 1, not the 2 it started with.
TEST_F(WindowReentrancy, ABoundHandlerGetsThePositionAfterTheClassHandler) {
  tk::Ex_Window window;
  HWND handle = Skin(window, 300, 100, {.captionButtons = 0, .fixedSize = 1});
  RecordingControl a("a");
  ActingControl b("b", WM_MOUSEMOVE, RemoveMarkedControl);
  const int aId = AddControl(handle, a, {RectF(10, 40, 30, 20)});
  AddControl(handle, b, {RectF(50, 40, 30, 20)});
  a.Record(false);
  b.Record(false);
  b.TestState().events.Bind(WM_MOUSEMOVE, RecordBoundPosition);
  script.removeFrom = window.WindowIndex();
  script.removeId = aId;
  Log().Clear();

  SendMessageA(handle, WM_MOUSEMOVE, 0, Point(60, 50));
  EXPECT_TRUE(Log().Matches({{"bound", "", 1}})) << "b moved to position 1 when a went";
}

// ---- Control timers ---------------------------------------------------------

TEST_F(WindowReentrancy, ControlTimersFollowTheirControlWhenPositionsShift) {
  tk::Ex_Window window;
  HWND handle = Skin(window, 300, 100, {.captionButtons = 0});
  RecordingControl a("a"), b("b"), c("c");
  const int aId = AddControl(handle, a, {RectF(10, 40, 30, 20)});
  AddControl(handle, b, {RectF(50, 40, 30, 20)});
  AddControl(handle, c, {RectF(90, 40, 30, 20)});
  const UINT_PTR index = static_cast<UINT_PTR>(window.WindowIndex());
  // b at position 2 and c at 3 give the window index plus 131072 and plus 196608.
  ASSERT_EQ(tk::StartControlTimer(b, 60000), index + 65536 * 2);
  ASSERT_EQ(tk::StartControlTimer(c, 60000), index + 65536 * 3);
  tk::RemoveControl(window.WindowIndex(), aId);
  Log().Clear();

  // b is at position 1 now, c at 2: the ids the application sees follow.
  for (UINT_PTR position : {1u, 2u, 3u}) SendMessageA(handle, WM_TIMER, index + 65536 * position, 0);
  EXPECT_TRUE(Log().Matches({{"b", "WM_TIMER", static_cast<long long>(index + 65536 * 1)},
                             {"c", "WM_TIMER", static_cast<long long>(index + 65536 * 2)}}));
}

TEST_F(WindowReentrancy, ControlTimersFollowTheirWindowWhenAnEarlierOneCloses) {
  tk::Ex_Window first, second, third;
  HWND firstHandle = Skin(first, 100, 60, {.captionButtons = 0});
  HWND secondHandle = Skin(second, 100, 60, {.captionButtons = 0});
  HWND thirdHandle = Skin(third, 100, 60, {.captionButtons = 0});
  RecordingControl mine("mine"), neighbour("neighbour");
  AddControl(secondHandle, mine, {RectF(10, 10, 20, 20)});
  AddControl(thirdHandle, neighbour, {RectF(10, 10, 20, 20)});
  const UINT_PTR old = tk::StartControlTimer(mine, 60000);
  tk::StartControlTimer(neighbour, 60000);
  // Closing the first window lowers the second and third windows' indexes by one.
  DestroyWindow(firstHandle);
  Log().Clear();

  // The old id of mine now decodes to the third window's first control.
  SendMessageA(secondHandle, WM_TIMER, old, 0);
  EXPECT_TRUE(Log().Matches({})) << "a stale id reaches no one";
  // Rebuilding the id from the second window's new index reaches mine.
  const UINT_PTR now = static_cast<UINT_PTR>(second.WindowIndex()) + 65536;
  SendMessageA(secondHandle, WM_TIMER, now, 0);
  EXPECT_TRUE(Log().Matches({{"mine", "WM_TIMER", static_cast<long long>(now)}}));
}

TEST_F(WindowReentrancy, ARealControlTimerTicksUnderItsNewIdAfterAShift) {
  tk::Ex_Window window;
  HWND handle = Skin(window, 300, 100, {.captionButtons = 0});
  RecordingControl a("a"), b("b");
  const int aId = AddControl(handle, a, {RectF(10, 40, 30, 20)});
  AddControl(handle, b, {RectF(50, 40, 30, 20)});
  // A real 10 ms timer; removing a then moves b to position 1.
  tk::StartControlTimer(b, 10);
  tk::RemoveControl(window.WindowIndex(), aId);
  Log().Clear();

  // Waits at most 2000 ms for the first tick, then stops the timer before checking so it does not
  // keep logging.
  WaitUntil([] { return !Log().Events().empty(); }, 2000);
  tk::StopControlTimer(b);
  ASSERT_FALSE(Log().Events().empty());
  const auto expected = static_cast<long long>(window.WindowIndex() + 65536);
  EXPECT_EQ(Log().Events().front().who, "b");
  // The tick carries the id b has after the shift: the window index plus 65536.
  EXPECT_EQ(Log().Events().front().arg, expected);
}

// ---- Key colour and fades of a reused window -----------------------------

TEST_F(WindowReentrancy, AReusedWindowObjectStartsWithoutTheOldKeyColour) {
  tk::Ex_Window window;
  Skin(window, 100, 60, {.keyColour = RGB(200, 0, 0), .captionButtons = 0});
  ASSERT_EQ(Probe(window).KeyColour(), RGB(200, 0, 0));
  window.Close();
  Skin(window, 100, 60, {.captionButtons = 0});
  // After Close and a new skin without a key colour, the colour reads 0, not the old one.
  EXPECT_EQ(Probe(window).KeyColour(), 0u);
}

TEST_F(WindowReentrancy, ARedrawWithFadeInCarriesARunningFadeOn) {
  tk::Ex_Window window;
  // Made by hand so the fade hook is in place before Create starts the fade-in.
  HWND handle = MakeTopLevel(100, 60);
  handles_.push_back(handle);
  script.fadeSteps.clear();
  tk::SetFadeStepHook(RecordFadeStep);
  window.Create(handle, {.captionButtons = 0});
  // Killing the fade timer lets the test drive the steps by hand: two timer messages give alphas
  // 51 and 102.
  KillTimer(handle, tk::FadeInTimerId);
  SendMessageA(handle, WM_TIMER, tk::FadeInTimerId, 0);
  SendMessageA(handle, WM_TIMER, tk::FadeInTimerId, 0);
  // The redraw with fade-in carries on from 102 instead of restarting, so finishing adds 153, 204
  // and 255, the steps of 51 up to full opacity.
  window.Redraw({}, std::nullopt, true);
  FinishFadeIn(handle, window);
  tk::SetFadeStepHook(nullptr);
  EXPECT_EQ(script.fadeSteps, (std::vector<int>{51, 102, 153, 204, 255}));
}

}  // namespace
}  // namespace tvtest
