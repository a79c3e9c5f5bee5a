// What the skin paints on real combo boxes: read back from the control's
// device context and compared with the style table.
#include <algorithm>
#include <cstdint>
#include <string>

#include "combo_fixture.h"
#include "skin/crystal_skin.h"
#include "skin/down_triangle.h"
#include "skin/gdi_helpers.h"
#include "toolkit/core/globals.h"
#include "toolkit/core/handles.h"
#include "toolkit/core/surface.h"

namespace tvtest {
namespace {

class ComboPaint : public ComboTest {
 protected:
  // A skinned combo box in the given style with the given item selected
  // (-1: none), painted the ordinary way.
  HWND Skinned(int style, int selected = 0, DWORD type = CBS_DROPDOWNLIST) {
    HWND combo = MakeCombo(type);
    EXPECT_TRUE(skin_.Attach(combo));
    skin_.SetColorStyle(style);
    SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
    Repaint(combo);
    return combo;
  }

  skin::CrystalSkin skin_;
};

// The drop-down button is the last 18 columns; the arrow in it is 7 pixels
// wide and 4 rows high, centred in the button's cell {W-18, 2, W, H-2}.
struct Arrow {
  int left, top;
  Arrow(int width, int height) : left(width - 18 + (18 - 7) / 2), top(2 + (height - 4 - 4) / 2) {}
  bool Covers(int x, int y) const {
    const int row = y - top;
    return row >= 0 && row < 4 && x >= left + row && x <= left + 6 - row;
  }
};

// The text rectangle starts at x 2; the first glyph's ink starts there or a
// pixel or two later by the face's left side bearing (the stand-in face has
// one, 宋体's bitmaps have none), never before it and nowhere near a centred text.
void ExpectTextStartsAtTheLeft(int firstInkColumn) {
  EXPECT_GE(firstInkColumn, 2);
  EXPECT_LE(firstInkColumn, 4);
}

TEST_F(ComboPaint, GreenDropDownListShowsBandsButtonArrowFrameCornersAndText) {
  HWND combo = Skinned(4, 0);
  wchar_t selected[32] = {};
  SendMessageW(combo, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(selected));
  ASSERT_EQ(std::wstring(selected), L"鬼剑士(男)");
  const WindowPixels field(combo);
  const int w = field.Width(), h = field.Height(), half = h / 2;
  ASSERT_GE(w, 100);
  ASSERT_GE(h, 16);
  const ExpectedStyle& g = kGreen;

  // The field: two vertical bands, back 1 -> 2 over rows [0, H/2), back 3 -> 4 over [H/2, H).
  for (int x : {2, w / 2, w - 19}) {
    SCOPED_TRACE("column " + std::to_string(x));
    EXPECT_TRUE(PixelAt(field, x, 1, Blend(g.back[0], g.back[1], 1, half), 1));
    EXPECT_TRUE(PixelAt(field, x, half - 1, Blend(g.back[0], g.back[1], half - 1, half), 1));
    EXPECT_TRUE(PixelAt(field, x, half, g.back[2]));
    EXPECT_TRUE(PixelAt(field, x, h - 2, Blend(g.back[2], g.back[3], h - 2 - half, h - half), 1));
  }
  // The button: the fill colours from column W-18 on; the column before it is still field.
  for (int x : {w - 18, w - 3}) {
    SCOPED_TRACE("button column " + std::to_string(x));
    EXPECT_TRUE(PixelAt(field, x, 1, Blend(g.fill[0], g.fill[1], 1, half), 1));
    EXPECT_TRUE(PixelAt(field, x, half, g.fill[2]));
    EXPECT_TRUE(PixelAt(field, x, h - 2, Blend(g.fill[2], g.fill[3], h - 2 - half, h - half), 1));
  }
  EXPECT_TRUE(PixelAt(field, w - 19, half, g.back[2]));

  // The arrow in the text colour, and nothing of that colour around it.
  const Arrow arrow(w, h);
  for (int y = arrow.top - 1; y <= arrow.top + 4; ++y) {
    for (int x = arrow.left - 1; x <= arrow.left + 7; ++x) {
      SCOPED_TRACE("arrow cell (" + std::to_string(x) + ", " + std::to_string(y) + ")");
      if (arrow.Covers(x, y)) {
        EXPECT_TRUE(PixelAt(field, x, y, g.text));
      } else {
        EXPECT_NE(field.Pixel(x, y), g.text);
      }
    }
  }

  // The 1-pixel frame, its corners rounded against the dialog colour.
  for (auto [x, y] : {std::pair{w / 2, 0}, {w / 2, h - 1}, {0, half}, {w - 1, half}, {2, 0}, {0, 2}}) {
    EXPECT_TRUE(PixelAt(field, x, y, g.frame));
  }
  const int r = w - 1, b = h - 1;
  for (auto [x, y] : {std::pair{0, 0}, {1, 0}, {0, 1}, {r, 0}, {r - 1, 0}, {r, 1}, {0, b}, {1, b}, {0, b - 1}, {r, b},
                      {r - 1, b}, {r, b - 1}}) {
    EXPECT_TRUE(PixelAt(field, x, y, tk::ButtonFaceColour)) << "outer corner pixel";
  }
  for (auto [x, y] : {std::pair{1, 1}, {r - 1, 1}, {1, b - 1}, {r - 1, b - 1}}) {
    EXPECT_TRUE(PixelAt(field, x, y, g.frame)) << "inner corner pixel";
  }

  // The class name from the left edge of the text rectangle {2, 2, W-20, H-2}, in the text colour.
  ExpectTextStartsAtTheLeft(field.FirstInkColumn(g.text, g.back[2], 0, 1, w - 18, h - 1));
  EXPECT_GT(field.InkCount(g.text, g.back[2], 2, 2, w - 20, h - 2), 40);
  EXPECT_EQ(field.InkCount(g.text, g.back[2], 1, 1, 2, h - 1) + field.InkCount(g.text, g.back[2], 1, 1, w - 18, 2) +
                field.InkCount(g.text, g.back[2], 1, h - 2, w - 18, h - 1),
            0)
      << "no text outside the text rectangle";
}

struct StyleCase {
  int style;
  COLORREF frame, back3, fill3, text;
};

TEST_F(ComboPaint, EveryStylePaintsItsRowAndOutOfRangeStylesPaintAsBlue) {
  const StyleCase cases[] = {
      {1, 0xD68A1A, 0xEDE4C9, 0xED6D3C, 0x660000}, {2, 0x3E3ECC, 0xB6B6E2, 0x3939CB, 0x0403FB},
      {3, 0xC03ECC, 0xDFB9E3, 0xBE39CB, 0xFF0066}, {4, 0x4ACC3E, 0xBAE2B6, 0x46CB39, 0x006600},
      {5, 0x3EA8CC, 0xB6D7E2, 0x39A6CB, 0x0066FF}, {6, 0x919191, 0xD0D0D0, 0x8F8F8F, 0x000000},
      {7, 0x000000, 0xD0D0D0, 0x000000, 0x000000}, {0, 0xD68A1A, 0xEDE4C9, 0xED6D3C, 0x660000},
      {8, 0xD68A1A, 0xEDE4C9, 0xED6D3C, 0x660000}, {-1, 0xD68A1A, 0xEDE4C9, 0xED6D3C, 0x660000},
  };
  HWND combo = Skinned(1, 2);
  for (const StyleCase& c : cases) {
    SCOPED_TRACE("style " + std::to_string(c.style));
    skin_.SetColorStyle(c.style);
    EXPECT_EQ(skin_.GetColorStyle(), c.style);
    const WindowPixels field(combo);
    const int w = field.Width(), h = field.Height();
    const Arrow arrow(w, h);
    EXPECT_TRUE(PixelAt(field, w / 2, 0, c.frame));
    EXPECT_TRUE(PixelAt(field, w - 1, h / 2, c.frame));
    EXPECT_TRUE(PixelAt(field, w - 19, h / 2, c.back3));
    EXPECT_TRUE(PixelAt(field, w - 17, h / 2, c.fill3));
    EXPECT_TRUE(PixelAt(field, arrow.left + 3, arrow.top, c.text));
    ExpectTextStartsAtTheLeft(field.FirstInkColumn(c.text, c.back3, 1, 2, w - 20, h - 2));
  }
}

TEST_F(ComboPaint, NoSelectionShowsNoText) {
  HWND combo = Skinned(4, static_cast<int>(-1));
  ASSERT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), CB_ERR);
  const WindowPixels field(combo);
  EXPECT_EQ(field.InkCount(kGreen.text, kGreen.back[2], 0, 0, field.Width() - 18, field.Height()), 0);
  EXPECT_TRUE(PixelAt(field, 2, field.Height() / 2, kGreen.back[2]));
}

