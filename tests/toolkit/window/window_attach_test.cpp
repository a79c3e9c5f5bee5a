// Window list and window object: taking a window over, its caption
// decorations, its frame style, key colour and surfaces.
#include "window_lifecycle_fixture.h"

namespace tvtest {
namespace {

using tk::RectF;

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
  // Attaching subclasses the window by swapping its procedure for the thunk. Close later puts the
  // fixture's PlainProc back.
  EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtrA(handle, GWLP_WNDPROC)), &tk::detail::SkinnedWindowThunk);
  // The back buffer takes the largest size the window can be tracked to. The background takes the
  // window's own 300 x 200.
  EXPECT_EQ(entry->backBuffer.Width(), GetSystemMetrics(SM_CXMAXTRACK));
  EXPECT_EQ(entry->backBuffer.Height(), GetSystemMetrics(SM_CYMAXTRACK));
  EXPECT_EQ(entry->background.Width(), 300);
  EXPECT_EQ(entry->background.Height(), 200);
  EXPECT_NE(window.TooltipWindow(), nullptr);

  // Close undoes each step of the attach: the list entry, the subclass and the object property.
  window.Close();
  EXPECT_FALSE(window.IsAttached());
  EXPECT_EQ(tk::FindWindowIndex(handle), 0);
  EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtrA(handle, GWLP_WNDPROC)), &PlainProc);
  EXPECT_EQ(GetPropA(handle, tk::WindowObjectProperty), nullptr);
}

// Even with WS_CAPTION, the client rectangle equals the whole 320 x 150 window, because the skin
// draws its own frame.
TEST_F(WindowLifecycle, WholeWindowBecomesClientArea) {
  tk::Ex_Window window;
  HWND handle = Skin(window, 320, 150, {}, WS_POPUP | WS_CAPTION | WS_SYSMENU);
  RECT client{};
  GetClientRect(handle, &client);
  EXPECT_EQ(client.right, 320);
  EXPECT_EQ(client.bottom, 150);
}

TEST_F(WindowLifecycle, CaptionButtonsStandAtTheirPositionsFromTheRight) {
  tk::Ex_Window window;
  Skin(window, 400, 120, {.captionButtons = tk::CaptionCloseBit | tk::CaptionMinimiseBit});

  ASSERT_EQ(Probe(window).CaptionButtonList().size(), 2u);
  FakeCaptionPart& close = Part(Probe(window).CaptionButtonList()[0]);
  FakeCaptionPart& minimise = Part(Probe(window).CaptionButtonList()[1]);
  EXPECT_EQ(close.ButtonKind(), tk::CaptionCloseBit);
  EXPECT_EQ(minimise.ButtonKind(), tk::CaptionMinimiseBit);
  // The close button ends at 353 + 39 = 392, 8 pixels in from the right edge at 400. Minimise sits
  // directly left of it, from 325 to 325 + 28 = 353.
  ExpectRect(close.created, 353, 6, 39, 19);
  ExpectRect(minimise.created, 325, 6, 28, 19);
  // The layout of every redraw puts them back on the same spots.
  ExpectRect(close.Rect(), 353, 6, 39, 19);
  ExpectRect(minimise.Rect(), 325, 6, 28, 19);
  EXPECT_EQ(Probe(window).CaptionIcon(), nullptr);

  // A kind the window has maps to its control's id, and a kind it lacks maps to 0.
  EXPECT_EQ(window.CaptionButtonId(tk::CaptionCloseBit), IdOf(close.Control()));
  EXPECT_EQ(window.CaptionButtonId(tk::CaptionMinimiseBit), IdOf(minimise.Control()));
  EXPECT_EQ(window.CaptionButtonId(tk::CaptionMaximiseBit), 0);
}

