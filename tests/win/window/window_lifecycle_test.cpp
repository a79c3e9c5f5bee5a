// Window list and window object: taking a window over, caption decorations,
// indices and positions when windows and controls go away, and releasing
// everything on Detach.
#include <algorithm>
#include <set>

#include "win/support/gdi_tally.h"
#include "window_fixture.h"

namespace tvtest {
namespace {


// Every image handed to GdipDisposeImage and every block handed to
// GlobalFree while it lives, in order.
class ReleaseRecorder {
 public:
  // Clears both logs before recording, so each test sees only the releases made while this
  // recorder lives. self_ lets the static hook functions, which get no object, reach the hooks'
  // original entry points.
  ReleaseRecorder()
      : dispose_("gdiplus.dll", "GdipDisposeImage", reinterpret_cast<void*>(&Dispose)),
        free_("kernel32.dll", "GlobalFree", reinterpret_cast<void*>(&Free)) {
    Disposed().clear();
    Freed().clear();
    self_ = this;
  }
  ~ReleaseRecorder() { self_ = nullptr; }
  bool Installed() const { return dispose_.Installed() && free_.Installed(); }
  // Function-local statics because the hooks are plain static functions. Only the constructor
  // clears them, so they still hold the last entries after the recorder is gone.
  static std::vector<tk::GpImage*>& Disposed() {
    static std::vector<tk::GpImage*> disposed;
    return disposed;
  }
  static std::vector<HGLOBAL>& Freed() {
    static std::vector<HGLOBAL> freed;
    return freed;
  }

 private:
  // Logs the image first, then forwards to the real GdipDisposeImage, so the image is still
  // released as usual.
  static tk::GpStatus WINGDIPAPI Dispose(tk::GpImage* image) {
    Disposed().push_back(image);
    return self_->dispose_.Original<decltype(&Dispose)>()(image);
  }
  // Same pattern for GlobalFree: record the block, then free it through the original function.
  static HGLOBAL WINAPI Free(HGLOBAL block) {
    Freed().push_back(block);
    return self_->free_.Original<decltype(&Free)>()(block);
  }

  static inline ReleaseRecorder* self_ = nullptr;
  ImportHook dispose_, free_;
};

using tk::RectF;

class WindowLifecycle : public SkinnedWindowTest {};

// Exact float equality is used because every expected edge is a whole number taken from the
// caption layout.
void ExpectRect(const RectF& actual, float x, float y, float width, float height) {
  EXPECT_EQ(actual.X, x);
  EXPECT_EQ(actual.Y, y);
  EXPECT_EQ(actual.Width, width);
  EXPECT_EQ(actual.Height, height);
}

// Window indices count from 1, and a new window is appended at the end of the list, so its index
// equals the new count. The back buffer is sized to the largest track size so that any later
// resize fits. The background matches the 300 x 200 window.
TEST_F(WindowLifecycle, AttachRegistersSubclassesAndBindsTheObject) {
  tk::Ex_Window window;
  const int before = tk::WindowCount();
  HWND handle = Skin(window, 300, 200);

  ASSERT_TRUE(window.IsAttached());
  EXPECT_EQ(tk::WindowCount(), before + 1);
  EXPECT_EQ(window.WindowIndex(), tk::WindowCount());
  EXPECT_EQ(tk::FindWindowIndex(handle), window.WindowIndex());
  EXPECT_EQ(tk::WindowAt(window.WindowIndex()), &window);
  EXPECT_EQ(GetPropA(handle, tk::WindowObjectProperty), static_cast<HANDLE>(&window));
  tk::WindowEntry* entry = tk::EntryAt(window.WindowIndex());
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->handle, handle);
  EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtrA(handle, GWLP_WNDPROC)), &tk::detail::SkinnedWindowThunk);
  EXPECT_EQ(entry->backBuffer.Width(), GetSystemMetrics(SM_CXMAXTRACK));
  EXPECT_EQ(entry->backBuffer.Height(), GetSystemMetrics(SM_CYMAXTRACK));
  EXPECT_EQ(entry->background.Width(), 300);
  EXPECT_EQ(entry->background.Height(), 200);
  EXPECT_NE(window.TooltipWindow(), nullptr);

  // After Close, FindWindowIndex returns 0 (not found), the window procedure is PlainProc again
  // and the object property is removed, while the HWND itself lives on.
  window.Close();
  EXPECT_FALSE(window.IsAttached());
  EXPECT_EQ(tk::FindWindowIndex(handle), 0);
  EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtrA(handle, GWLP_WNDPROC)), &PlainProc);
  EXPECT_EQ(GetPropA(handle, tk::WindowObjectProperty), nullptr);
}