// With an edit box the field shows the edit's text; only the drop-down
// kinds have a button, and without one the text runs on to W-2. The
// control's own device context is read right after the skin painted it,
// before the edit and list children paint over their parts.
TEST_F(ComboPaint, SimpleComboHasNoButtonAndItsTextRunsToTheFrame) {
  const std::string longText = std::string(kClassNames[0]) + kClassNames[1] + kClassNames[2] + kClassNames[3];
  for (DWORD type : {static_cast<DWORD>(CBS_SIMPLE), static_cast<DWORD>(CBS_DROPDOWN)}) {
    SCOPED_TRACE(type == CBS_SIMPLE ? "CBS_SIMPLE" : "CBS_DROPDOWN");
    HWND combo = MakeCombo(type, 160, 20, 5, type == CBS_SIMPLE ? 100 : 200);
    skin::CrystalSkin skin;
    ASSERT_TRUE(skin.Attach(combo));
    SetWindowTextW(combo, Wide(longText).c_str());
    Settle();
    skin.SetColorStyle(4);
    const WindowPixels field(combo);
    const int w = field.Width(), h = field.Height(), half = h / 2;
    if (type == CBS_SIMPLE) {
      EXPECT_TRUE(PixelAt(field, w - 2, half, kGreen.back[2])) << "no button";
      EXPECT_GT(field.InkCount(kGreen.text, kGreen.back[2], w - 18, 2, w - 2, h - 2), 0) << "text reaches into the last columns";
    } else {
      EXPECT_TRUE(PixelAt(field, w - 2, half, kGreen.fill[2])) << "button";
      EXPECT_EQ(field.InkCount(kGreen.text, kGreen.back[2], w - 20, 2, w - 18, h - 2), 0) << "text stops at W-20";
      EXPECT_GT(field.InkCount(kGreen.text, kGreen.back[2], w - 40, 2, w - 20, h - 2), 0) << "the long text fills its rectangle";
    }
    EXPECT_EQ(field.InkCount(kGreen.text, kGreen.back[2], w - 2, 0, w, h), 0) << "nothing on the frame";
    ExpectTextStartsAtTheLeft(field.FirstInkColumn(kGreen.text, kGreen.back[2], 0, 1, w / 2, h - 1));
  }
}