TEST_F(WindowLifecycle, EveryCaptionKindTakesItsSlotInOrder) {
  tk::Ex_Window window;
  // The seven bits 4 to 256 each stand for a button kind. The first button starts at 500 - 8 - 39
  // = 453, and each later one sits 28 pixels further left.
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

// Bit 1 brings the caption icon, and bits 4, 8 and 16 each bring a button. Without given bits, the
// window gets 1 | 2 | 4, plus 8 for WS_MAXIMIZEBOX and 16 for WS_MINIMIZEBOX. Given 1024 gains the
// same automatic bits, while given 6 is kept as is.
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
    // WS_SYSMENU is set in every case, including "given 6", which has no icon.
    EXPECT_TRUE(GetWindowLongPtrA(handle, GWL_STYLE) & WS_SYSMENU);
    EXPECT_EQ(Probe(window).CaptionIcon() != nullptr, (c.expected & 1) != 0);
    const size_t buttons = ((c.expected & 4) ? 1u : 0u) + ((c.expected & 8) ? 1u : 0u) + ((c.expected & 16) ? 1u : 0u);
    EXPECT_EQ(Probe(window).CaptionButtonList().size(), buttons);
    // The stored system menu is the window's own menu, not a copy.
    EXPECT_EQ(Probe(window).SystemMenu(), GetSystemMenu(handle, FALSE));
    DestroyWindow(handle);
  }
}

// Passing 0 explicitly turns off all decorations and clears WS_SYSMENU, unlike leaving the option
// unset.
TEST_F(WindowLifecycle, NoCaptionButtonsMeansNoDecorationsAndNoSystemMenuStyle) {
  tk::Ex_Window window;
  HWND handle = Skin(window, 300, 100, {.captionButtons = 0});
  EXPECT_EQ(Probe(window).CaptionButtons(), 0);
  EXPECT_FALSE(GetWindowLongPtrA(handle, GWL_STYLE) & WS_SYSMENU);
  EXPECT_TRUE(Probe(window).CaptionButtonList().empty());
  EXPECT_EQ(Probe(window).CaptionIcon(), nullptr);
}

// The fixed-size option strips WS_THICKFRAME even when the style asked for it. Without the option,
// a plain WS_POPUP gains WS_THICKFRAME.
TEST_F(WindowLifecycle, FixedSizeRemovesTheSizingFrameAndResizableReportsIt) {
  tk::Ex_Window fixed;
  HWND fixedHandle = Skin(fixed, 200, 100, {.fixedSize = 1}, WS_POPUP | WS_THICKFRAME);
  EXPECT_FALSE(GetWindowLongPtrA(fixedHandle, GWL_STYLE) & WS_THICKFRAME);
  EXPECT_EQ(fixed.Resizable(), 1);

  tk::Ex_Window sizeable;
  HWND sizeableHandle = Skin(sizeable, 200, 100, {}, WS_POPUP);
  EXPECT_TRUE(GetWindowLongPtrA(sizeableHandle, GWL_STYLE) & WS_THICKFRAME);
  EXPECT_EQ(sizeable.Resizable(), 0);
  EXPECT_EQ(sizeable.Resizable(0), 1);
  EXPECT_EQ(sizeable.Resizable(3), 0);
  EXPECT_EQ(sizeable.DragLock(), 1);
  EXPECT_EQ(sizeable.DragLock(1), 0);
}