// Even with WS_CAPTION, the client rectangle covers the full 320 x 150, because the skin draws its
// own caption.
TEST_F(WindowLifecycle, WholeWindowBecomesClientArea) {
  tk::Ex_Window window;
  HWND handle = Skin(window, 320, 150, {}, WS_POPUP | WS_CAPTION | WS_SYSMENU);
  RECT client{};
  GetClientRect(handle, &client);
  EXPECT_EQ(client.right, 320);
  EXPECT_EQ(client.bottom, 150);
}

// Buttons are laid out right to left. Close is 39 wide and ends at 392, leaving 8 pixels to the
// right edge of 400. Minimise is 28 wide and ends at 353, where close begins.
TEST_F(WindowLifecycle, CaptionButtonsStandAtTheirPositionsFromTheRight) {
  tk::Ex_Window window;
  Skin(window, 400, 120, {.captionButtons = tk::CaptionCloseBit | tk::CaptionMinimiseBit});

  ASSERT_EQ(Probe(window).CaptionButtonList().size(), 2u);
  FakeCaptionPart& close = Part(Probe(window).CaptionButtonList()[0]);
  FakeCaptionPart& minimise = Part(Probe(window).CaptionButtonList()[1]);
  EXPECT_EQ(close.ButtonKind(), tk::CaptionCloseBit);
  EXPECT_EQ(minimise.ButtonKind(), tk::CaptionMinimiseBit);
  ExpectRect(close.created, 353, 6, 39, 19);
  ExpectRect(minimise.created, 325, 6, 28, 19);
  // The layout of every redraw puts them back on the same spots.
  ExpectRect(close.Rect(), 353, 6, 39, 19);
  ExpectRect(minimise.Rect(), 325, 6, 28, 19);
  EXPECT_EQ(Probe(window).CaptionIcon(), nullptr);

  EXPECT_EQ(window.CaptionButtonId(tk::CaptionCloseBit), IdOf(close.Control()));
  EXPECT_EQ(window.CaptionButtonId(tk::CaptionMinimiseBit), IdOf(minimise.Control()));
  // A kind that was not requested has no control, so its id is 0.
  EXPECT_EQ(window.CaptionButtonId(tk::CaptionMaximiseBit), 0);
}

// Bits 4 to 256 fill slots from the right in ascending bit order. The first slot ends at 492 (500
// minus 8) and starts at 453. Each later slot is 28 further left: 453, 425, 397 and so on down to
// 285.
TEST_F(WindowLifecycle, EveryCaptionKindTakesItsSlotInOrder) {
  tk::Ex_Window window;
  const int all = 4 | 8 | 16 | 32 | 64 | 128 | 256;
  Skin(window, 500, 120, {.captionButtons = all});
  const int kinds[] = {4, 8, 16, 32, 64, 128, 256};
  const float xs[] = {453, 425, 397, 369, 341, 313, 285};
  ASSERT_EQ(Probe(window).CaptionButtonList().size(), 7u);
  for (size_t i = 0; i < 7; ++i) {
    SCOPED_TRACE(kinds[i]);
    EXPECT_EQ(Probe(window).CaptionButtonList()[i]->ButtonKind(), kinds[i]);
    EXPECT_EQ(Part(Probe(window).CaptionButtonList()[i]).Rect().X, xs[i]);
  }
}

