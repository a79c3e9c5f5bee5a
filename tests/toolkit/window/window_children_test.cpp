// Child windows of a skinned window that show what it composed beneath them:
// the window answers WM_PRINTCLIENT with its back buffer, and tells the
// children to paint again when it composes the part of it under them.
#include "toolkit/window/frame_composition.h"
#include "window_fixture.h"

namespace tvtest {
namespace {

using tk::RectF;

constexpr char kChildClass[] = "TvComposedChild";

LRESULT CALLBACK ChildProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Validates without painting, so that only the window under test makes
  // the update region.
  if (message == WM_PAINT) {
    PAINTSTRUCT paint{};
    BeginPaint(window, &paint);
    EndPaint(window, &paint);
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

HWND MakeChild(HWND parent, int x, int y, int width, int height) {
  static const bool registered = [] {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = ChildProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = kChildClass;
    return RegisterClassA(&windowClass) != 0;
  }();
  (void)registered;
  return CreateWindowExA(0, kChildClass, "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, x, y, width, height, parent,
                         nullptr, GetModuleHandleA(nullptr), nullptr);
}

// The child's update region as a rectangle in its own coordinates; empty
// when nothing is to be painted.
RECT Pending(HWND child) {
  RECT r{};
  GetUpdateRect(child, &r, FALSE);
  return r;
}

bool Empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// Validates every window of the thread, so that the next check sees only
// what the action under test invalidated.
void PaintAll(HWND top) {
  RedrawWindow(top, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  FlushMessages();
}

class WindowChildren : public SkinnedWindowTest {
 protected:
  // 200 x 120, a solid red skin stretched over the inside of the frame.
  HWND Open(tk::Ex_Window& window) {
    skin_ = SolidBmp(10, 10, 0xFF0000);
    HWND handle = Skin(window, 200, 120,
                       {.skin = skin_, .captionButtons = 0, .stretchSkin = 1, .cornerRadius = 0, .fixedSize = 1},
                       WS_POPUP | WS_CLIPCHILDREN);
    ParkCursor();
    ShowWindow(handle, SW_SHOWNOACTIVATE);
    return handle;
  }
  std::vector<unsigned char> skin_;
};

TEST_F(WindowChildren, PrintClientAnswersWithTheBackBufferAtTheDcsOrigin) {
  tk::Ex_Window window;
  HWND handle = Open(window);
  tk::WindowEntry& entry = *tk::EntryAt(window.WindowIndex());
  // A known mark in the back buffer where no frame ring lies.
  const RECT mark{40, 30, 42, 32};
  tk::BrushHandle green(CreateSolidBrush(RGB(0, 255, 0)));
  FillRect(entry.backBuffer.Dc(), &mark, green.get());

  tk::WindowDc screen(handle);
  tk::MemoryDc dc(CreateCompatibleDC(screen.get()));
  tk::BitmapHandle bitmap(CreateCompatibleBitmap(screen.get(), 20, 20));
  tk::SelectedObject selected(dc.get(), bitmap.get());
  tk::BrushHandle sentinel(CreateSolidBrush(RGB(1, 2, 3)));
  const RECT all{0, 0, 20, 20};

  struct Case {
    const char* name;
    LPARAM flags;
    bool drawn;
  };
  for (const Case c : {Case{"client asked for", PRF_CLIENT, true}, Case{"client not asked for", PRF_NONCLIENT, false},
                       Case{"visible, checked", PRF_CLIENT | PRF_CHECKVISIBLE, true}}) {
    SCOPED_TRACE(c.name);
    FillRect(dc.get(), &all, sentinel.get());
    // Where a child at (35, 25) would ask from.
    SetViewportOrgEx(dc.get(), -35, -25, nullptr);
    EXPECT_EQ(SendMessageA(handle, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc.get()), c.flags), 0);
    SetViewportOrgEx(dc.get(), 0, 0, nullptr);
    if (c.drawn) {
      EXPECT_EQ(GetPixel(dc.get(), 5, 5), RGB(0, 255, 0)) << "the mark at (40, 30)";
      EXPECT_EQ(GetPixel(dc.get(), 6, 6), RGB(0, 255, 0));
      EXPECT_EQ(GetPixel(dc.get(), 4, 5), RGB(255, 0, 0)) << "the skin beside it";
      EXPECT_EQ(GetPixel(dc.get(), 7, 7), RGB(255, 0, 0));
    } else {
      EXPECT_EQ(GetPixel(dc.get(), 5, 5), RGB(1, 2, 3));
    }
  }
}

TEST_F(WindowChildren, ChildrenUnderARecomposedPartAreInvalidatedWithTheirChildren) {
  tk::Ex_Window window;
  HWND handle = Open(window);
  HWND strip = MakeChild(handle, 20, 80, 100, 14);
  HWND inner = MakeChild(strip, 0, 0, 100, 14);  // a caption stacked in the strip
  HWND aside = MakeChild(handle, 150, 20, 30, 30);
  HWND hidden = MakeChild(handle, 20, 20, 30, 30);
  ShowWindow(hidden, SW_HIDE);
  PaintAll(handle);
  ASSERT_TRUE(Empty(Pending(strip)));

  // A part of the window over the strip's left end.
  tk::RedrawArea(window.WindowIndex(), RectF(10, 70, 40, 40), true);
  const RECT part = Pending(strip);
  EXPECT_EQ(part.left, 0);
  EXPECT_EQ(part.top, 0);
  EXPECT_EQ(part.right, 30) << "up to x = 50 of the window";
  EXPECT_EQ(part.bottom, 14);
  EXPECT_FALSE(Empty(Pending(inner)));
  EXPECT_TRUE(Empty(Pending(aside)));
  EXPECT_TRUE(Empty(Pending(hidden)));
  RECT own{};
  EXPECT_FALSE(GetUpdateRect(handle, &own, FALSE)) << "the window itself presented the part already";

  // A whole new frame: every visible child.
  PaintAll(handle);
  window.Redraw({}, std::nullopt, false);
  EXPECT_FALSE(Empty(Pending(strip)));
  EXPECT_FALSE(Empty(Pending(inner)));
  EXPECT_FALSE(Empty(Pending(aside)));
  EXPECT_TRUE(Empty(Pending(hidden)));
}

}  // namespace
}  // namespace tvtest