// For a 100 x 50 skin, 85 % gives x = 85 and y = 42 (42.5 truncated). The colour 0x123456 read
// there comes back as the COLORREF 0x563412, with red and blue bytes swapped.
TEST_F(WindowLifecycle, KeyColourComesFromTheSkinUnlessGiven) {
  // The skin's pixel at 85 % / 85 % (85, 42 of 100 x 50) is the key colour.
  const auto skin = MakeBmp(100, 50, [](int x, int y) -> std::uint32_t {
    return (x == 85 && y == 42) ? 0x123456 : 0xC0C0C0;
  });
  tk::Ex_Window fromSkin;
  HWND handle = Skin(fromSkin, 200, 100, {.skin = skin});
  EXPECT_EQ(Probe(fromSkin).KeyColour(), static_cast<COLORREF>(0x563412));
  // The same key colour and skin image handle are also reachable through the toolkit's window
  // messages.
  EXPECT_EQ(SendMessageA(handle, tk::WM_TK_GETKEYCOLOUR, 0, 0), 0x563412);
  EXPECT_EQ(reinterpret_cast<tk::GpImage*>(SendMessageA(handle, tk::WM_TK_GETSKINIMAGE, 0, 0)),
            Probe(fromSkin).SkinImage().Handle());
  EXPECT_NE(Probe(fromSkin).SkinImage().Handle(), nullptr);

  tk::Ex_Window given;
  // A given key colour overrides the one read from the skin.
  Skin(given, 200, 100, {.skin = skin, .keyColour = 0x0088FF});
  EXPECT_EQ(Probe(given).KeyColour(), static_cast<COLORREF>(0x0088FF));

  // A skin that fails to load keeps the given colour.
  const unsigned char junk[] = {1, 2, 3, 4};
  tk::Ex_Window broken;
  Skin(broken, 200, 100, {.skin = junk, .keyColour = 0xFF8800});
  EXPECT_EQ(Probe(broken).SkinImage().Handle(), nullptr);
  EXPECT_EQ(Probe(broken).KeyColour(), static_cast<COLORREF>(0xFF8800));
}

// With no opacity option, the window stays unlayered and has no presentation surface. Opacity(100)
// then answers -1 and does not layer it.
TEST_F(WindowLifecycle, OpaqueWindowsStayOpaqueAndLayeredOnesGetTheirSurface) {
  tk::Ex_Window opaque;
  HWND opaqueHandle = Skin(opaque, 200, 100);
  EXPECT_FALSE(GetWindowLongPtrA(opaqueHandle, GWL_EXSTYLE) & WS_EX_LAYERED);
  EXPECT_EQ(tk::EntryAt(opaque.WindowIndex())->present.Dc(), nullptr);
  EXPECT_EQ(opaque.Opacity(100), -1);
  EXPECT_FALSE(GetWindowLongPtrA(opaqueHandle, GWL_EXSTYLE) & WS_EX_LAYERED);

  tk::Ex_Window layered;
  // An opacity of 170 layers the window and gives it a presentation surface as wide as the window.
  // Opacity(90) answers the new value.
  HWND layeredHandle = Skin(layered, 200, 100, {.opacity = 170});
  EXPECT_TRUE(GetWindowLongPtrA(layeredHandle, GWL_EXSTYLE) & WS_EX_LAYERED);
  EXPECT_EQ(tk::EntryAt(layered.WindowIndex())->present.Width(), 200);
  EXPECT_EQ(layered.Opacity(), 170);
  EXPECT_EQ(layered.Opacity(90), 90);
}

// The second argument picks what to change: 1 the disabled state, 2 the tooltip text, 3 the
// rectangle. Each call returns 0.
TEST_F(WindowLifecycle, SetCaptionButtonChangesOnlyAButtonOfThatKind) {
  tk::Ex_Window window;
  Skin(window, 300, 100, {.captionButtons = tk::CaptionCloseBit});
  FakeCaptionPart& close = Part(Probe(window).CaptionButtonList()[0]);
  EXPECT_EQ(window.SetCaptionButton(tk::CaptionCloseBit, 1, 1), 0);
  EXPECT_EQ(close.Control().State().disabled, 1);
  EXPECT_EQ(window.SetCaptionButton(tk::CaptionCloseBit, 2, std::string_view("关闭")), 0);
  EXPECT_EQ(close.Control().State().tooltipText, "关闭");
  EXPECT_EQ(window.SetCaptionButton(tk::CaptionCloseBit, 3, RectF(1, 2, 30, 15)), 0);
  ExpectRect(close.Rect(), 1, 2, 30, 15);
  // The window has no maximise button, so this call returns 0 but leaves the close button's state
  // untouched.
  EXPECT_EQ(window.SetCaptionButton(tk::CaptionMaximiseBit, 1, 1), 0);
  EXPECT_EQ(close.Control().State().disabled, 1);
}

}  // namespace
}  // namespace tvtest