// When no set is given, bits 1, 2 and 4 are always present. WS_MAXIMIZEBOX adds 8 and
// WS_MINIMIZEBOX adds 16. The value 1024 gets the same defaults added to it. Any other given
// value, such as 6, is kept as it is.
TEST_F(WindowLifecycle, AutomaticCaptionSetFollowsTheWindowStyle) {
  struct Case {
    const char* name;
    DWORD style;
    std::optional<int> given;
    int expected;
  };
  const Case cases[] = {
      {"not given, both boxes", WS_POPUP | WS_MAXIMIZEBOX | WS_MINIMIZEBOX, std::nullopt, 1 | 2 | 4 | 8 | 16},
      {"not given, minimise box", WS_POPUP | WS_MINIMIZEBOX, std::nullopt, 1 | 2 | 4 | 16},
      {"not given, no boxes", WS_POPUP, std::nullopt, 1 | 2 | 4},
      {"1024 with maximise box", WS_POPUP | WS_MAXIMIZEBOX, 1024, 1024 | 1 | 2 | 4 | 8},
      {"given 6", WS_POPUP | WS_MAXIMIZEBOX | WS_MINIMIZEBOX, 6, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tk::Ex_Window window;
    HWND handle = Skin(window, 300, 100, {.captionButtons = c.given}, c.style);
    EXPECT_EQ(Probe(window).CaptionButtons(), c.expected);
    EXPECT_TRUE(GetWindowLongPtrA(handle, GWL_STYLE) & WS_SYSMENU);
    // Bit 1 decides whether the caption icon exists. Only bits 4, 8 and 16 are counted as caption
    // buttons here.
    EXPECT_EQ(Probe(window).CaptionIcon() != nullptr, (c.expected & 1) != 0);
    const size_t buttons = ((c.expected & 4) ? 1u : 0u) + ((c.expected & 8) ? 1u : 0u) + ((c.expected & 16) ? 1u : 0u);
    EXPECT_EQ(Probe(window).CaptionButtonList().size(), buttons);
    EXPECT_EQ(Probe(window).SystemMenu(), GetSystemMenu(handle, FALSE));
    // Each case destroys its window so that the next iteration's Ex_Window starts detached.
    DestroyWindow(handle);
  }
}

// An explicit 0 also removes WS_SYSMENU from the style.
TEST_F(WindowLifecycle, NoCaptionButtonsMeansNoDecorationsAndNoSystemMenuStyle) {
  tk::Ex_Window window;
  HWND handle = Skin(window, 300, 100, {.captionButtons = 0});
  EXPECT_EQ(Probe(window).CaptionButtons(), 0);
  EXPECT_FALSE(GetWindowLongPtrA(handle, GWL_STYLE) & WS_SYSMENU);
  EXPECT_TRUE(Probe(window).CaptionButtonList().empty());
  EXPECT_EQ(Probe(window).CaptionIcon(), nullptr);
}

// fixedSize strips WS_THICKFRAME. The getter Resizable() returns 1 for the fixed window and 0 for
// the sizeable one.
TEST_F(WindowLifecycle, FixedSizeRemovesTheSizingFrameAndResizableReportsIt) {
  tk::Ex_Window fixed;
  HWND fixedHandle = Skin(fixed, 200, 100, {.fixedSize = 1}, WS_POPUP | WS_THICKFRAME);
  EXPECT_FALSE(GetWindowLongPtrA(fixedHandle, GWL_STYLE) & WS_THICKFRAME);
  EXPECT_EQ(fixed.Resizable(), 1);

  tk::Ex_Window sizeable;
  HWND sizeableHandle = Skin(sizeable, 200, 100, {}, WS_POPUP);
  EXPECT_TRUE(GetWindowLongPtrA(sizeableHandle, GWL_STYLE) & WS_THICKFRAME);
  EXPECT_EQ(sizeable.Resizable(), 0);
  // The values returned by these setter calls are what this test pins down.
  EXPECT_EQ(sizeable.Resizable(0), 1);
  EXPECT_EQ(sizeable.Resizable(3), 0);
  EXPECT_EQ(sizeable.DragLock(), 1);
  EXPECT_EQ(sizeable.DragLock(1), 0);
}

// 85 % of 100 is 85, and 85 % of 50 is 42.5, which becomes row 42. The pixel 0x123456 comes back
// as 0x563412, with its low and high bytes swapped into COLORREF order.
TEST_F(WindowLifecycle, KeyColourComesFromTheSkinUnlessGiven) {
  // The skin's pixel at 85 % / 85 % (85, 42 of 100 x 50) is the key colour.
  const auto skin = MakeBmp(100, 50, [](int x, int y) -> std::uint32_t {
    return (x == 85 && y == 42) ? 0x123456 : 0xC0C0C0;
  });
  tk::Ex_Window fromSkin;
  HWND handle = Skin(fromSkin, 200, 100, {.skin = skin});
  EXPECT_EQ(Probe(fromSkin).KeyColour(), static_cast<COLORREF>(0x563412));
  EXPECT_EQ(SendMessageA(handle, tk::WM_TK_GETKEYCOLOUR, 0, 0), 0x563412);
  EXPECT_EQ(reinterpret_cast<tk::GpImage*>(SendMessageA(handle, tk::WM_TK_GETSKINIMAGE, 0, 0)),
            Probe(fromSkin).SkinImage().Handle());
  EXPECT_NE(Probe(fromSkin).SkinImage().Handle(), nullptr);

  tk::Ex_Window given;
  Skin(given, 200, 100, {.skin = skin, .keyColour = 0x0088FF});
  EXPECT_EQ(Probe(given).KeyColour(), static_cast<COLORREF>(0x0088FF));

  // A skin that fails to load keeps the given colour.
  const unsigned char junk[] = {1, 2, 3, 4};
  tk::Ex_Window broken;
  Skin(broken, 200, 100, {.skin = junk, .keyColour = 0xFF8800});
  EXPECT_EQ(Probe(broken).SkinImage().Handle(), nullptr);
  EXPECT_EQ(Probe(broken).KeyColour(), static_cast<COLORREF>(0xFF8800));
}

// A window without an opacity setting stays unlayered and has no present surface. Opacity(100) on
// such a window returns -1 and does not make it layered.
TEST_F(WindowLifecycle, OpaqueWindowsStayOpaqueAndLayeredOnesGetTheirSurface) {
  tk::Ex_Window opaque;
  HWND opaqueHandle = Skin(opaque, 200, 100);
  EXPECT_FALSE(GetWindowLongPtrA(opaqueHandle, GWL_EXSTYLE) & WS_EX_LAYERED);
  EXPECT_EQ(tk::EntryAt(opaque.WindowIndex())->present.Dc(), nullptr);
  EXPECT_EQ(opaque.Opacity(100), -1);
  EXPECT_FALSE(GetWindowLongPtrA(opaqueHandle, GWL_EXSTYLE) & WS_EX_LAYERED);

  tk::Ex_Window layered;
  // An opacity of 170 adds WS_EX_LAYERED and creates a present surface as wide as the 200 x 100
  // window.
  HWND layeredHandle = Skin(layered, 200, 100, {.opacity = 170});
  EXPECT_TRUE(GetWindowLongPtrA(layeredHandle, GWL_EXSTYLE) & WS_EX_LAYERED);
  EXPECT_EQ(tk::EntryAt(layered.WindowIndex())->present.Width(), 200);
  EXPECT_EQ(layered.Opacity(), 170);
  EXPECT_EQ(layered.Opacity(90), 90);
}

// Removing a window from the list shifts every later window down by one. Each control's reference
// follows its window, and control positions within the window are unchanged.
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

  DestroyWindow(firstHandle);

  EXPECT_FALSE(first.IsAttached());
  EXPECT_EQ(second.WindowIndex(), firstIndex);
  EXPECT_EQ(tk::FindWindowIndex(secondHandle), firstIndex);
  EXPECT_EQ(tk::WindowAt(firstIndex), &second);
  EXPECT_EQ(a.Ref().WindowIndex(), firstIndex);
  EXPECT_EQ(b.Ref().WindowIndex(), firstIndex);
  EXPECT_EQ(tk::ControlAt(firstIndex, 2), &b);
}