// The non-client frame stays out of the client area, so a frame repaint
// keeps the corners rounded; with a border it frames the window.
TEST_F(ComboPaint, FrameRepaintsKeepTheCornersRoundAndFrameABorder) {
  HWND plain = Skinned(4, 0);
  RedrawWindow(plain, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
  SendMessageA(plain, WM_NCPAINT, 1, 0);
  const WindowPixels field(plain);
  EXPECT_TRUE(PixelAt(field, 0, 0, tk::ButtonFaceColour));
  EXPECT_TRUE(PixelAt(field, field.Width() - 1, field.Height() - 1, tk::ButtonFaceColour));

  // The combo box drops WS_BORDER when it is created; given later, it takes effect.
  HWND bordered = MakeCombo(CBS_DROPDOWNLIST, 160, 90, 70);
  skin::CrystalSkin skin;
  ASSERT_TRUE(skin.Attach(bordered));
  skin.SetColorStyle(4);
  ASSERT_TRUE(skin::ChangeStyle(bordered, 0, WS_BORDER, SWP_FRAMECHANGED));
  Repaint(bordered);
  const WindowPixels whole(bordered, true);
  const WindowPixels client(bordered);
  ASSERT_EQ(whole.Width(), client.Width() + 2);
  for (auto [x, y] : {std::pair{0, 0}, {whole.Width() / 2, 0}, {0, whole.Height() / 2},
                      {whole.Width() - 1, whole.Height() - 1}}) {
    EXPECT_TRUE(PixelAt(whole, x, y, kGreen.frame)) << "border";
  }
  EXPECT_TRUE(PixelAt(whole, 1, 1, tk::ButtonFaceColour)) << "client corner inside the border";
}

// An item's "&" is a character like any other, not a mark that underlines
// the next one. What the screen shows is compared with the same text drawn
// by TextOutW, which knows no prefixes, in the same font and colour over
// the field as the skin paints it without text.
class ItemText {
 public:
  ItemText(const WindowPixels& field, const std::string& text) : field_(field), text_(GbkToWide(text)) {}

  // The field with the text drawn literally at (x, y).
  WindowPixels Literal(int x, int y) const {
    return Draw([&](HDC dc) { TextOutW(dc, x, y, text_.data(), static_cast<int>(text_.size())); });
  }
  // The field with the text drawn the way DrawText reads prefixes.
  WindowPixels WithPrefixes(RECT area) const {
    return Draw([&](HDC dc) {
      DrawTextW(dc, text_.data(), static_cast<int>(text_.size()), &area, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    });
  }

 private:
  template <class F>
  WindowPixels Draw(F draw) const {
    const int w = field_.Width(), h = field_.Height();
    tk::DibSurface surface;
    surface.Make(nullptr, w, h, true);
    auto* bits = static_cast<std::uint32_t*>(surface.Bits());
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const COLORREF c = field_.Pixel(x, y);
        bits[y * w + x] = (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
      }
    }
    HDC dc = surface.Dc();
    tk::SelectedObject font(dc, tk::PlainGdiFont);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, kGreen.text);
    draw(dc);
    GdiFlush();
    return WindowPixels(dc, RECT{0, 0, w, h});
  }

  const WindowPixels& field_;
  std::wstring text_;
};

