// Window procedure, the window's own messages: the sizing border and its
// edges, the minimum and maximum sizes, showing, the frame messages, and how
// redraws and control timers reach the controls.
#include "window_input_fixture.h"

namespace tvtest {
namespace {

using tk::RectF;

// The sizing border answers 1 at the corner only while no control holds the mouse: the press at
// (20, 50) lands inside a (10..40, 40..60) and captures, the border then answers 0, and the
// release gives it back.
TEST_F(WindowInput, NoSizingBorderWhileAControlHoldsTheMouse) {
  tk::Ex_Window window;
  HWND handle = Open(window, {.captionButtons = 0, .fixedSize = 0});
  RecordingControl a("a");
  AddControl(handle, a, {RectF(10, 40, 30, 20)});
  // A point 3 pixels inside the bottom-right corner of a 300 by 200 window, which falls in the
  // bottom-right sizing zone.
  const LPARAM corner = Point(300 - 3, 200 - 3);
  EXPECT_EQ(window.HandleSizingBorder(handle, WM_MOUSEMOVE, corner), 1);
  SendMessageA(handle, WM_LBUTTONDOWN, MK_LBUTTON, Point(20, 50));
  ASSERT_EQ(Probe(window).MouseCaptured(), 1);
  EXPECT_EQ(window.HandleSizingBorder(handle, WM_MOUSEMOVE, corner), 0);
  Begin();
  // While captured, the move at the border goes to the pressed control with its button flags
  // instead of starting a sizing hover.
  SendMessageA(handle, WM_MOUSEMOVE, MK_LBUTTON, corner);
  EXPECT_TRUE(Log().Matches({{"a", "WM_MOUSEMOVE", MK_LBUTTON}})) << "the pressed control gets the move";
  SendMessageA(handle, WM_LBUTTONUP, 0, Point(20, 50));
  EXPECT_EQ(window.HandleSizingBorder(handle, WM_MOUSEMOVE, corner), 1);
}

TEST_F(WindowInput, RedrawControlsPaintsTheOneControlAskedFor) {
  tk::Ex_Window window;
  HWND handle = Open(window);
  RecordingControl a("a"), b("b");
  AddControl(handle, a, {RectF(10, 40, 30, 20)});
  const int bId = AddControl(handle, b, {RectF(50, 40, 30, 20)});
  Begin();
  // Repaints only the control with bId and hands it present 1; a is not painted.
  window.RedrawControls(bId, 1);
  EXPECT_TRUE(Log().Matches({{"b", "WM_PAINT", tk::PaintNormal}}));
  EXPECT_EQ(b.lastPresent, 1);
  Begin();
  // With no arguments every control is repainted in position order, and a gets present 0.
  window.RedrawControls();
  EXPECT_TRUE(Log().Matches({{"a", "WM_PAINT", tk::PaintNormal}, {"b", "WM_PAINT", tk::PaintNormal}}));
  EXPECT_EQ(a.lastPresent, 0);
}

TEST_F(WindowInput, ControlTimersReachOnlyTheControlThatStartedThemUnlessTheWindowIsBusy) {
  tk::Ex_Window window;
  HWND handle = Open(window);
  RecordingControl a("a"), b("b");
  AddControl(handle, a, {RectF(10, 40, 30, 20)});
  AddControl(handle, b, {RectF(50, 40, 30, 20)});
  const int index = window.WindowIndex();
  // b sits at position 2, so its id is the window index plus 131072; the receiving window splits
  // the id back into index and position.
  const UINT_PTR timerOfB = tk::StartControlTimer(b, 60000);
  EXPECT_EQ(timerOfB, static_cast<UINT_PTR>(index + 65536 * 2)) << "window index + 65536 x position";
  SendMessageA(handle, WM_TIMER, timerOfB, 0);
  SendMessageA(handle, WM_TIMER, static_cast<UINT_PTR>(index + 65536 * 1), 0);  // a started none
  SendMessageA(handle, WM_TIMER, static_cast<UINT_PTR>(index + 65536 * 3), 0);  // no position 3
  // Only b's id reaches a control; an id naming a control without a timer, or no control at all,
  // is dropped.
  EXPECT_TRUE(Log().Matches({{"b", "WM_TIMER", static_cast<long long>(timerOfB)}}));

  // During a fade-in nothing reaches the controls.
  window.Redraw({}, std::nullopt, true);
  // Killing the fade-in timer leaves the fade unfinished, so the window is still busy when the
  // next timer message arrives.
  KillTimer(handle, tk::FadeInTimerId);
  Begin();
  SendMessageA(handle, WM_TIMER, timerOfB, 0);
  EXPECT_TRUE(Log().Matches({}));
  FinishFadeIn(handle, window);
}

// With W 200 and H 100 the top band is rows 0..7, the bottom band starts at row 91, the left band
// is columns 0..7 and the right starts at 191, while the left corners reach to column 9; a case
// with edge 0 expects the cursor left unchanged.
TEST_F(WindowInput, SizingEdgeCoversTheWholeBorderTable) {
  struct Case {
    int x, y, edge, cursor;
  };
  const int W = 200, H = 100;
  const Case cases[] = {
      {0, 0, WMSZ_TOPLEFT, 32642},     {9, 7, WMSZ_TOPLEFT, 32642},      {10, 0, WMSZ_TOP, 32645},
      {190, 7, WMSZ_TOP, 32645},       {191, 0, WMSZ_TOPRIGHT, 32643},   {199, 7, WMSZ_TOPRIGHT, 32643},
      {0, 8, WMSZ_LEFT, 32644},        {7, 50, WMSZ_LEFT, 32644},        {8, 50, 0, 0},
      {190, 50, 0, 0},                 {191, 50, WMSZ_RIGHT, 32644},     {199, 90, WMSZ_RIGHT, 32644},
      {9, 91, WMSZ_BOTTOMLEFT, 32643}, {10, 91, WMSZ_BOTTOM, 32645},     {100, 99, WMSZ_BOTTOM, 32645},
      {191, 91, WMSZ_BOTTOMRIGHT, 32642}, {W - 3, H - 3, WMSZ_BOTTOMRIGHT, 32642},
  };
  for (const Case& c : cases) {
    // Resetting the cursor first lets a no-edge case be checked by the cursor staying at this
    // resource.
    SetCursor(LoadCursorA(nullptr, MAKEINTRESOURCEA(32512)));
    EXPECT_EQ(tk::SizingEdge(c.x, c.y, W, H), c.edge) << "at (" << c.x << ", " << c.y << ")";
    const int cursor = c.cursor != 0 ? c.cursor : 32512;
    EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, MAKEINTRESOURCEA(cursor))) << "at (" << c.x << ", " << c.y << ")";
  }
}

