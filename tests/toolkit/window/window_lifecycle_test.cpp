// Window list and window object: indices and positions when windows and
// controls go away, releasing everything on Detach, and one object serving
// one window after another.
#include <algorithm>
#include <memory>
#include <vector>

#include "tests/support/gdi_ledger.h"
#include "tests/support/import_hook.h"
#include "window_lifecycle_fixture.h"

namespace tvtest {
namespace {

using tk::RectF;

// Each skinned window holds a numbered slot in the window list. The second window gets the slot
// right after the first, and its controls carry that index too. When the first window's handle is
// destroyed, the second window, its controls and the list lookups all move down one slot. Control
// positions stay as they were: b is still at position 2.
TEST_F(WindowLifecycle, DestroyingTheFirstOfTwoWindowsRenumbersTheSecond) {
  tk::Ex_Window first;
  tk::Ex_Window second;
  HWND firstHandle = Skin(first, 200, 100, {.captionButtons = 0});
  HWND secondHandle = Skin(second, 200, 100, {.captionButtons = 0});
  RecordingControl a("a"), b("b");
  AddControl(secondHandle, a, {RectF(10, 10, 20, 20)});
  AddControl(secondHandle, b, {RectF(40, 10, 20, 20)});
  const int firstIndex = first.WindowIndex();
  ASSERT_EQ(second.WindowIndex(), firstIndex + 1);
  ASSERT_EQ(a.Ref().WindowIndex(), firstIndex + 1);

  // Only the handle is destroyed and Close is never called, so destroying the handle must be
  // enough to detach the object and close the gap in the list.
  DestroyWindow(firstHandle);

  EXPECT_FALSE(first.IsAttached());
  EXPECT_EQ(second.WindowIndex(), firstIndex);
  EXPECT_EQ(tk::FindWindowIndex(secondHandle), firstIndex);
  EXPECT_EQ(tk::WindowAt(firstIndex), &second);
  EXPECT_EQ(a.Ref().WindowIndex(), firstIndex);
  EXPECT_EQ(b.Ref().WindowIndex(), firstIndex);
  EXPECT_EQ(tk::ControlAt(firstIndex, 2), &b);
}

// The five controls are 40 wide and start at x = 10, 60, 110, 160 and 210. Point (130, 50) lands
// on c3 at position 3, and point (180, 50) lands on c4 at position 4. Pressing c4 also moves the
// focus there, which is why focus and hover are set to 5 again afterwards.
TEST_F(WindowLifecycle, RemovingControlsShiftsFocusedHoveredAndPressedPositions) {
  tk::Ex_Window window;
  HWND handle = Skin(window, 300, 100, {.captionButtons = 0});
  RecordingControl c1("c1"), c2("c2"), c3("c3"), c4("c4"), c5("c5");
  RecordingControl* controls[] = {&c1, &c2, &c3, &c4, &c5};
  int ids[5];
  for (int i = 0; i < 5; ++i) ids[i] = AddControl(handle, *controls[i], {RectF(10.0f + 50.0f * static_cast<float>(i), 30, 40, 40)});
  const int index = window.WindowIndex();

  // Press on position 4, then focus and hover on position 5 (FocusControl
  // hovers too).
  ASSERT_EQ(window.FocusControl(ids[4]), 5);
  SendMessageA(handle, WM_MOUSEMOVE, 0, Point(130, 50));
  ASSERT_EQ(Probe(window).HoveredPosition(), 3);
  SendMessageA(handle, WM_LBUTTONDOWN, MK_LBUTTON, Point(180, 50));
  ASSERT_EQ(window.PressedPosition(), 4);
  ASSERT_EQ(window.FocusedPosition(), 4);
  ASSERT_EQ(window.FocusControl(ids[4]), 5);
  // While the press holds the capture, moving over c3 does not move the hover off position 5.
  SendMessageA(handle, WM_MOUSEMOVE, MK_LBUTTON, Point(130, 50));  // captured: hover stays
  ASSERT_EQ(Probe(window).HoveredPosition(), 5);

  // Removing position 2 moves every position above it down by one: focus 5→4, hover 5→4, pressed
  // 4→3, and c5 now sits at position 4. The removed control is left with id 0 and window index 0,
  // and it has had exactly one destroy.
  EXPECT_EQ(tk::RemoveControl(index, ids[1]), 1);
  EXPECT_EQ(window.FocusedPosition(), 4);
  EXPECT_EQ(Probe(window).HoveredPosition(), 4);
  EXPECT_EQ(tk::ControlAt(index, 4), &c5);
  EXPECT_EQ(window.PressedPosition(), 3);
  EXPECT_EQ(Probe(window).MouseCaptured(), 1) << "removing another control leaves the press alone";
  EXPECT_EQ(GetCapture(), handle);
  EXPECT_EQ(IdOf(c2), 0);
  EXPECT_EQ(c2.Ref().WindowIndex(), 0);
  EXPECT_EQ(c2.destroyed, 1);

  // The focused control itself: the focus is gone.
  EXPECT_EQ(tk::RemoveControl(index, ids[4]), 1);
  // Removing c5, the focused and hovered control, clears both positions to 0 instead of leaving
  // them pointing at some other control.
  EXPECT_EQ(window.FocusedPosition(), 0);
  EXPECT_EQ(Probe(window).HoveredPosition(), 0);
  // The pressed one: the press and the capture end with it.
  EXPECT_EQ(tk::RemoveControl(index, ids[3]), 1);
  EXPECT_EQ(window.PressedPosition(), 0);
  EXPECT_EQ(Probe(window).MouseCaptured(), 0);
  EXPECT_NE(GetCapture(), handle);
  // Removing an id that is already gone, or one that never existed, returns 0 and changes nothing.
  EXPECT_EQ(tk::RemoveControl(index, ids[4]), 0);
  EXPECT_EQ(tk::RemoveControl(index, 999), 0);

  // Ids are reused from the smallest free one; positions are not.
  RecordingControl c6("c6");
  EXPECT_EQ(AddControl(handle, c6, {RectF(0, 0, 5, 5)}), ids[1]);
  // c1 and c3 are all that remain, at positions 1 and 2, so the new control is appended at
  // position 3 even though it gets an older id.
  EXPECT_EQ(tk::FindControlPosition(index, ids[1]), 3) << "after c1 and c3";
}

// This is installed as the window's own procedure before the skin is attached. Its log entry shows
// where WM_DESTROY reaches the earlier procedure, relative to the controls' destroys.
LRESULT CALLBACK RecordDestroyThenDefault(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) Log().Add("previous", message, 0);
  return DefWindowProcA(window, message, wParam, lParam);
}

// The window is set up with a capture, an accelerator and two long-running control timers.
// Destroying it must then release the capture, clear the accelerators, and call KillTimer for each
// control timer and for the fade-in timer id. The controls must hear WM_DESTROY before the earlier
// procedure does.
TEST_F(WindowLifecycle, DetachUndoesEverythingAndHandsTheDestroyOn) {
  tk::Ex_Window window;
  HWND handle = MakeTopLevel(300, 100);
  handles_.push_back(handle);
  // The procedure is replaced before Create, so that Create finds RecordDestroyThenDefault as the
  // procedure to pass messages on to.
  SetWindowLongPtrA(handle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RecordDestroyThenDefault));
  window.Create(handle, {.captionButtons = 0, .fixedSize = 1});
  FinishFadeIn(handle, window);
  RecordingControl c1("c1"), c2("c2"), c3("c3");
  const int id1 = AddControl(handle, c1, {RectF(10, 10, 20, 20)});
  AddControl(handle, c2, {RectF(40, 10, 20, 20)});
  AddControl(handle, c3, {RectF(70, 10, 20, 20)});
  for (RecordingControl* c : {&c1, &c2, &c3}) c->Record(true, false);
  SendMessageA(handle, WM_LBUTTONDOWN, MK_LBUTTON, Point(15, 15));
  ASSERT_EQ(GetCapture(), handle);
  window.SetAccelerator(id1, 'g');
  // At 60000 ms neither timer can fire while the test runs. Their ids only need to show up among
  // the KillTimer calls.
  const UINT_PTR timer2 = tk::StartControlTimer(c2, 60000);
  const UINT_PTR timer3 = tk::StartControlTimer(c3, 60000);
  Log().Clear();
  std::vector<UINT_PTR> killed;
  {
    // Recorded, not done.
    Intercept<BOOL, HWND, UINT_PTR> kill("user32.dll", "KillTimer", [&](auto, HWND, UINT_PTR id) {
      killed.push_back(id);
      return TRUE;
    });
    ASSERT_TRUE(kill.Installed());
    DestroyWindow(handle);
  }
  EXPECT_TRUE(Log().Matches({{"c3", "WM_DESTROY", 0}, {"c2", "WM_DESTROY", 0}, {"c1", "WM_DESTROY", 0},
                             {"previous", "WM_DESTROY", 0}}))
      << "controls last to first, then the previous procedure";
  EXPECT_NE(GetCapture(), handle);
  EXPECT_TRUE(Probe(window).Accelerators().empty());
  for (UINT_PTR id : {timer2, timer3, static_cast<UINT_PTR>(tk::FadeInTimerId)}) {
    EXPECT_NE(std::find(killed.begin(), killed.end(), id), killed.end()) << id;
  }
}