// Controls sit at x = 10, 60, 110, 160 and 210, each 40 wide, so x = 130 falls on c3 (position 3)
// and x = 180 on c4 (position 4). Positions count from 1.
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
  // While the press holds the capture, moving over c3 leaves the hover on c5.
  SendMessageA(handle, WM_MOUSEMOVE, MK_LBUTTON, Point(130, 50));  // captured: hover stays
  ASSERT_EQ(Probe(window).HoveredPosition(), 5);

  // Removing position 2 moves each later position down by one: focused and hovered go from 5 to 4,
  // pressed from 4 to 3. The removed control gets WM_DESTROY once, and its id and window index are
  // reset to 0.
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
  EXPECT_EQ(window.FocusedPosition(), 0);
  EXPECT_EQ(Probe(window).HoveredPosition(), 0);
  // The pressed one: the press and the capture end with it.
  EXPECT_EQ(tk::RemoveControl(index, ids[3]), 1);
  EXPECT_EQ(window.PressedPosition(), 0);
  EXPECT_EQ(Probe(window).MouseCaptured(), 0);
  EXPECT_NE(GetCapture(), handle);
  // The id is already removed, and 999 never existed, so both calls report 0.
  EXPECT_EQ(tk::RemoveControl(index, ids[4]), 0);
  EXPECT_EQ(tk::RemoveControl(index, 999), 0);

  // Ids are reused from the smallest free one; positions are not.
  RecordingControl c6("c6");
  // The free ids are ids[1], ids[3] and ids[4], and the smallest, ids[1], is reused. The new
  // control is appended after c1 and c3.
  EXPECT_EQ(AddControl(handle, c6, {RectF(0, 0, 5, 5)}), ids[1]);
  EXPECT_EQ(tk::FindControlPosition(index, ids[1]), 3) << "after c1 and c3";
}

// Installed before Create, so the skinned procedure subclasses over it. Its log entry shows that
// WM_DESTROY is passed on after the controls.
LRESULT CALLBACK RecordDestroyThenDefault(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) Log().Add("previous", message, 0);
  return DefWindowProcA(window, message, wParam, lParam);
}