TEST_F(WindowInput, SizingBorderStartsSizingUnlessFixedOrMaximised) {
  tk::Ex_Window window;
  HWND handle = Open(window, {.captionButtons = 0, .fixedSize = 0}, 200, 100);  // sizeable
  RecordingControl corner("corner");
  // The control covers (150..200, 60..100), so (197, 97) is both on the sizing border and inside
  // the control.
  const int id = AddControl(handle, corner, {RectF(150, 60, 50, 40)});
  SendMessageA(handle, WM_MOUSEMOVE, 0, Point(160, 70));
  Begin();

  SendMessageA(handle, WM_MOUSEMOVE, 0, Point(197, 97));
  EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, MAKEINTRESOURCEA(32642)));
  SendMessageA(handle, WM_LBUTTONDOWN, MK_LBUTTON, Point(197, 97));
  // The press repaints the corner control once more and starts sizing through WM_SYSCOMMAND with
  // SC_SIZE plus the bottom-right edge, taking no capture.
  EXPECT_TRUE(Log().Matches({
      {"corner", "WM_PAINT", tk::PaintAfterSizingHover},
      {"corner", "WM_PAINT", tk::PaintAfterSizingHover},
      {"window", "WM_SYSCOMMAND", SC_SIZE | WMSZ_BOTTOMRIGHT},
  }));
  EXPECT_EQ(Probe(window).MouseCaptured(), 0);

  // Fixed size: the corner is an ordinary part of the control.
  window.Resizable(0);
  Begin();
  SendMessageA(handle, WM_LBUTTONDOWN, MK_LBUTTON, Point(197, 97));
  // With resizing off the corner press is an ordinary press on the control at position 1.
  EXPECT_EQ(window.PressedPosition(), 1);
  SendMessageA(handle, WM_LBUTTONUP, 0, Point(197, 97));

  // Maximised: the top-left corner is an ordinary empty area, which drags.
  window.Resizable(1);
  // Maximised, the border is ignored: (3, 3) lies outside the control, so the press leaves the
  // hovered corner and drags like an empty area.
  ShowWindow(handle, SW_MAXIMIZE);
  ASSERT_TRUE(IsZoomed(handle));
  corner.Record(true, false);
  SendMessageA(handle, WM_MOUSEMOVE, 0, Point(160, 70));
  Begin();
  SendMessageA(handle, WM_LBUTTONDOWN, MK_LBUTTON, Point(3, 3));
  EXPECT_TRUE(Log().Matches({{"OnMouseLeave", "", id}, {"window", "WM_NCLBUTTONDOWN", HTCAPTION}}));
  ShowWindow(handle, SW_RESTORE);
}

