// Start-up and the small shared helpers: colours, text conversion, fonts, the
// toolkit's window class, the window icon lookup, timers and DIB surfaces.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "toolkit/core/colour.h"
#include "toolkit/core/fonts.h"
#include "toolkit/core/geometry.h"
#include "toolkit/core/globals.h"
#include "toolkit/core/startup.h"
#include "toolkit/core/surface.h"
#include "toolkit/core/text.h"
#include "toolkit/core/timer.h"
#include "toolkit/core/window_icon.h"
#include "tests/support/gdi_ledger.h"
#include "tests/support/import_hook.h"
#include "tests/support/pixels.h"
#include "tests/support/toolkit_env.h"

namespace {

using namespace Gdiplus;

using tvtest::Hex;

TEST(Colour, MakeArgbTable) {
  // Per the table, alpha 20 becomes 0x14 and 155 becomes 0x9B. Both an explicit 255 and an omitted
  // alpha give 0xFE.
  struct Case {
    COLORREF rgb;
    std::optional<int> alpha;
    ARGB expected;
  } const cases[] = {
      {0xFF8800, 20, 0x140088FF},      // red and blue change places
      {0x000000, 155, 0x9B000000},
      {0xFFFFFF, 255, 0xFEFFFFFF},     // 255 never reaches GDI+
      {0x123456, std::nullopt, 0xFE563412},
      {0x123456, 0, 0x00563412},       // 0 stays 0
      {0xAB123456, 128, 0x80563412},   // the COLORREF's top byte is ignored
  };
  // Comparing Hex strings makes a failure print both values in readable hex.
  for (const Case& c : cases) {
    EXPECT_EQ(Hex(tk::MakeArgb(c.rgb, c.alpha)), Hex(c.expected))
        << "MakeArgb(" << Hex(c.rgb) << ", " << (c.alpha ? std::to_string(*c.alpha) : "omitted") << ")";
  }
}

TEST(Text, ToWideSizesAndRoundTrip) {
  // Empty input gives an empty result with no terminator, which WidePtr then turns into null.
  EXPECT_TRUE(tk::ToWide("").empty());
  EXPECT_EQ(tk::WidePtr(tk::ToWide("")), nullptr) << "empty text goes to GDI+ as a null string";
  const tk::WideText abc = tk::ToWide("abc");
  // "abc" gives 4 units of 2 bytes each, counting the terminator.
  EXPECT_EQ(abc.size() * sizeof(WCHAR), 8u) << "three units and the terminator";
  EXPECT_EQ(abc.back(), L'\0');

  // GBK in, UTF-16 out: 宋体 is two units, four GBK bytes.
  const tk::WideText songti = tk::ToWide("宋体");
  // Two UTF-16 units plus the terminator.
  ASSERT_EQ(songti.size(), 3u);
  EXPECT_EQ(songti[0], 0x5B8B);
  EXPECT_EQ(songti[1], 0x4F53);
  EXPECT_EQ(tk::ToNarrow(songti), "宋体");
  // The round trip gives back four narrow bytes.
  EXPECT_EQ(tk::ToNarrow(songti).size(), 4u);
  EXPECT_EQ(tk::ToNarrow(tk::WideText{}), "");

  // A view that is not zero-terminated converts only its own bytes.
  const std::string_view part = std::string_view("abcdef").substr(0, 2);
  // "ab" out of "abcdef" gives 2 units plus the terminator. The view's length is used rather than
  // a scan to a zero byte.
  EXPECT_EQ(tk::ToWide(part).size(), 3u);
}

TEST(Geometry, MakeRectFReturnsAndWrites) {
  RectF out(9, 9, 9, 9);
  const RectF made = tk::MakeRectF(1.5f, 2, 3, 4.25f, &out);
  // Both the returned rectangle and the one written through the pointer must carry the same four
  // values.
  for (const RectF& r : {made, out}) {
    EXPECT_EQ(r.X, 1.5f);
    EXPECT_EQ(r.Y, 2.0f);
    EXPECT_EQ(r.Width, 3.0f);
    EXPECT_EQ(r.Height, 4.25f);
  }
  EXPECT_EQ(tk::Trunc(-2.7), -2) << "truncation goes toward zero";
  EXPECT_EQ(tk::Trunc(2.7), 2);
}

// These globals must already be set by start-up before any test runs.
TEST(Startup, GlobalsAfterStart) {
  EXPECT_NE(tk::GdiplusToken, 0u);
  EXPECT_GE(tk::OsMajorVersion, 5);
  EXPECT_EQ(tk::DefaultTimerInterval, 80);
  // 729 x 20, the same size the PNG from data::CaptionStripPng decodes to in image_test.
  EXPECT_EQ(tk::CaptionStrip.Width(), 729u);
  EXPECT_EQ(tk::CaptionStrip.Height(), 20u);
  EXPECT_EQ(tk::ButtonFaceColour, GetSysColor(COLOR_BTNFACE));
}

TEST(Startup, ToolkitClassIsRegistered) {
  WNDCLASSEXA info{};
  info.cbSize = sizeof(info);
  ASSERT_TRUE(GetClassInfoExA(GetModuleHandleA(nullptr), "Ex_DirectUI", &info));
  // CS_DBLCLKS alone, so the class does not redraw on resize.
  EXPECT_EQ(info.style, static_cast<UINT>(CS_DBLCLKS));
  EXPECT_EQ(info.hCursor, LoadCursorA(nullptr, IDC_ARROW));
  EXPECT_EQ(info.hIcon, nullptr) << "the program carries no icon resource 129";
  // COLOR_BTNFACE + 1 is the Win32 convention for using a system colour as a class background
  // brush.
  EXPECT_EQ(info.hbrBackground, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
  EXPECT_EQ(info.cbClsExtra, 0);
  EXPECT_EQ(info.cbWndExtra, 0);

  // A window of the class behaves like a plain window until a window object
  // takes it over.
  HWND window = CreateWindowExA(0, "Ex_DirectUI", "plain", WS_POPUP, 0, 0, 50, 40, nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(window, nullptr);
  char text[16] = {};
  // The title passed at creation reads back unchanged, as it would for a plain window.
  GetWindowTextA(window, text, sizeof(text));
  EXPECT_STREQ(text, "plain");
  DestroyWindow(window);

  // A second registration of the same name is refused and reported.
  EXPECT_FALSE(tk::RegisterToolkitClass(DefWindowProcA));
}

TEST(Startup, RegisterToolkitClassHonoursOptions) {
  HCURSOR cross = LoadCursorA(nullptr, IDC_CROSS);
  // Only the named options are set. The cursor is compared below as the same handle.
  ASSERT_TRUE(tk::RegisterToolkitClass(DefWindowProcA,
                                       {.className = "TvOptionsClass", .classStyle = CS_HREDRAW, .cursor = cross}));
  WNDCLASSEXA info{};
  info.cbSize = sizeof(info);
  ASSERT_TRUE(GetClassInfoExA(GetModuleHandleA(nullptr), "TvOptionsClass", &info));
  EXPECT_EQ(info.style, static_cast<UINT>(CS_HREDRAW));
  EXPECT_EQ(info.hCursor, cross);
  // Unregistered so the name is free again for reruns in the same process.
  UnregisterClassA("TvOptionsClass", GetModuleHandleA(nullptr));
}

// The family GDI+ resolves for a face name (宋体 may be substituted), or ""
// when there is none.
std::string ResolvedFamily(const char* face) {
  const tk::WideText wide = tk::ToWide(face);
  tk::FontFamilyPtr family;
  // When GDI+ resolves no family, the pointer stays null and the helper returns "".
  tk::GdipCreateFontFamilyFromName(tk::WidePtr(wide), nullptr, tk::Out(family));
  if (!family) return "";
  WCHAR name[LF_FACESIZE] = {};
  tk::GdipGetFamilyName(family.get(), name, LANG_NEUTRAL);
  return tk::ToNarrow(name);
}

TEST(Fonts, DefaultFontIsSongti12PixelsRegular) {
  ASSERT_NE(tk::DefaultFont, nullptr);
  REAL size = 0;
  // Size, unit and style are seeded with values other than the expected ones, so a getter that
  // writes nothing fails the checks.
  Unit unit = UnitWorld;
  INT style = -1;
  tk::GdipGetFontSize(tk::DefaultFont, &size);
  tk::GdipGetFontUnit(tk::DefaultFont, &unit);
  tk::GdipGetFontStyle(tk::DefaultFont, &style);
  EXPECT_EQ(size, 12.0f);
  EXPECT_EQ(unit, UnitPixel);
  EXPECT_EQ(style, FontStyleRegular);
  EXPECT_FALSE(tk::FontFamilyName(tk::DefaultFont).empty());
  // Compared with the family GDI+ itself resolves, not a literal name, because the face may be
  // substituted.
  EXPECT_EQ(tk::FontFamilyName(tk::DefaultFont), ResolvedFamily("宋体"));
}

TEST(Fonts, CreateFontByNameFallsBackToDefaultFamily) {
  tk::FontPtr font = tk::CreateFontByName("No Such Face 4711", 20, FontStyleBold);
  ASSERT_NE(font, nullptr);
  // An unknown face falls back to the default font's family, but keeps the size and style that
  // were asked for.
  EXPECT_EQ(tk::FontFamilyName(font.get()), tk::FontFamilyName(tk::DefaultFont));
  REAL size = 0;
  INT style = 0;
  tk::GdipGetFontSize(font.get(), &size);
  tk::GdipGetFontStyle(font.get(), &style);
  EXPECT_EQ(size, 20.0f);
  EXPECT_EQ(style, FontStyleBold);
  // A null font gives an empty family name.
  EXPECT_EQ(tk::FontFamilyName(nullptr), "");
}

// Swaps the system's caption font face for one test and puts it back.
class CaptionFontOverride {
 public:
  explicit CaptionFontOverride(const char* face) {
    saved_.cbSize = sizeof(saved_);
    // ok_ ends up true only when both the read and the write of the metrics succeed, and only then
    // does the destructor restore them.
    ok_ = SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof(saved_), &saved_, 0);
    NONCLIENTMETRICSA changed = saved_;
    // At most LF_FACESIZE - 1 characters are copied, so the array's last byte keeps the value read
    // from the system.
    std::strncpy(changed.lfCaptionFont.lfFaceName, face, LF_FACESIZE - 1);
    ok_ = ok_ && SystemParametersInfoA(SPI_SETNONCLIENTMETRICS, sizeof(changed), &changed, 0);
  }
  ~CaptionFontOverride() {
    if (ok_) SystemParametersInfoA(SPI_SETNONCLIENTMETRICS, sizeof(saved_), &saved_, 0);
  }
  bool ok() const { return ok_; }

 private:
  NONCLIENTMETRICSA saved_{};
  bool ok_ = false;
};

TEST(Fonts, SystemFontFace) {
  {
    CaptionFontOverride tahoma("Tahoma");
    // Skips the test when the system refuses the change, leaving the caption font as it was.
    if (!tahoma.ok()) GTEST_SKIP() << "the caption font cannot be changed here";
    EXPECT_EQ(tk::SystemFontFace(), "宋体") << "Tahoma has no CJK glyphs";
    // Selector 2 gives the same answer as the default for Tahoma.
    EXPECT_EQ(tk::SystemFontFace(2), "宋体");
  }
  {
    CaptionFontOverride missing("No Such Face 4711");
    EXPECT_EQ(tk::SystemFontFace(), "宋体") << "a face that does not exist is not used";
  }
  // An installed caption face other than Tahoma is taken as it is.
  NONCLIENTMETRICSA metrics{};
  metrics.cbSize = sizeof(metrics);
  // With both overrides restored, the real caption face is read back.
  ASSERT_TRUE(SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0));
  const std::string caption = metrics.lfCaptionFont.lfFaceName;
  // Checked only when the real caption face is not Tahoma and GDI+ resolves it.
  if (caption != "Tahoma" && !ResolvedFamily(caption.c_str()).empty()) {
    EXPECT_EQ(tk::SystemFontFace(2), caption);
  }
  EXPECT_EQ(tk::SystemFontFace(7), "宋体") << "an unknown selector";
}

TEST(Fonts, PlainGdiFont) {
  ASSERT_NE(tk::PlainGdiFont, nullptr);
  LOGFONTA font{};
  // GetObjectA returns the number of bytes written, so a full LOGFONTA shows the handle is a font.
  ASSERT_EQ(GetObjectA(tk::PlainGdiFont, sizeof(font), &font), static_cast<int>(sizeof(font)));
  EXPECT_EQ(font.lfHeight, 12);
  EXPECT_EQ(font.lfWeight, FW_NORMAL);
  EXPECT_EQ(font.lfCharSet, GB2312_CHARSET);
  EXPECT_STREQ(font.lfFaceName, "宋体");
}

TEST(Text, MeasureStringGrowsWithText) {
  tk::DibSurface surface;
  ASSERT_TRUE(surface.Make(nullptr, 200, 40));
  RectF one{}, three{};
  // A zero layout rectangle, so the measurement is not bounded by a layout box.
  const RectF zero(0, 0, 0, 0);
  ASSERT_TRUE(tk::MeasureString(surface.Graphics(), "宋", tk::DefaultFont, zero, nullptr, &one));
  ASSERT_TRUE(tk::MeasureString(surface.Graphics(), "宋宋宋", tk::DefaultFont, zero, nullptr, &three));
  EXPECT_GT(one.Width, 8.0f);
  EXPECT_GE(one.Height, 12.0f);
  // Three glyphs must be more than twice as wide as one, and just as tall.
  EXPECT_GT(three.Width, one.Width * 2);
  EXPECT_EQ(three.Height, one.Height);
  RectF none{};
  // With no graphics there is nothing to measure with, so the call fails.
  EXPECT_FALSE(tk::MeasureString(nullptr, "x", tk::DefaultFont, zero, nullptr, &none)) << "no graphics";
}

// ---- window icon -----------------------------------------------------------

TEST(WindowIcon, SmallThenBigThenClassIcon) {
  HICON classIcon = LoadIconA(nullptr, IDI_APPLICATION);
  HICON bigIcon = LoadIconA(nullptr, IDI_WARNING);
  HICON smallIcon = LoadIconA(nullptr, IDI_INFORMATION);
  // Three different stock icons, so each step of the lookup can be told apart.
  ASSERT_TRUE(classIcon && bigIcon && smallIcon);
  ASSERT_TRUE(tk::RegisterToolkitClass(DefWindowProcA, {.className = "TvIconClass", .icon = classIcon}));
  HWND window = CreateWindowExA(0, "TvIconClass", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(window, nullptr);

  // The lookup order is small icon, then big icon, then class icon. Each WM_SETICON below uncovers
  // the next level.
  EXPECT_EQ(tk::GetWindowIcon(window), classIcon) << "no window icons: the class icon";
  SendMessageA(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(bigIcon));
  EXPECT_EQ(tk::GetWindowIcon(window), bigIcon) << "the big icon before the class icon";
  SendMessageA(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon));
  EXPECT_EQ(tk::GetWindowIcon(window), smallIcon) << "the small icon first";

  DestroyWindow(window);
  UnregisterClassA("TvIconClass", GetModuleHandleA(nullptr));
}

// ---- timers ----------------------------------------------------------------

TEST(Timer, IntervalPassedToTheSystem) {
  HWND window = CreateWindowExA(0, "Ex_DirectUI", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(window, nullptr);
  // Every SetTimer call the toolkit makes, as (id, interval). While the hook
  // is in, SetTimer by name would come back here: the original is called.
  std::vector<std::pair<UINT_PTR, UINT>> timerCalls;
  {
    // Hooks SetTimer as imported from user32.dll. The lambda receives the real function and
    // forwards to it, so the timers still start.
    tvtest::Intercept<UINT_PTR, HWND, UINT_PTR, UINT, TIMERPROC> hook(
        "user32.dll", "SetTimer", [&](auto real, HWND handle, UINT_PTR id, UINT interval, TIMERPROC proc) {
          timerCalls.emplace_back(id, interval);
          return real(handle, id, interval, proc);
        });
    ASSERT_TRUE(hook.Installed());
    // StartTimer returns the id it was given. Without an interval, it passes the default of 80.
    EXPECT_EQ(tk::StartTimer(window, 444660), 444660u);
    // 65537 is an id above 16 bits, and 250 is an explicit interval.
    EXPECT_EQ(tk::StartTimer(window, 65537, 250), 65537u);
  }
  const std::vector<std::pair<UINT_PTR, UINT>> expected = {{444660, 80}, {65537, 250}};
  EXPECT_EQ(timerCalls, expected) << "(id, interval) as passed to SetTimer";
  // The timers are killed after the hook's scope has closed, so they go straight to the system.
  KillTimer(window, 444660);
  KillTimer(window, 65537);
  DestroyWindow(window);
}

// ---- DIB surfaces ------------------------------------------------------------

struct RawDib {
  BITMAP bitmap{};
  DIBSECTION section{};
};

RawDib Describe(HBITMAP bitmap) {
  RawDib d;
  // A DIBSECTION buffer gets the whole section description from GetObjectA. Its dsBm member is the
  // plain BITMAP part.
  GetObjectA(bitmap, sizeof(d.section), &d.section);
  d.bitmap = d.section.dsBm;
  return d;
}

TEST(Surface, BottomUpByDefaultTopDownOnRequest) {
  for (bool topDown : {false, true}) {
    SCOPED_TRACE(topDown ? "top-down" : "bottom-up");
    tk::DibSurface surface;
    // The fourth argument picks the row order. It is false by default.
    ASSERT_TRUE(surface.Make(nullptr, 30, 20, topDown));
    const RawDib dib = Describe(surface.Bitmap());
    EXPECT_EQ(dib.bitmap.bmBitsPixel, 32);
    EXPECT_EQ(dib.section.dsBmih.biCompression, static_cast<DWORD>(BI_RGB));
    EXPECT_EQ(GetCurrentObject(surface.Dc(), OBJ_BITMAP), surface.Bitmap()) << "selected into its DC";

    SmoothingMode smoothing{};
    TextRenderingHint hint{};
    tk::GdipGetSmoothingMode(surface.Graphics(), &smoothing);
    tk::GdipGetTextRenderingHint(surface.Graphics(), &hint);
    EXPECT_EQ(smoothing, SmoothingModeAntiAlias);
    EXPECT_EQ(hint, TextRenderingHintAntiAliasGridFit);

    // Pixel() counts rows from the top whatever the layout: a GDI fill of the
    // top rows shows at y = 0, not at the bottom.
    RECT top{0, 0, 30, 5};
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(surface.Dc(), &top, red);
    DeleteObject(red);
    // Only the low 24 bits are compared, so the alpha byte plays no part.
    EXPECT_EQ(surface.Pixel(3, 2) & 0xFFFFFF, 0xFF0000u) << Hex(surface.Pixel(3, 2));
    EXPECT_EQ(surface.Pixel(3, 15) & 0xFFFFFF, 0x000000u) << Hex(surface.Pixel(3, 15));
    // In memory the top rows come first only in a top-down section.
    const auto* bits = static_cast<const std::uint32_t*>(surface.Bits());
    // bits[0] is the first pixel in memory. It is the top-left pixel only in a top-down section,
    // and the bottom-left one otherwise.
    EXPECT_EQ(bits[0] & 0xFFFFFF, topDown ? 0xFF0000u : 0x000000u) << Hex(bits[0]);
  }
}

TEST(Surface, RemakeReleasesThePreviousBitmapAndKeepsTheDc) {
  tk::DibSurface surface;
  ASSERT_TRUE(surface.Make(nullptr, 30, 20));
  const HDC dc = surface.Dc();
  const HBITMAP first = surface.Bitmap();
  // The ledger is made after the first Make, so it counts what the 20 remakes leave alive.
  tvtest::GdiLedger ledger;
  // Widths run 40 to 59, so the last remake is 59 wide.
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(surface.Make(nullptr, 40 + i, 25));
  EXPECT_EQ(surface.Dc(), dc);
  EXPECT_EQ(surface.Width(), 59);
  EXPECT_EQ(surface.Height(), 25);
  EXPECT_EQ(Describe(surface.Bitmap()).bitmap.bmWidth, 59);
  EXPECT_EQ(GetObjectType(first), 0u) << "the first bitmap was deleted";
  EXPECT_EQ(ledger.Live(tvtest::GdiLedger::Family::Gdi).size(), 1u) << "of 20 bitmaps made, only the current one is alive";

  // A zero width fails and leaves the surface with no bitmap and no graphics, but the DC survives
  // until the move and Release below.
  EXPECT_FALSE(surface.Make(nullptr, 0, 25)) << "an empty size makes no bitmap";
  EXPECT_EQ(surface.Bitmap(), nullptr);
  EXPECT_EQ(surface.Graphics(), nullptr);

  // Moving transfers the DC and leaves the source with none.
  tk::DibSurface moved = std::move(surface);
  EXPECT_EQ(moved.Dc(), dc);
  EXPECT_EQ(surface.Dc(), nullptr);
  moved.Release();
  EXPECT_EQ(GetObjectType(dc), 0u) << "Release deletes the DC";
  EXPECT_TRUE(ledger.Live(tvtest::GdiLedger::Family::Gdi).empty());
}

TEST(Surface, GdiplusDrawsIntoTheSection) {
  tk::DibSurface surface;
  ASSERT_TRUE(surface.Make(nullptr, 16, 16));
  tk::GdipGraphicsClear(surface.Graphics(), 0xFF2040A0);
  // A synchronous flush makes sure GDI+ has written the pixels into the section before they are
  // read.
  tk::GdipFlush(surface.Graphics(), FlushIntentionSync);
  EXPECT_TRUE(tvtest::PixelAt(surface, 0, 0, 0xFF2040A0));
  EXPECT_TRUE(tvtest::PixelAt(surface, 15, 15, 0xFF2040A0));
}

}  // namespace