// Function-local static, because RecordKillTimer is reached through a plain function pointer that
// carries no context.
std::vector<UINT_PTR>& KilledTimers() {
  static std::vector<UINT_PTR> killed;
  return killed;
}
// Returns TRUE without killing anything. The timers end with the window anyway; the test only
// checks that each one was asked for.
BOOL WINAPI RecordKillTimer(HWND, UINT_PTR id) {
  KilledTimers().push_back(id);
  return TRUE;
}

TEST_F(WindowLifecycle, DetachUndoesEverythingAndHandsTheDestroyOn) {
  tk::Ex_Window window;
  HWND handle = MakeTopLevel(300, 100);
  handles_.push_back(handle);
  SetWindowLongPtrA(handle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RecordDestroyThenDefault));
  window.Create(handle, {.captionButtons = 0, .fixedSize = 1});
  FinishFadeIn(handle, window);
  RecordingControl c1("c1"), c2("c2"), c3("c3");
  const int id1 = AddControl(handle, c1, {RectF(10, 10, 20, 20)});
  AddControl(handle, c2, {RectF(40, 10, 20, 20)});
  AddControl(handle, c3, {RectF(70, 10, 20, 20)});
  // The log is cleared after setup, so only the destroy sequence is left to match.
  for (RecordingControl* c : {&c1, &c2, &c3}) c->Record(true, false);
  // The press on c1 at (15, 15) takes the mouse capture, which the destroy must release.
  SendMessageA(handle, WM_LBUTTONDOWN, MK_LBUTTON, Point(15, 15));
  ASSERT_EQ(GetCapture(), handle);
  window.SetAccelerator(id1, 'g');
  const UINT_PTR timer2 = tk::StartControlTimer(c2, 60000);
  const UINT_PTR timer3 = tk::StartControlTimer(c3, 60000);
  Log().Clear();
  KilledTimers().clear();

  {
    // The hook is scoped to the destroy alone, so KillTimer works normally before and after.
    ImportHook kill("user32.dll", "KillTimer", reinterpret_cast<void*>(&RecordKillTimer));
    ASSERT_TRUE(kill.Installed());
    DestroyWindow(handle);
  }
  EXPECT_TRUE(Log().Matches({{"c3", "WM_DESTROY", 0}, {"c2", "WM_DESTROY", 0}, {"c1", "WM_DESTROY", 0},
                             {"previous", "WM_DESTROY", 0}}))
      << "controls last to first, then the previous procedure";
  EXPECT_NE(GetCapture(), handle);
  EXPECT_TRUE(Probe(window).Accelerators().empty());
  // The controls' timers and the fade-in timer must all appear among the killed ids.
  for (UINT_PTR id : {timer2, timer3, static_cast<UINT_PTR>(tk::FadeInTimerId)}) {
    EXPECT_NE(std::find(KilledTimers().begin(), KilledTimers().end(), id), KilledTimers().end()) << id;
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
  // The window stays alive, so releasing the capture is Detach's job rather than a side effect of
  // destruction.
  window.Detach(handle);
  EXPECT_TRUE(IsWindow(handle));
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(WindowLifecycle, HiddenControlsStillGetTheirDestroyMessage) {
  tk::Ex_Window window;
  HWND handle = Skin(window, 200, 100, {.captionButtons = 0});
  RecordingControl hidden("hidden"), suspended("suspended");
  // The extra zero fields give the control the test calls hidden. The second control has
  // autoRedraw cleared. Removing either one still sends its destroy.
  const int hiddenId = AddControl(handle, hidden, {RectF(10, 10, 20, 20), tk::KindLabel, 0, 0});
  const int suspendedId = AddControl(handle, suspended, {RectF(40, 10, 20, 20)});
  suspended.TestState().autoRedraw = 0;
  tk::RemoveControl(window.WindowIndex(), hiddenId);
  tk::RemoveControl(window.WindowIndex(), suspendedId);
  EXPECT_EQ(hidden.destroyed, 1);
  EXPECT_EQ(suspended.destroyed, 1);
}

// A control kind that never removes itself.
class BareControl : public tk::DrawnControl {
 public:
  // Ignores every event, including its own destroy, so any removal from the window comes from
  // DrawnControl itself.
  LRESULT OnEvent(HWND, UINT, WPARAM, LPARAM, int, int, int) override { return 0; }
  void ShowTooltip(std::string_view) override {}
  tk::ControlState& TestState() { return MutableState(); }
};

TEST_F(WindowLifecycle, AControlDestroyedWhileRegisteredLeavesItsWindow) {
  tk::Ex_Window window;
  HWND handle = Skin(window, 200, 100, {.captionButtons = 0});
  auto gone = std::make_unique<BareControl>();
  RecordingControl stays("stays");
  // Set on the control before AppendControl registers it at position 1.
  gone->TestState().autoRedraw = 1;
  tk::AppendControl(*gone, handle, {RectF(10, 10, 20, 20), 0, 1, 1});
  const int staysId = AddControl(handle, stays, {RectF(40, 10, 20, 20)});
  window.FocusControl(staysId);
  ASSERT_EQ(window.FocusedPosition(), 2);

  // Destroying the registered control removes it: stays moves from position 2 to 1 and the focus
  // moves with it.
  gone.reset();

  EXPECT_EQ(tk::EntryAt(window.WindowIndex())->controls.size(), 1u);
  EXPECT_EQ(tk::ControlAt(window.WindowIndex(), 1), &stays);
  EXPECT_EQ(window.FocusedPosition(), 1);
  // Hit testing at the removed control's old spot finds nothing, so the hover stays 0.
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
  // With check off, position 0 is accepted for an existing window. With check on, the position
  // must lie between 1 and the control count. Window index 0 and WindowCount()+1 are always
  // rejected.
  const Case cases[] = {{index, 0, false, true}, {index, 1, true, true},  {index, 2, true, false},
                        {index, 0, true, false}, {0, 1, false, false},    {tk::WindowCount() + 1, 1, false, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(tk::IsValidIndex(c.index, c.position, c.check), c.valid)
        << "index " << c.index << " position " << c.position << " check " << c.check;
  }
  // Out-of-range lookups return null or 0 instead of failing.
  EXPECT_EQ(tk::WindowAt(0), nullptr);
  EXPECT_EQ(tk::ControlAt(index, 2), nullptr);
  EXPECT_EQ(tk::FindControlPosition(0, 1), 0);
  EXPECT_EQ(tk::RemoveControl(0, 1), 0);
}

TEST_F(WindowLifecycle, DestroyReleasesEverySurfaceAndControl) {
  tk::Ex_Window window;
  HWND handle = MakeTopLevel(300, 200);
  handles_.push_back(handle);
  // The tally is installed before Create, so it counts every DC and GDI object the window makes.
  GdiTally tally;
  ASSERT_TRUE(tally.Installed());
  window.Create(handle, {.opacity = 170});
  FinishFadeIn(handle, window);
  RecordingControl control("control");
  AddControl(handle, control, {RectF(10, 10, 20, 20)});

  // The handles are collected before the destroy because the entry no longer exists afterwards.
  tk::WindowEntry* entry = tk::EntryAt(window.WindowIndex());
  const HGDIOBJ objects[] = {entry->backBuffer.Bitmap(), entry->background.Bitmap(), entry->present.Bitmap(),
                             entry->backBuffer.Dc(), entry->background.Dc(), entry->present.Dc()};
  for (HGDIOBJ object : objects) ASSERT_NE(GetObjectType(object), 0u);
  HWND tooltip = window.TooltipWindow();
  ASSERT_TRUE(IsWindow(tooltip));

  DestroyWindow(handle);

  // GetObjectType returns 0 for a handle that no longer names an object, so each surface must be
  // deleted.
  for (HGDIOBJ object : objects) EXPECT_EQ(GetObjectType(object), 0u) << object;
  EXPECT_FALSE(IsWindow(tooltip));
  EXPECT_EQ(control.destroyed, 1);
  EXPECT_EQ(IdOf(control), 0);
  EXPECT_TRUE(Probe(window).CaptionButtonList().empty());
  EXPECT_EQ(Probe(window).CaptionIcon(), nullptr);
  EXPECT_EQ(Probe(window).SkinImage().Handle(), nullptr);
  EXPECT_TRUE(GdiTally::Live().empty()) << GdiTally::Live().size() << " DCs or GDI objects left";
}

TEST_F(WindowLifecycle, CloseReleasesEverySurfaceOfALiveWindow) {
  tk::Ex_Window window;
  HWND handle = MakeTopLevel(300, 200);
  handles_.push_back(handle);
  GdiTally tally;
  window.Create(handle, {.skin = SolidBmp(50, 40, 0x808080)});
  FinishFadeIn(handle, window);
  // At least the window DC, two memory DCs and two DIB sections must be live after attaching.
  ASSERT_GE(GdiTally::Live().size(), 5u);  // window DC, two memory DCs, two DIB sections
  window.Close();
  EXPECT_TRUE(GdiTally::Live().empty()) << GdiTally::Live().size() << " DCs or GDI objects left";
  EXPECT_TRUE(IsWindow(handle));
  // Nothing of the skinned window answers any more.
  EXPECT_EQ(SendMessageA(handle, tk::WM_TK_GETKEYCOLOUR, 0, 0), 0);
}

// Create on a destroyed handle must fail early: no registration, and no GDI object left over from
// decoding the skin, including after the object is destroyed.
TEST_F(WindowLifecycle, CreateOnAHandleThatIsNoWindowTakesNothing) {
  HWND gone = MakeTopLevel(200, 100);
  DestroyWindow(gone);
  const int before = tk::WindowCount();
  GdiTally tally;
  ASSERT_TRUE(tally.Installed());
  {
    tk::Ex_Window window;
    EXPECT_EQ(window.Create(gone, {.skin = SolidBmp(40, 30, 0x808080)}), nullptr);
    EXPECT_FALSE(window.IsAttached());
    EXPECT_EQ(tk::WindowCount(), before);
  }
  EXPECT_EQ(tk::WindowCount(), before);
  EXPECT_TRUE(GdiTally::Live().empty()) << GdiTally::Live().size() << " DCs or GDI objects left";
}

TEST_F(WindowLifecycle, OneObjectServesOneWindowAfterAnother) {
  // The message box reuses its window object for every box it shows.
  tk::Ex_Window window;
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    HWND handle = Skin(window, 320, 150, {.keyColour = 0xFF8800, .captionButtons = 6, .opacity = 170});
    EXPECT_EQ(Probe(window).CaptionButtonList().size(), 1u);
    // With opacity 170, each new attach starts its fade-in from alpha 0, even though the object
    // was used before.
    EXPECT_EQ(Probe(window).FadeAlpha(), 0);
    EXPECT_EQ(window.Redrawing(), 0);
    EXPECT_EQ(tk::FindWindowIndex(handle), window.WindowIndex());
    // Closed while its fade-in still runs.
    window.Redraw({}, std::nullopt, true);
    SendMessageA(handle, WM_TIMER, tk::FadeInTimerId, 0);
    DestroyWindow(handle);
    EXPECT_FALSE(window.IsAttached());
  }
}

TEST_F(WindowLifecycle, CreateOnAnAttachedObjectMovesItWithItsNewSkin) {
  tk::Ex_Window window;
  // Calling Create again on an attached object detaches it from the first window, which is left
  // unregistered, with no property and with PlainProc restored.
  HWND first = Skin(window, 200, 100, {.skin = SolidBmp(40, 30, 0xFF0000), .captionButtons = 0});
  HWND second = Skin(window, 200, 100, {.skin = SolidBmp(60, 50, 0x00FF00), .captionButtons = 0, .cornerRadius = 1});

  EXPECT_EQ(tk::FindWindowIndex(first), 0);
  EXPECT_EQ(GetPropA(first, tk::WindowObjectProperty), nullptr);
  EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtrA(first, GWLP_WNDPROC)), &PlainProc);
  EXPECT_EQ(tk::FindWindowIndex(second), window.WindowIndex());
  ASSERT_NE(Probe(window).SkinImage().Handle(), nullptr) << "the new skin went with the old window";
  EXPECT_EQ(Probe(window).SkinImage().Width(), 60u);
  tk::DibSurface& back = tk::EntryAt(window.WindowIndex())->backBuffer;
  // The flush is synchronous so that GDI+ has finished drawing before the pixel is read. The
  // centre of the back buffer must show the new green skin.
  tk::GdipFlush(back.Graphics(), tk::FlushIntentionSync);
  EXPECT_TRUE(PixelAt(back, 30, 25, 0xFF00FF00, 1));
}