// Pixels of the text rectangle in which two pictures differ.
int Differences(const WindowPixels& a, const WindowPixels& b) {
  int found = 0;
  for (int y = 2; y < a.Height() - 2; ++y) {
    for (int x = 2; x < a.Width() - 20; ++x) found += a.Pixel(x, y) == b.Pixel(x, y) ? 0 : 1;
  }
  return found;
}

TEST_F(ComboPaint, AmpersandsInItemsShowAsTheyAre) {
  const std::string items[] = {"A&B", "A&&B", "&AB", "鬼剑士&格斗家"};
  HWND combo = MakeCombo();
  ASSERT_TRUE(skin_.Attach(combo));
  skin_.SetColorStyle(4);
  for (const std::string& item : items) AddItem(combo, item);
  SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  Repaint(combo);
  const WindowPixels empty = WindowPixels::OnScreen(combo);
  const int w = empty.Width(), h = empty.Height();
  ASSERT_EQ(empty.InkCount(kGreen.text, kGreen.back[2], 2, 2, w - 20, h - 2), 0);

  for (const std::string& item : items) {
    SCOPED_TRACE("item \"" + item + "\"");
    const LRESULT index =
        SendMessageW(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(Wide(item).c_str()));
    ASSERT_NE(index, CB_ERR);
    SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    Repaint(combo);
    const WindowPixels shown = WindowPixels::OnScreen(combo);
    ASSERT_GT(shown.InkCount(kGreen.text, kGreen.back[2], 2, 2, w - 20, h - 2), 5) << "no text shown";

    // The text starts at the left edge of its rectangle and is centred in
    // its height; where exactly is the system's business, so the literal
    // text is tried a few pixels around that.
    const ItemText text(empty, item);
    int fewest = w * h;
    for (int y = 0; y < h / 2; ++y) {
      for (int x = 0; x <= 6; ++x) fewest = std::min(fewest, Differences(shown, text.Literal(x, y)));
    }
    EXPECT_EQ(fewest, 0) << "the field does not show the item's text as it is";

    // The case tells the two readings apart: read with prefixes, the item
    // looks different.
    const WindowPixels withPrefixes = text.WithPrefixes(RECT{2, 2, w - 20, h - 2});
    int fewestWithPrefixes = w * h;
    for (int y = 0; y < h / 2; ++y) {
      for (int x = 0; x <= 6; ++x) fewestWithPrefixes = std::min(fewestWithPrefixes, Differences(withPrefixes, text.Literal(x, y)));
    }
    EXPECT_GT(fewestWithPrefixes, 0);
  }
}

TEST_F(ComboPaint, PrintClientDrawsTheSkin) {
  HWND combo = Skinned(4, 0);
  RECT client{};
  GetClientRect(combo, &client);
  tk::WindowDc screen(combo);
  tk::MemoryDc memory(CreateCompatibleDC(screen.get()));
  tk::BitmapHandle bitmap(CreateCompatibleBitmap(screen.get(), client.right, client.bottom));
  tk::SelectedObject selected(memory.get(), bitmap.get());
  SendMessageA(combo, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory.get()), PRF_CLIENT);
  EXPECT_EQ(GetPixel(memory.get(), client.right / 2, 0), kGreen.frame);
  EXPECT_EQ(GetPixel(memory.get(), client.right - 17, client.bottom / 2), kGreen.fill[2]);
  EXPECT_EQ(GetPixel(memory.get(), 0, 0), tk::ButtonFaceColour);
}

TEST_F(ComboPaint, FaceCheckTellsAStandInFromTheRealFont) {
  tk::WindowDc dc(host_);
  tk::FontHandle arrowFont(
      CreateFontA(8, 9, 0, 0, 0, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0, 0, skin::ArrowFontFace));
  {
    tk::SelectedObject selected(dc.get(), arrowFont.get());
    EXPECT_FALSE(skin::SelectedFaceIs(dc.get(), "Wingdings 3")) << "this system has Wingdings 3: the arrow tests expect the polygon";
  }
  tk::FontHandle present(CreateFontA(12, 0, 0, 0, 0, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0, 0,
                                     "WenQuanYi Zen Hei"));
  tk::SelectedObject selected(dc.get(), present.get());
  EXPECT_TRUE(skin::SelectedFaceIs(dc.get(), "wenquanyi zen hei")) << "face names compare without case";
}

}  // namespace
}  // namespace tvtest