// Destroying the window drops the capture anyway; a Detach on a window that
// lives on must let go of it itself.
TEST_F(WindowLifecycle, DetachFromALiveWindowLetsAPressCaptureGo) {
  tk::Ex_Window window;
  HWND handle = MakeTopLevel(300, 100);
  handles_.push_back(handle);
  window.Create(handle, {.captionButtons = 0, .fixedSize = 1});
  FinishFadeIn(handle, window);
  RecordingControl pressed("pressed");
  AddControl(handle, pressed, {RectF(10, 10, 20, 20)});
  SendMessageA(handle, WM_LBUTTONDOWN, MK_LBUTTON, Point(15, 15));
  ASSERT_EQ(GetCapture(), handle);
  window.Detach(handle);
  EXPECT_TRUE(IsWindow(handle));
  // Detach leaves the window alive, so the window is never destroyed and the system never drops
  // the press's capture. The test checks that Detach releases it.
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(WindowLifecycle, HiddenControlsStillGetTheirDestroyMessage) {
  tk::Ex_Window window;
  HWND handle = Skin(window, 200, 100, {.captionButtons = 0});
  RecordingControl hidden("hidden"), suspended("suspended");
  // One control is a label with its extra entry fields set to 0, and the other has automatic
  // redraw turned off. Neither of these may keep a control from getting its destroy on removal.
  const int hiddenId = AddControl(handle, hidden, {RectF(10, 10, 20, 20), tk::KindLabel, 0, 0});
  const int suspendedId = AddControl(handle, suspended, {RectF(40, 10, 20, 20)});
  suspended.TestState().autoRedraw = 0;
  tk::RemoveControl(window.WindowIndex(), hiddenId);
  tk::RemoveControl(window.WindowIndex(), suspendedId);
  EXPECT_EQ(hidden.destroyed, 1);
  EXPECT_EQ(suspended.destroyed, 1);
}

// Releasing a removed control's press reaches the application, which may
// destroy the window then: the removed control and the others each hear
// WM_DESTROY once all the same.
LRESULT DestroyOnCaptureChanged(HWND window, UINT message, WPARAM, LPARAM) {
  if (message == WM_CAPTURECHANGED) DestroyWindow(window);
  // Returning tk::NotHandled lets the skinned procedure go on handling the message after the
  // window destroy has started inside this handler.
  return tk::NotHandled;
}

TEST_F(WindowLifecycle, EveryControlHearsItsDestroyOnceWhenTheRemovalDestroysTheWindow) {
  tk::Ex_Window window;
  HWND handle = MakeTopLevel(300, 100);
  handles_.push_back(handle);
  window.Create(handle, {.captionButtons = 0, .fixedSize = 1});
  FinishFadeIn(handle, window);
  RecordingControl pressed("pressed"), other("other");
  const int pressedId = AddControl(handle, pressed, {RectF(10, 10, 20, 20)});
  AddControl(handle, other, {RectF(40, 10, 20, 20)});
  SendMessageA(handle, WM_LBUTTONDOWN, MK_LBUTTON, Point(15, 15));
  ASSERT_EQ(GetCapture(), handle);
  window.SetOnMessage(DestroyOnCaptureChanged);

  // Removing the pressed control releases the capture. That sends WM_CAPTURECHANGED, and the
  // handler above destroys the window while the removal is still running.
  tk::RemoveControl(window.WindowIndex(), pressedId);

  EXPECT_FALSE(IsWindow(handle));
  EXPECT_EQ(pressed.destroyed, 1) << "the removed control";
  EXPECT_EQ(other.destroyed, 1) << "the control left in the window";
  EXPECT_FALSE(pressed.IsRegistered());
  EXPECT_FALSE(window.IsAttached());
}

// A control kind that never removes itself.
class BareControl : public tk::DrawnControl {
 public:
  // Every event returns 0 and nothing is recorded, so the only way this control leaves its window
  // is through its destruction.
  LRESULT OnEvent(HWND, UINT, WPARAM, LPARAM, int, int, int) override { return 0; }
  void ShowTooltip(std::string_view) override {}
  tk::ControlState& TestState() { return MutableState(); }
};

// Destroying a control that is still registered must take it out of its window's list. Here the
// control at position 1 goes: stays moves from position 2 to 1, the focus follows it, and the
// empty spot where the control was gets no hover.
TEST_F(WindowLifecycle, AControlDestroyedWhileRegisteredLeavesItsWindow) {
  tk::Ex_Window window;
  HWND handle = Skin(window, 200, 100, {.captionButtons = 0});
  auto gone = std::make_unique<BareControl>();
  RecordingControl stays("stays");
  gone->TestState().autoRedraw = 1;
  tk::AppendControl(*gone, handle, {RectF(10, 10, 20, 20), 0, 1, 1});
  const int staysId = AddControl(handle, stays, {RectF(40, 10, 20, 20)});
  window.FocusControl(staysId);
  ASSERT_EQ(window.FocusedPosition(), 2);

  // Resetting the pointer runs the control's destructor. No RemoveControl call is made.
  gone.reset();

  EXPECT_EQ(tk::EntryAt(window.WindowIndex())->controls.size(), 1u);
  EXPECT_EQ(tk::ControlAt(window.WindowIndex(), 1), &stays);
  EXPECT_EQ(window.FocusedPosition(), 1);
  SendMessageA(handle, WM_MOUSEMOVE, 0, Point(15, 15));  // where it was: nothing there now
  EXPECT_EQ(Probe(window).HoveredPosition(), 0);
}

TEST_F(WindowLifecycle, IndexChecksRejectWhatIsNotThere) {
  tk::Ex_Window window;
  HWND handle = Skin(window, 200, 100, {.captionButtons = 0});
  RecordingControl only("only");
  AddControl(handle, only, {RectF(10, 10, 20, 20)});
  const int index = window.WindowIndex();
  struct Case {
    int index, position;
    bool check, valid;
  };
  // Position 0 passes only when the check is off. With the check on, a position must be between 1
  // and the control count, which is 1 here. Index 0 and an index past WindowCount are never valid.
  const Case cases[] = {{index, 0, false, true}, {index, 1, true, true},  {index, 2, true, false},
                        {index, 0, true, false}, {0, 1, false, false},    {tk::WindowCount() + 1, 1, false, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(tk::IsValidIndex(c.index, c.position, c.check), c.valid)
        << "index " << c.index << " position " << c.position << " check " << c.check;
  }
  // Index 0 is the "no window" value, so every lookup or removal that uses it returns null or 0.
  EXPECT_EQ(tk::WindowAt(0), nullptr);
  EXPECT_EQ(tk::ControlAt(index, 2), nullptr);
  EXPECT_EQ(tk::FindControlPosition(0, 1), 0);
  EXPECT_EQ(tk::RemoveControl(0, 1), 0);
}

// The ledger records every DC and GDI object still alive. After the destroy, each surface's bitmap
// and DC must be invalid, which GetObjectType reports as 0. The tooltip window, caption buttons,
// icon and skin image must be gone, and the ledger must list nothing.
TEST_F(WindowLifecycle, DestroyReleasesEverySurfaceAndControl) {
  tk::Ex_Window window;
  HWND handle = MakeTopLevel(300, 200);
  handles_.push_back(handle);
  GdiLedger ledger;
  ASSERT_TRUE(ledger.Installed());
  window.Create(handle, {.opacity = 170});
  FinishFadeIn(handle, window);
  RecordingControl control("control");
  AddControl(handle, control, {RectF(10, 10, 20, 20)});

  tk::WindowEntry* entry = tk::EntryAt(window.WindowIndex());
  const HGDIOBJ objects[] = {entry->backBuffer.Bitmap(), entry->background.Bitmap(), entry->present.Bitmap(),
                             entry->backBuffer.Dc(), entry->background.Dc(), entry->present.Dc()};
  for (HGDIOBJ object : objects) ASSERT_NE(GetObjectType(object), 0u);
  HWND tooltip = window.TooltipWindow();
  ASSERT_TRUE(IsWindow(tooltip));

  DestroyWindow(handle);

  for (HGDIOBJ object : objects) EXPECT_EQ(GetObjectType(object), 0u) << object;
  EXPECT_FALSE(IsWindow(tooltip));
  EXPECT_EQ(control.destroyed, 1);
  EXPECT_EQ(IdOf(control), 0);
  EXPECT_TRUE(Probe(window).CaptionButtonList().empty());
  EXPECT_EQ(Probe(window).CaptionIcon(), nullptr);
  EXPECT_EQ(Probe(window).SkinImage().Handle(), nullptr);
  EXPECT_TRUE(ledger.Live(GdiLedger::Family::Gdi).empty()) << ledger.Live(GdiLedger::Family::Gdi).size() << " DCs or GDI objects left";
}

TEST_F(WindowLifecycle, CloseReleasesEverySurfaceOfALiveWindow) {
  tk::Ex_Window window;
  HWND handle = MakeTopLevel(300, 200);
  handles_.push_back(handle);
  GdiLedger ledger;
  window.Create(handle, {.skin = SolidBmp(50, 40, 0x808080)});
  FinishFadeIn(handle, window);
  ASSERT_GE(ledger.Live(GdiLedger::Family::Gdi).size(), 5u);  // window DC, two memory DCs, two DIB sections
  // Close is used on a window that stays alive, so everything the skin made, down to the window
  // DC, has to be released without the help of WM_DESTROY.
  window.Close();
  EXPECT_TRUE(ledger.Live(GdiLedger::Family::Gdi).empty()) << ledger.Live(GdiLedger::Family::Gdi).size() << " DCs or GDI objects left";
  EXPECT_TRUE(IsWindow(handle));
  // Nothing of the skinned window answers any more.
  EXPECT_EQ(SendMessageA(handle, tk::WM_TK_GETKEYCOLOUR, 0, 0), 0);
}

// The handle is destroyed before Create, so Create must fail with nullptr. The window list must
// keep its count and no GDI object may be left, both before and after the object's destructor
// runs.
TEST_F(WindowLifecycle, CreateOnAHandleThatIsNoWindowTakesNothing) {
  HWND gone = MakeTopLevel(200, 100);
  DestroyWindow(gone);
  const int before = tk::WindowCount();
  GdiLedger ledger;
  ASSERT_TRUE(ledger.Installed());
  {
    tk::Ex_Window window;
    EXPECT_EQ(window.Create(gone, {.skin = SolidBmp(40, 30, 0x808080)}), nullptr);
    EXPECT_FALSE(window.IsAttached());
    EXPECT_EQ(tk::WindowCount(), before);
  }
  EXPECT_EQ(tk::WindowCount(), before);
  EXPECT_TRUE(ledger.Live(GdiLedger::Family::Gdi).empty()) << ledger.Live(GdiLedger::Family::Gdi).size() << " DCs or GDI objects left";
}

TEST_F(WindowLifecycle, OneObjectServesOneWindowAfterAnother) {
  // The message box reuses its window object for every box it shows.
  tk::Ex_Window window;
  // Every round skins a new handle with the same object. Its caption buttons, fade alpha, redraw
  // flag and list slot must all start fresh, whatever the round before it left behind.
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    HWND handle = Skin(window, 320, 150, {.keyColour = 0xFF8800, .captionButtons = 6, .opacity = 170});
    EXPECT_EQ(Probe(window).CaptionButtonList().size(), 1u);
    EXPECT_EQ(Probe(window).FadeAlpha(), 0);
    EXPECT_EQ(window.Redrawing(), 0);
    EXPECT_EQ(tk::FindWindowIndex(handle), window.WindowIndex());
    // Closed while its fade-in still runs.
    window.Redraw({}, std::nullopt, true);
    // One fade-in tick after the redraw leaves the fade unfinished, so the destroy below meets a
    // fade-in that is still running.
    SendMessageA(handle, WM_TIMER, tk::FadeInTimerId, 0);
    DestroyWindow(handle);
    EXPECT_FALSE(window.IsAttached());
  }
}

// Calling Create again on an attached object detaches it from the first window. That window loses
// its list slot and its property, and its procedure goes back to PlainProc. The object then
// attaches to the second window and takes the new 60-pixel skin.
TEST_F(WindowLifecycle, CreateOnAnAttachedObjectMovesItWithItsNewSkin) {
  tk::Ex_Window window;
  HWND first = Skin(window, 200, 100, {.skin = SolidBmp(40, 30, 0xFF0000), .captionButtons = 0});
  HWND second = Skin(window, 200, 100, {.skin = SolidBmp(60, 50, 0x00FF00), .captionButtons = 0, .cornerRadius = 1});

  EXPECT_EQ(tk::FindWindowIndex(first), 0);
  EXPECT_EQ(GetPropA(first, tk::WindowObjectProperty), nullptr);
  EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtrA(first, GWLP_WNDPROC)), &PlainProc);
  EXPECT_EQ(tk::FindWindowIndex(second), window.WindowIndex());
  ASSERT_NE(Probe(window).SkinImage().Handle(), nullptr) << "the new skin went with the old window";
  EXPECT_EQ(Probe(window).SkinImage().Width(), 60u);
  tk::DibSurface& back = tk::EntryAt(window.WindowIndex())->backBuffer;
  // The flush makes any GDI+ drawing still queued land in the DIB before its pixel is read. The
  // pixel must be the new skin's green, within a tolerance of 1.
  tk::GdipFlush(back.Graphics(), tk::FlushIntentionSync);
  EXPECT_TRUE(PixelAt(back, 30, 25, 0xFF00FF00, 1));
}

}  // namespace
}  // namespace tvtest