TEST_F(WindowLifecycle, AcceleratorsAreSetReplacedAndRemoved) {
  tk::Ex_Window window;
  HWND handle = Skin(window, 200, 100);
  // Setting an id that already has an accelerator replaces its character in place, so id 3 stays
  // first with 'h'. The message path adds to the same list.
  EXPECT_EQ(window.SetAccelerator(3, 'g'), 1);
  EXPECT_EQ(SendMessageA(handle, tk::WM_TK_SETACCELERATOR, 4, 'o'), 1);
  EXPECT_EQ(window.SetAccelerator(3, 'h'), 1);
  ASSERT_EQ(Probe(window).Accelerators().size(), 2u);
  EXPECT_EQ(Probe(window).Accelerators()[0].character, 'h');
  EXPECT_EQ(Probe(window).Accelerators()[1].controlId, 4);
  // Character 0 removes the entry. This returns 1 once and 0 when there is nothing left to remove.
  EXPECT_EQ(window.SetAccelerator(3, 0), 1);
  EXPECT_EQ(window.SetAccelerator(3, 0), 0);
  EXPECT_EQ(window.SetAccelerator(9, 0), 0);
  EXPECT_EQ(Probe(window).Accelerators().size(), 1u);
}

TEST_F(WindowLifecycle, SkinImageHandleReplacesTheSkinAndKeepsTheOneItHolds) {
  tk::Ex_Window window;
  HWND handle = Skin(window, 200, 100, {.skin = SolidBmp(40, 30, 0x336699), .captionButtons = 0});
  // Installed after Skin, so only the releases made by this test are logged.
  ReleaseRecorder recorder;
  ASSERT_TRUE(recorder.Installed());
  tk::GpImage* held = window.SkinImageHandle();
  ASSERT_NE(held, nullptr);

  // Handed back, the skin stays the window's and stays alive.
  EXPECT_EQ(window.SkinImageHandle(held), held);
  EXPECT_TRUE(ReleaseRecorder::Disposed().empty()) << "the held skin was disposed";
  EXPECT_EQ(Probe(window).SkinImage().Width(), 40u);

  // A new image replaces it: the old one goes at once, the new one with the window.
  tk::GpBitmap* other = nullptr;
  ASSERT_EQ(tk::GdipCreateBitmapFromScan0(20, 10, 0, PixelFormat32bppARGB, nullptr, &other), tk::Ok);
  EXPECT_EQ(window.SkinImageHandle(other), other);
  // The replaced image is disposed at once. The new image is disposed only when the window is
  // destroyed, after the first.
  EXPECT_EQ(ReleaseRecorder::Disposed(), std::vector<tk::GpImage*>{held});
  EXPECT_EQ(reinterpret_cast<tk::GpImage*>(SendMessageA(handle, tk::WM_TK_GETSKINIMAGE, 0, 0)), other);
  DestroyWindow(handle);
  EXPECT_EQ(ReleaseRecorder::Disposed(), (std::vector<tk::GpImage*>{held, other}));
}

