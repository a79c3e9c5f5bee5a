// The text primitives under Wine's GDI+, checked pixel by pixel: styled
// text with its alignments, effects and trimming, glow text, and the fonts.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "drawing_fixture.h"
#include "tests/support/canvas.h"
#include "tests/support/import_hook.h"
#include "toolkit/core/colour.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/fonts.h"
#include "toolkit/core/globals.h"

#include <uxtheme.h>  // after windows.h

namespace {

using namespace Gdiplus;
using namespace tvtest;

// ---- DrawTextStyled ------------------------------------------------------------

TEST(TextStyled, AlignmentCodesPlaceTheText) {
  constexpr int W = 120, H = 60;
  struct Case {
    int align;
    const char* horizontal;  // near, centre, far
    bool top;
  } const cases[] = {
      {0, "near", true}, {1, "centre", true}, {2, "far", true},
      {3, "near", false}, {4, "centre", false}, {5, "far", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("alignment " + std::to_string(c.align));
    Surface surface(W, H, 0xFFFFFFFF);
    // Codes 0 to 2 put the text at the top and 3 to 5 centre it vertically, with horizontal
    // placement cycling near, centre, far; code 4 on 120 by 60 should centre the ink near (59.5,
    // 29.5).
    tk::DrawTextStyled(RectF(0, 0, W, H), surface.Graphics(), "宋体字", tk::DefaultFont, 0xFF000000, c.align);
    const Box ink = InkBox(surface, 0xFFFFFFFF);
    ASSERT_FALSE(ink.Empty());
    const std::string where = Describe(ink);
    const std::string horizontal = c.horizontal;
    if (horizontal == "near") {
      EXPECT_LE(ink.left, 3) << where;
    } else if (horizontal == "centre") {
      // (W - 1) / 2.0 is the middle of pixel columns 0 to W-1, so 59.5 for W = 120.
      EXPECT_NEAR(ink.CentreX(), (W - 1) / 2.0, 2.0) << where;
    } else {
      EXPECT_GE(ink.right, W - 4) << where;
    }
    if (c.top) {
      EXPECT_LE(ink.top, 3) << where;
    } else {
      EXPECT_NEAR(ink.CentreY(), (H - 1) / 2.0, 2.5) << where;
    }
  }
}

// The most opaque pixel of exactly this colour (RGB) on a canvas.
int StrongestAlphaOf(const tvtest::Canvas& canvas, ARGB rgb) {
  int strongest = 0;
  for (int y = 0; y < canvas.Height(); ++y) {
    for (int x = 0; x < canvas.Width(); ++x) {
      const std::uint32_t p = canvas.Pixel(x, y);
      // Only the low 24 bits are compared, so a pixel matches whatever its alpha; the result is 0
      // when no pixel has the colour.
      if ((p & 0xFFFFFF) == (rgb & 0xFFFFFF)) strongest = std::max(strongest, tvtest::Alpha(p));
    }
  }
  return strongest;
}

// Large bold glyphs: their stems cover whole pixels, so a shadow pixel next
// to a stem shows the effect colour at its full alpha.
void DrawShadowed(const tvtest::Canvas& canvas, ARGB colour, int effect, std::optional<ARGB> effectColour) {
  // Static, so the 32-pixel bold font is created once and shared by every call.
  static tk::FontPtr font = tk::CreateFontByName("宋体", 32, FontStyleBold);
  tk::GdipSetTextRenderingHint(canvas.Graphics(), TextRenderingHintAntiAliasGridFit);
  // After alignment 0 come trimming, hotkey prefix and format flags, all 0, then the effect and
  // the optional effect colour.
  tk::DrawTextStyled(RectF(4, 4, 150, 40), canvas.Graphics(), "工田口", font.get(), colour, 0, 0, 0, 0, effect,
                     effectColour);
}

// Black text gets a white shadow at alpha 90 and white text a black one at alpha 70; because stems
// cover whole pixels, the strongest alpha of the shadow colour reads back exactly that value.
TEST(TextStyled, AutomaticEffectColourDependsOnTheTextColour) {
  // On a clear canvas the shadow keeps its own colour and alpha wherever the
  // text itself does not cover it.
  struct Case {
    const char* name;
    ARGB text, shadow;
    int alpha;
  } const cases[] = {
      {"dark text: white shadow, alpha 90", 0xFF000000, 0xFFFFFF, 90},
      {"light text: black shadow, alpha 70", 0xFFFFFFFF, 0x000000, 70},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tvtest::Canvas canvas(160, 50);
    DrawShadowed(canvas, c.text, tk::EffectShadowDownRight, std::nullopt);
    EXPECT_EQ(StrongestAlphaOf(canvas, c.shadow), c.alpha);
  }
}

// 0xFFFFFFFF has every bit set, which is -1 as a signed 32-bit value, so it must draw pixel for
// pixel what an omitted colour draws, while green must change at least one pixel.
TEST(TextStyled, EffectColourMinusOneIsTheAutomaticColour) {
  for (int effect : {1, 2, 3}) {
    SCOPED_TRACE("effect " + std::to_string(effect));
    tvtest::Canvas omitted(160, 50), minusOne(160, 50), given(160, 50);
    DrawShadowed(omitted, 0xFF000000, effect, std::nullopt);
    DrawShadowed(minusOne, 0xFF000000, effect, 0xFFFFFFFF);
    DrawShadowed(given, 0xFF000000, effect, 0xFF00FF00);
    int differ = 0, differFromGiven = 0;
    for (int y = 0; y < 50; ++y) {
      for (int x = 0; x < 160; ++x) {
        differ += omitted.Pixel(x, y) != minusOne.Pixel(x, y);
        differFromGiven += omitted.Pixel(x, y) != given.Pixel(x, y);
      }
    }
    EXPECT_EQ(differ, 0) << "-1 draws exactly what an omitted colour draws";
    EXPECT_GT(differFromGiven, 0) << "a given colour is used as it is";
  }
}

// Each shadow is offset by one pixel, so up-left widens the ink box by one pixel left and up and
// down-right by one pixel right and down; red alpha above 200 shows the given colour is drawn
// nearly opaque.
TEST(TextStyled, ShadowsSitOnePixelAwayAndUnknownEffectsDrawNone) {
  const ARGB red = 0xFFFF0000;
  auto inkOf = [&](int effect) {
    tvtest::Canvas canvas(160, 50);
    DrawShadowed(canvas, 0xFF000000, effect, red);
    // InkBox against 0 finds text and shadow together, while the red alpha isolates the shadow
    // alone.
    return std::pair{InkBox(canvas, 0), StrongestAlphaOf(canvas, red)};
  };
  const auto [plain, plainRed] = inkOf(tk::EffectNone);
  const auto [upLeft, upLeftRed] = inkOf(tk::EffectShadowUpLeft);
  const auto [downRight, downRightRed] = inkOf(tk::EffectShadowDownRight);
  const auto [unknown, unknownRed] = inkOf(7);
  EXPECT_EQ(plainRed, 0);
  EXPECT_EQ(unknownRed, 0) << "effect 7 draws no shadow";
  EXPECT_EQ(upLeft.left, plain.left - 1) << Describe(upLeft) << " vs " << Describe(plain);
  EXPECT_EQ(upLeft.top, plain.top - 1);
  EXPECT_EQ(downRight.right, plain.right + 1) << Describe(downRight) << " vs " << Describe(plain);
  EXPECT_EQ(downRight.bottom, plain.bottom + 1);
  EXPECT_GT(upLeftRed, 200);
  EXPECT_GT(downRightRed, 200);
}

TEST(TextStyled, HaloSurroundsTheTextWithinItsBox) {
  tvtest::Canvas plain(120, 40), halo(120, 40);
  const RectF box(20, 10, 60, 16);
  for (tvtest::Canvas* canvas : {&plain, &halo}) {
    tk::GdipSetTextRenderingHint(canvas->Graphics(), TextRenderingHintAntiAliasGridFit);
  }
  tk::DrawTextStyled(box, plain.Graphics(), "宋体字", tk::DefaultFont, 0xFFFFFFFF, 0);
  tk::DrawTextStyled(box, halo.Graphics(), "宋体字", tk::DefaultFont, 0xFFFFFFFF, 0, 0, 0, 0, tk::EffectHalo,
                     0xFF000000);
  const Box text = InkBox(plain, 0), glow = InkBox(halo, 0);
  ASSERT_FALSE(text.Empty());
  EXPECT_LT(glow.left, text.left) << Describe(glow) << " around " << Describe(text);
  EXPECT_LT(glow.top, text.top);
  EXPECT_GT(glow.right, text.right);
  EXPECT_GT(glow.bottom, text.bottom);
  // Drawn into {x - 2, y - 2, width + 2, height + 3}.
  EXPECT_GE(glow.left, 18);
  EXPECT_GE(glow.top, 8);
  EXPECT_LE(glow.right, 20 + 60);
  EXPECT_LE(glow.bottom, 10 + 16);
}

// b must be at least as large as a; the scan stops at the first differing pixel.
bool SamePixels(const Surface& a, const Surface& b) {
  for (int y = 0; y < a.Height(); ++y) {
    for (int x = 0; x < a.Width(); ++x) {
      if (a.Pixel(x, y) != b.Pixel(x, y)) return false;
    }
  }
  return true;
}

TEST(TextStyled, EllipsisTrimmingEndsALongText) {
  const std::string text = "一二三四五六七八九十";
  const RectF box(0, 0, 70, 16), wide(0, 0, 400, 16);
  // Each draw returns its own heap surface so that several results can be kept and compared;
  // NoWrap holds the text on one line, so trimming, not wrapping, decides what fits.
  auto draw = [&](const std::string& t, const RectF& r, int trimming) {
    auto surface = std::make_unique<Surface>(100, 20, 0xFFFFFFFF);
    tk::DrawTextStyled(r, surface->Graphics(), t, tk::DefaultFont, 0xFF000000, 0, trimming, 0,
                       StringFormatFlagsNoWrap);
    return surface;
  };
  {
    // Every trimming value DrawTextStyled hands to GDI+.
    std::vector<int> trimmings;
    // The hook exists only inside this block, so only the single draw below is recorded.
    Intercept<GpStatus, GpStringFormat*, StringTrimming> hook(
        "gdiplus.dll", "GdipSetStringFormatTrimming", [&](auto real, GpStringFormat* format, StringTrimming trimming) {
          trimmings.push_back(trimming);
          return real(format, trimming);
        });
    ASSERT_TRUE(hook.Installed());
    draw(text, box, StringTrimmingEllipsisCharacter);
    // Exactly one call with the ellipsis value shows that the trimming is set once and passed
    // through unchanged.
    EXPECT_EQ(trimmings, std::vector<int>{StringTrimmingEllipsisCharacter}) << "the trimming reaches GDI+";
  }

  const auto trimmed = draw(text, box, StringTrimmingEllipsisCharacter);
  const auto cut = draw(text, box, StringTrimmingNone);
  // If ellipsis trimming and no trimming draw identically, this GDI+ ignores the trimming and the
  // prefix match below would prove nothing.
  if (SamePixels(*trimmed, *cut)) {
    GTEST_SKIP() << "this GDI+ draws StringTrimmingEllipsisCharacter like StringTrimmingNone (Wine 8 does not "
                    "implement ellipsis trimming); Windows ends the line with an ellipsis (U+2026)";
  }
  // Trimmed, the text must look exactly like a prefix of it followed by "…",
  // drawn unconfined: the ellipsis is whole and inside the box.
  int matched = -1;
  // The loop treats each character as two bytes, so chars * 2 cuts on character boundaries; it
  // tries prefixes from empty to the full text and stops at the first one that matches the trimmed
  // pixels when followed by an ellipsis and drawn in the wide box.
  for (size_t chars = 0; chars <= text.size() / 2 && matched < 0; ++chars) {
    if (SamePixels(*draw(text.substr(0, chars * 2) + "…", wide, StringTrimmingNone), *trimmed)) {
      matched = static_cast<int>(chars);
    }
  }
  // A match at zero counts as failure, since an ellipsis alone keeps no character.
  EXPECT_GT(matched, 0) << "no prefix followed by an ellipsis looks like the trimmed text";
}

// ---- DrawGlowText --------------------------------------------------------------

TEST(GlowText, DrawsOnlyWhereTheVisualStyleAllows) {
  HWND window = CreateWindowExA(0, "Ex_DirectUI", "", WS_POPUP, 0, 0, 100, 40, nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(window, nullptr);
  Surface surface(100, 40, 0xFF336699);
  // Opening the TextStyle theme class predicts whether a visual style is active; only whether a
  // handle came back matters, so it is closed at once.
  HTHEME theme = OpenThemeData(window, L"TextStyle");
  const bool styled = theme != nullptr;
  if (theme) CloseThemeData(theme);

  const bool drawn = tk::DrawGlowText(window, surface.Dc(), "标题", RectF(10, 5, 80, 30), 4);
  RecordProperty("visual_style", styled ? "on" : "off");
  EXPECT_EQ(drawn, styled) << "true exactly when the theme data opens";
  const Box ink = InkBox(surface, 0xFF336699 & 0xFFFFFFFF);
  if (!styled) {
    EXPECT_TRUE(ink.Empty()) << "nothing drawn without a visual style: " << Describe(ink);
  } else {
    // With a style, the ink must stay inside the rectangle (10, 5, 80, 30), whose last pixel
    // column is 89 and last row 34.
    EXPECT_GE(ink.left, 10) << Describe(ink);
    EXPECT_GE(ink.top, 5);
    EXPECT_LE(ink.right, 89);
    EXPECT_LE(ink.bottom, 34);
  }
  DestroyWindow(window);
}

// ---- Cases the first tests could not tell apart ------------------------------

TEST(TextStyled, HotkeyPrefixShowUnderlinesAndHidesTheAmpersandHideOnlyHides) {
  // Prefixes 0, 1 and 2 are GDI+'s None, Show and Hide; each is drawn on its own white canvas with
  // NoWrap so the ink boxes of "&O" can be compared.
  Box boxes[3];
  for (int prefix = 0; prefix <= 2; ++prefix) {
    tvtest::Canvas canvas(80, 30, 0xFFFFFFFF);
    tk::DrawTextStyled(RectF(5, 5, 70, 20), canvas.Graphics(), "&O", tk::DefaultFont, 0xFF000000, tk::AlignTopLeft,
                       0, prefix, StringFormatFlagsNoWrap);
    boxes[prefix] = InkBox(canvas, 0xFFFFFFFF);
    ASSERT_FALSE(boxes[prefix].Empty()) << "prefix " << prefix;
  }
  const Box &none = boxes[0], &show = boxes[1], &hide = boxes[2];
  // With no prefix handling, the ampersand is drawn as a glyph, so that box is more than 3 pixels
  // wider than the Hide box.
  EXPECT_GT(none.right - none.left, hide.right - hide.left + 3) << "prefix 0 draws the & as well";
  EXPECT_EQ(show.top, hide.top) << "the same O";
  // Show adds an underline under the O, which moves the bottom of the ink at least one row below
  // the Hide box while the top stays the same.
  EXPECT_GE(show.bottom, hide.bottom + 1) << "prefix 1 underlines it: " << Describe(show) << " vs " << Describe(hide);
  EXPECT_LE(std::abs(show.left - hide.left), 1) << "and hides the & too";
}

// A box 50 pixels wide cannot fit ten characters on one line: with flags 0 the ink grows taller
// than 20 rows, and with NoWrap it stays under 14.
TEST(TextStyled, FormatFlagsZeroWrapAndNoWrapKeepsOneLine) {
  Box boxes[2];
  const int flags[2] = {0, StringFormatFlagsNoWrap};
  for (int i = 0; i < 2; ++i) {
    tvtest::Canvas canvas(120, 80, 0xFFFFFFFF);
    tk::DrawTextStyled(RectF(5, 5, 50, 70), canvas.Graphics(), "一二三四五六七八九十", tk::DefaultFont, 0xFF000000,
                       tk::AlignTopLeft, 0, 0, flags[i]);
    boxes[i] = InkBox(canvas, 0xFFFFFFFF);
    ASSERT_FALSE(boxes[i].Empty());
  }
  EXPECT_GT(boxes[0].bottom - boxes[0].top, 20) << "wrapped onto further lines: " << Describe(boxes[0]);
  EXPECT_LT(boxes[1].bottom - boxes[1].top, 14) << "one line: " << Describe(boxes[1]);
}

// The ink a font leaves for one text, as a picture to compare.
std::vector<std::uint32_t> InkOf(GpFont* font, const char* text) {
  // Each text is drawn at the same place on a new white canvas, so two fonts can be compared as
  // whole pixel vectors.
  tvtest::Canvas canvas(120, 30, 0xFFFFFFFF);
  tk::DrawTextStyled(RectF(2, 2, 116, 26), canvas.Graphics(), text, font, 0xFF000000, tk::AlignTopLeft);
  std::vector<std::uint32_t> pixels;
  for (int y = 0; y < canvas.Height(); ++y) {
    for (int x = 0; x < canvas.Width(); ++x) pixels.push_back(canvas.Pixel(x, y));
  }
  return pixels;
}

int Darkness(const std::vector<std::uint32_t>& pixels) {
  int sum = 0;
  // Sums 255 minus the low byte of each pixel, which is the blue channel in ARGB; for black ink on
  // white, the total grows with the amount of ink.
  for (std::uint32_t p : pixels) sum += 255 - static_cast<int>(p & 0xFF);
  return sum;
}

// GdipGetFontStyle answers the same for regular and bold here, so the style
// is read from the ink.
TEST(Fonts, StylesShowInTheInk) {
  const std::string family = tk::FontFamilyName(tk::DefaultFont);
  tk::FontPtr regular = tk::CreateFontByName(family, 12, FontStyleRegular);
  tk::FontPtr bold = tk::CreateFontByName(family, 12, FontStyleBold);
  const auto defaultInk = InkOf(tk::DefaultFont, "国家 Wide");
  EXPECT_EQ(defaultInk, InkOf(regular.get(), "国家 Wide")) << "the default font is regular";
  // Bold must be at least 10 percent darker overall; for example, a default darkness of 10000
  // needs bold above 11000.
  EXPECT_GT(Darkness(InkOf(bold.get(), "国家 Wide")), Darkness(defaultInk) * 11 / 10) << "bold is heavier";

  // An unknown face falls back to the default family, in the style asked for.
  tk::FontPtr fallbackBold = tk::CreateFontByName("No Such Face 4711", 12, FontStyleBold);
  // An unknown face name must give the default family in bold, drawn pixel for pixel like the bold
  // font asked for by name.
  EXPECT_EQ(InkOf(fallbackBold.get(), "国家 Wide"), InkOf(bold.get(), "国家 Wide"));
}

}  // namespace