TEST_F(WindowInput, MinMaxInfoLimitsFollowWorkAreaAndCaptionButtons) {
  tk::Ex_Window window;
  HWND handle = Open(window, {.captionButtons = tk::CaptionCloseBit | tk::CaptionMinimiseBit, .fixedSize = 1});
  RECT work{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  MINMAXINFO info{};
  EXPECT_EQ(SendMessageA(handle, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info)), 0);
  // The maximised width is one pixel wider than the work area while the height matches it; a
  // 1920-wide work area gives 1921.
  EXPECT_EQ(info.ptMaxSize.x, work.right - work.left + 1);
  EXPECT_EQ(info.ptMaxSize.y, work.bottom - work.top);
  EXPECT_EQ(info.ptMaxPosition.x, work.left);
  EXPECT_EQ(info.ptMaxPosition.y, work.top);
  // With the close and minimise bits set the minimum width comes to 28 * 2 + 11 + 40 = 107.
  EXPECT_EQ(info.ptMinTrackSize.x, 28 * 2 + 11 + 40);
  EXPECT_EQ(info.ptMinTrackSize.y, 40);
}

TEST_F(WindowInput, ShowingWithTheStateBitParksTheWindowBelowTheScreen) {
  tk::Ex_Window window;
  HWND handle = Open(window);
  struct Case {
    UINT flags;
    bool moved;
  };
  // Only the first case, with 0x8000 and SWP_SHOWWINDOW together and no SWP_NOMOVE, moves the
  // window; every other case leaves x and y as sent.
  const Case cases[] = {{0x8000 | SWP_SHOWWINDOW, true},
                        {0x8000 | SWP_SHOWWINDOW | SWP_NOMOVE, false},
                        {0x8000, false},
                        {SWP_SHOWWINDOW, false}};
  for (const Case& c : cases) {
    WINDOWPOS pos{handle, nullptr, 10, 20, 200, 100, c.flags};
    const LRESULT result = SendMessageA(handle, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
    if (c.moved) {
      EXPECT_EQ(result, 0);
      // The right edge stays at the screen's right and the top goes to the screen's bottom: on a
      // 1920 by 1080 screen (10, 20) becomes (1720, 1080).
      EXPECT_EQ(pos.x, GetSystemMetrics(SM_CXSCREEN) - 200) << std::hex << c.flags;
      EXPECT_EQ(pos.y, GetSystemMetrics(SM_CYSCREEN)) << std::hex << c.flags;
    } else {
      EXPECT_EQ(pos.x, 10) << std::hex << c.flags;
      EXPECT_EQ(pos.y, 20) << std::hex << c.flags;
    }
  }
}

TEST_F(WindowInput, FrameMessagesLeaveNoSystemFrame) {
  tk::Ex_Window window;
  HWND handle = Open(window);
  NCCALCSIZE_PARAMS params{};
  params.rgrc[0] = {0, 0, 300, 200};
  // Returning 1 with the proposed rectangle kept at full size leaves no non-client area.
  EXPECT_EQ(SendMessageA(handle, WM_NCCALCSIZE, 1, reinterpret_cast<LPARAM>(&params)), 1);
  EXPECT_EQ(params.rgrc[0].right, 300);
  EXPECT_EQ(SendMessageA(handle, WM_NCACTIVATE, 0, 0), 1);
  EXPECT_EQ(SendMessageA(handle, WM_NCACTIVATE, 1, 0), 0);

  // A system-menu command chosen from the caption icon becomes WM_SYSCOMMAND.
  Begin();
  SendMessageA(handle, WM_COMMAND, SC_MOVE, 0);
  EXPECT_TRUE(Log().Matches({{"window", "WM_SYSCOMMAND", SC_MOVE}}));
}

}  // namespace
}  // namespace tvtest