TEST_F(WindowLifecycle, SetCaptionButtonChangesOnlyAButtonOfThatKind) {
  tk::Ex_Window window;
  Skin(window, 300, 100, {.captionButtons = tk::CaptionCloseBit});
  FakeCaptionPart& close = Part(Probe(window).CaptionButtonList()[0]);
  // Code 1 sets disabled, 2 the tooltip text and 3 the rectangle. Each call here returns 0.
  EXPECT_EQ(window.SetCaptionButton(tk::CaptionCloseBit, 1, 1), 0);
  EXPECT_EQ(close.Control().State().disabled, 1);
  EXPECT_EQ(window.SetCaptionButton(tk::CaptionCloseBit, 2, std::string_view("关闭")), 0);
  EXPECT_EQ(close.Control().State().tooltipText, "关闭");
  EXPECT_EQ(window.SetCaptionButton(tk::CaptionCloseBit, 3, RectF(1, 2, 30, 15)), 0);
  ExpectRect(close.Rect(), 1, 2, 30, 15);
  // No button of maximise kind exists, so the close button keeps its disabled state.
  EXPECT_EQ(window.SetCaptionButton(tk::CaptionMaximiseBit, 1, 1), 0);
  EXPECT_EQ(close.Control().State().disabled, 1);
}

