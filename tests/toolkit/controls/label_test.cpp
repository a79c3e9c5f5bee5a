// The label: gradient and frame pixels, text placement, automatic contrast,
// fonts of its own, and that a press on it neither focuses nor clicks.
#include "control_fixture.h"
#include "toolkit/controls/ex_label.h"
#include "toolkit/core/colour.h"
#include "toolkit/core/fonts.h"
#include "toolkit/core/globals.h"
#include "tests/support/gdi_ledger.h"

namespace tvtest {
namespace {

using tk::RectF;

// The fixture opens a fixed-size 300 by 200 skinned window with no caption buttons or fades and a
// chosen key colour. It then clears the log, so each test sees only its own messages.
class Label : public SkinnedWindowTest {
 protected:
  HWND Open(tk::Ex_Window& window, COLORREF key = 0x336699) {
    HWND handle = Skin(window, 300, 200, {.keyColour = key, .captionButtons = 0, .controlFades = 0, .fixedSize = 1});
    Log().Clear();
    return handle;
  }
};

// A straight colour between two others, at share t of the way.
std::uint32_t Between(std::uint32_t from, std::uint32_t to, double t) {
  // Interpolates each of the four 8-bit channels on its own and rounds half up. For example,
  // 0xFFFF0000 to 0xFF0000FF at t = 0.5 keeps alpha at FF and gives red 0x80 and blue 0x80.
  std::uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const double a = (from >> shift) & 0xFF, b = (to >> shift) & 0xFF;
    out |= static_cast<std::uint32_t>(a + (b - a) * t + 0.5) << shift;
  }
  return out;
}

TEST_F(Label, GradientFillsAllButTheLastColumnAndRowOverTheFrame) {
  tk::Ex_Window window;
  HWND handle = Open(window);
  tk::Ex_Label label;
  label.Create(handle, "", 20, 20, 100, 30,
               {.gradientMode = 0, .gradientFrom = 0xFFFF0000, .gradientTo = 0xFF0000FF, .frameStyle = 0xFF00FF00});
  const SurfaceReader back = BackBuffer(window);
  // Horizontal, red to blue across the rectangle, sampled at pixel centres.
  for (int x : {20, 45, 70, 118}) {
    // Sampling at the pixel centre: column x of the 100-pixel label starting at 20 sits at (x - 20
    // + 0.5) / 100. For example, x = 45 gives 0.255.
    const double t = (x - 20 + 0.5) / 100.0;
    EXPECT_TRUE(PixelAt(back, x, 35, Premultiply(Between(0xFFFF0000, 0xFF0000FF, t)), 3)) << "x " << x;
  }
  EXPECT_TRUE(PixelAt(back, 20, 20, Premultiply(0xFFFF0000), 3)) << "the frame's left and top are covered";
  // The label spans x 20..119. Its gradient stops one column short, so the frame's green shows in
  // column 119 and in row 49.
  EXPECT_TRUE(PixelAt(back, 119, 35, 0xFF00FF00)) << "its right column shows";
  EXPECT_TRUE(PixelAt(back, 70, 49, 0xFF00FF00)) << "and its bottom row";
  // Column 121 is outside the label and keeps the window's own background.
  EXPECT_TRUE(PixelAt(back, 121, 35, Premultiply(0xFE996633))) << "nothing outside";

  // Both colours left at -1: the background stays as it is.
  tk::Ex_Label clear;
  clear.Create(handle, "", 150, 20, 100, 30, {.gradientMode = 1});
  EXPECT_TRUE(PixelAt(back, 200, 35, Premultiply(0xFE996633)));
}

TEST_F(Label, TextSitsInTheRectangleShrunkByTwoAsItsAlignmentSays) {
  tk::Ex_Window window;
  HWND handle = Open(window);
  struct Case {
    int align;
    int horizontal;  // 0 near, 1 centre, 2 far
    bool top;
  };
  const Case cases[] = {{0, 0, true}, {1, 1, true}, {2, 2, true}, {3, 0, false}, {4, 1, false}, {5, 2, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE("align " + std::to_string(c.align));
    tk::Ex_Label label;
    label.Create(handle, "W字", 40, 40, 160, 60, {.textColour = tk::MakeArgb(0x000000, 255), .align = c.align});
    const Ink ink = InkBetween(BackBuffer(window), Background(window), {40, 40, 200, 100});
    ASSERT_GT(ink.count, 10);
    // The label covers 40..199 by 40..99, so shrinking it by two leaves 42..197 by 42..97. Each
    // gap is the distance from an edge of that box to the ink.
    const int leftGap = ink.left - 42, rightGap = 197 - ink.right;  // inner box 42..197 x 42..97
    const int topGap = ink.top - 42, bottomGap = 97 - ink.bottom;
    switch (c.horizontal) {
      case 0: EXPECT_TRUE(leftGap >= 0 && leftGap <= 2) << leftGap; break;
      // Centred text needs its left and right gaps within 3 pixels of each other.
      case 1: EXPECT_LE(std::abs(leftGap - rightGap), 3); break;
      default: EXPECT_TRUE(rightGap >= 0 && rightGap <= 3) << rightGap; break;
    }
    if (c.top) {
      EXPECT_TRUE(topGap >= 0 && topGap <= 3) << topGap;
    } else {
      EXPECT_LE(std::abs(topGap - bottomGap), 3);
    }
  }
}

TEST_F(Label, AutoContrastTurnsTheTextWhiteOnDarkAndBlackOnLightKeepingItsAlpha) {
  struct Case {
    const char* name;
    COLORREF key;
    tk::ARGB colour;
  };
  const Case cases[] = {{"dark", 0x202020, 0xE6FFFFFF}, {"light", 0xE0E0E0, 0xE6000000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tk::Ex_Window window;
    HWND handle = Open(window, c.key);
    tk::Ex_Label label;
    label.Create(handle, "一二三", 20, 20, 120, 30, {.textColour = tk::MakeArgb(0xFF0000, 230)});
    // AutoContrast only takes effect when the label is painted, so the colour it was created with
    // stays until Redraw.
    EXPECT_EQ(label.AutoContrast(1), 1);
    EXPECT_EQ(label.TextColour(), tk::MakeArgb(0xFF0000, 230)) << "no repaint yet, no change";
    label.Redraw();
    // The red becomes white on the dark key and black on the light one, and alpha 230 (E6) is
    // kept.
    EXPECT_EQ(label.TextColour(), c.colour);
    // Pixel for pixel what a label drawn in that colour shows.
    tk::Ex_Label reference;
    // The reference is drawn 80 pixels below the label in the expected colour, so the two areas
    // can be compared pixel for pixel.
    reference.Create(handle, "一二三", 20, 100, 120, 30, {.textColour = c.colour});
    const SurfaceReader back = BackBuffer(window);
    EXPECT_GT(InkBetween(back, Background(window), {20, 20, 140, 50}).count, 20);
    EXPECT_EQ(InkBetween(back, back, {20, 20, 140, 50}, 2, 0, 80).count, 0);
  }
}

// A label created without a font uses the shared DefaultFont without owning it. One given a size
// gets a font of its own in the default family. That font is deleted exactly once when the label
// is removed, and the default font is never deleted.
TEST_F(Label, AFontArgumentMakesAFontOfItsOwnFreedWhenTheLabelGoes) {
  tk::Ex_Window window;
  HWND handle = Open(window);
  GdiLedger ledger;
  tk::GpFont* own = nullptr;
  {
    tk::Ex_Label shared, sized;
    shared.Create(handle, "字", 10, 10, 60, 30);
    sized.Create(handle, "字", 80, 10, 60, 30, {.font = {.size = 24}});
    EXPECT_EQ(shared.Font().get(), tk::DefaultFont);
    EXPECT_FALSE(shared.Font().Owned());
    own = sized.Font().get();
    ASSERT_TRUE(sized.Font().Owned());
    Gdiplus::REAL size = 0;
    tk::GdipGetFontSize(own, &size);
    EXPECT_EQ(size, 24.0f);
    EXPECT_EQ(tk::FontFamilyName(own), tk::FontFamilyName(tk::DefaultFont)) << "the default font's family";
    const Ink small = InkBetween(BackBuffer(window), Background(window), {10, 10, 70, 40});
    const Ink large = InkBetween(BackBuffer(window), Background(window), {80, 10, 140, 40});
    // The 24-size text must stand more than one and a half times as tall as the default text.
    EXPECT_GT(large.Height(), small.Height() * 3 / 2);
    sized.Remove();
    EXPECT_EQ(ledger.ReleasedBy("GdipDeleteFont", own), 1) << "freed on WM_DESTROY";
  }
  EXPECT_EQ(ledger.ReleasedBy("GdipDeleteFont", own), 1) << "once";
  EXPECT_EQ(ledger.ReleasedBy("GdipDeleteFont", tk::DefaultFont), 0) << "the shared default font is never freed";
}

// Logs only WM_NCLBUTTONDOWN, with its hit-test code, and answers 0 for it. Every other message
// goes back as NotHandled.
LRESULT EatDrag(HWND, UINT message, WPARAM wParam, LPARAM) {
  if (message != WM_NCLBUTTONDOWN) return tk::NotHandled;
  Log().Add("window", message, static_cast<long long>(wParam));
  return 0;
}
// Logs any MSG_CLICKED from the label; the test expects none.
void RecordClicked(int, int, WPARAM, LPARAM, int) { Log().Add("label", "MSG_CLICKED"); }

// A press on the label shows up as a non-client press with HTCAPTION, and the mouse down and up
// are recorded against the label's id. There is no MSG_CLICKED, focus stays at position 0 and the
// mouse is not captured.
TEST_F(Label, APressOnALabelDragsTheWindowAndNeitherFocusesNorClicks) {
  tk::Ex_Window window;
  HWND handle = Open(window);
  InstallRecorders(window);
  window.SetOnClick(RecordClickKind);
  window.SetOnMessage(EatDrag);
  tk::Ex_Label label;
  const int id = label.Create(handle, "标签", 20, 20, 80, 30);
  label.BindEvent(tk::MSG_CLICKED, RecordClicked);
  Log().Clear();
  SendMessageA(handle, WM_LBUTTONDOWN, MK_LBUTTON, Point(30, 30));
  SendMessageA(handle, WM_LBUTTONUP, 0, Point(30, 30));
  EXPECT_TRUE(Log().Matches({
      {"window", "WM_NCLBUTTONDOWN", HTCAPTION},
      {"OnMouseDown", "", id},
      {"OnMouseUp", "", id},
  }));
  EXPECT_EQ(window.FocusedPosition(), 0);
  EXPECT_EQ(Probe(window).MouseCaptured(), 0);
}

}  // namespace
}  // namespace tvtest