TEST_F(WindowLifecycle, CloneCopiesSettingsButNotTheWindow) {
  tk::Ex_Window window;
  Skin(window, 200, 100, {.skin = SolidBmp(40, 30, 0x336699), .cornerRadius = 0});
  window.SetOnClick(recorders::OnClick);
  // The clone is not attached but carries the key colour, the corner radius and a 40-wide skin.
  std::unique_ptr<tk::Ex_Window> copy = window.Clone();
  EXPECT_FALSE(copy->IsAttached());
  EXPECT_EQ(Probe(*copy).KeyColour(), Probe(window).KeyColour());
  EXPECT_EQ(copy->CornerRadius(), 0);
  ASSERT_NE(Probe(*copy).SkinImage().Handle(), nullptr);
  EXPECT_EQ(Probe(*copy).SkinImage().Width(), 40u);

  // GDI+ may decode a skin's bytes again at any time: they stay allocated
  // while the copy holds the skin, after the original let go of it.
  ReleaseRecorder recorder;
  ASSERT_TRUE(recorder.Installed());
  window.Close();
  EXPECT_TRUE(ReleaseRecorder::Freed().empty()) << "the skin's bytes were freed under the copy";
  EXPECT_TRUE(ReleaseRecorder::Disposed().empty());
  EXPECT_EQ(Probe(*copy).SkinImage().Width(), 40u);
  copy.reset();
  EXPECT_EQ(ReleaseRecorder::Freed().size(), 1u);
  EXPECT_EQ(ReleaseRecorder::Disposed().size(), 1u);
}

}  // namespace
}  // namespace tvtest
