// The link strip and the contact link on the skinned main form with the
// ticker running, read back from the screen: the clones as StartTicker lays
// them out, the skin showing beneath the captions (also after the window
// composes a new frame), frames without flicker or trails, and presses with
// real input that open the pressed caption's own link in a stand-in browser,
// also while the strip moves.
#include <algorithm>
#include <map>

#include "data/links/builtin_links.h"
#include "ticker_fixture.h"
#include "toolkit/window/window_list.h"

#include <commctrl.h>  // after windows.h
#include "tests/toolkit/window/window_fixture.h"

namespace tvtest {
namespace {

// Pixels of the viewport on the screen and in the window's back buffer
// (what the window composed: the skin), 0x00RRGGBB.
struct Strip {
  int width = 0, height = 0;
  std::vector<std::uint32_t> screen, composed;
  std::uint32_t Screen(int x, int y) const { return screen[static_cast<size_t>(y * width + x)]; }
  std::uint32_t Composed(int x, int y) const { return composed[static_cast<size_t>(y * width + x)]; }
  bool operator==(const Strip& o) const { return screen == o.screen; }
};

class TickerStrip : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { w_ = OpenTickerWindow().release(); }
  static void TearDownTestSuite() {
    if (w_ != nullptr) w_->thread.Stop();
    delete w_;
    w_ = nullptr;
  }
  void SetUp() override {
    ASSERT_NE(w_, nullptr);
    ASSERT_TRUE(w_->thread.Running());
    ParkPointer();
  }

  static Strip Capture() {
    const RECT r = ScreenRect(w_->Viewport().Handle());
    const ScreenShot screen(r);
    POINT origin{0, 0};
    MapWindowPoints(w_->Viewport().Handle(), w_->form.Handle(), &origin, 1);
    tk::WindowEntry* entry = tk::EntryAt(w_->window.WindowIndex());
    Strip strip;
    strip.width = r.right - r.left;
    strip.height = r.bottom - r.top;
    for (int y = 0; y < strip.height; ++y) {
      for (int x = 0; x < strip.width; ++x) {
        strip.screen.push_back(screen.At(r.left + x, r.top + y));
        strip.composed.push_back(entry->backBuffer.Pixel(origin.x + x, origin.y + y) & 0xFFFFFF);
      }
    }
    return strip;
  }

  // The clones' tops in the viewport.
  static std::vector<int> Tops() {
    std::vector<int> tops;
    for (form::Control* label : w_->labels) tops.push_back(label->Top());
    return tops;
  }
  // Index of the caption at that top, -1 for none.
  static int LabelAt(const std::vector<int>& tops, int top) {
    const auto at = std::find(tops.begin(), tops.end(), top);
    return at == tops.end() ? -1 : static_cast<int>(at - tops.begin());
  }
  // Waits for a rest of the strip: a caption one pixel below its place (or
  // the first one in place) twice 300 ms apart. The resting caption's index.
  static int WaitForRest() {
    int resting = -1;
    WaitUntil(
        [&] {
          const std::vector<int> before = Tops();
          PumpFor(300);
          const std::vector<int> after = Tops();
          if (before != after) return false;
          resting = LabelAt(after, 1);
          if (resting < 0) resting = LabelAt(after, 0);
          return resting >= 0;
        },
        15000);
    return resting;
  }
  // The widest caption in the clones' font: right of it only the skin shows.
  static int CaptionsRight() {
    form::Control& label = *w_->labels.front();
    tk::WindowDc dc(label.Handle());
    tk::SelectedObject font(dc.get(), label.SharedFontHandle().get());
    int widest = 0;
    for (form::Control* caption : w_->labels) {
      const std::string text = caption->Text();
      SIZE size{};
      GetTextExtentPoint32A(dc.get(), text.c_str(), static_cast<int>(text.size()), &size);
      widest = std::max(widest, static_cast<int>(size.cx));
    }
    return widest + 1;
  }

  static inline TickerWindow* w_ = nullptr;
};

TEST_F(TickerStrip, EveryLinkHasAClonedCaptionStackedInTheViewport) {
  const std::span<const std::string_view> builtin = data::TickerLinkTexts();
  ASSERT_EQ(w_->links.size(), 8u);
  ASSERT_EQ(w_->labels.size(), 8u);
  EXPECT_EQ(w_->Viewport().Text(), "") << "the viewport's own caption is cleared";
  EXPECT_EQ(w_->startTops, (std::vector<int>{0, 14, 28, 42, 56, 70, 84, 98}));
  int web = 0, chat = 0;
  for (size_t i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    const std::string text(builtin[i]);
    EXPECT_EQ(w_->links[i], text);
    EXPECT_EQ(std::count(text.begin(), text.end(), ','), 1) << "caption and link, nothing else";
    const std::string url = UrlOf(text);
    web += url.rfind("https://", 0) == 0 ? 1 : 0;
    chat += url.rfind("xmpp:", 0) == 0 ? 1 : 0;

    form::Control& clone = *w_->labels[i];
    EXPECT_EQ(clone.Parent(), &w_->Viewport());
    EXPECT_EQ(clone.Tag(), text);
    EXPECT_EQ(clone.Text(), text.substr(0, text.find(',')));
    EXPECT_FALSE(clone.Text().empty());
    const form::Geometry at = clone.Bounds();
    EXPECT_EQ(at.left, 0);
    EXPECT_EQ(at.width, 245);
    EXPECT_EQ(at.height, 14);
    EXPECT_TRUE(clone.Visible());
    EXPECT_EQ(clone.OnLeftButtonDown(), &app::OnTickerLabelPressed);
  }
  EXPECT_EQ(web, 7);
  EXPECT_EQ(chat, 1);
  EXPECT_LE(CaptionsRight(), 245 - 2) << "every caption fits the strip";
}

TEST_F(TickerStrip, CaptionsShowTheSkinBeneathThemWithoutTrailsWhileResting) {
  ASSERT_GE(WaitForRest(), 0);
  const Strip resting = Capture();
  const int right = CaptionsRight();
  ASSERT_LT(right, resting.width);
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  const std::uint32_t faceRgb = (GetRValue(face) << 16) | (GetGValue(face) << 8) | GetBValue(face);
  int ink = 0;
  for (int y = 0; y < resting.height; ++y) {
    for (int x = 0; x < resting.width; ++x) {
      const std::uint32_t p = resting.Screen(x, y);
      ASSERT_NE(p, faceRgb) << "a plain face at (" << x << ", " << y << ")";
      if (x >= right) {
        ASSERT_EQ(p, resting.Composed(x, y)) << "the skin right of the captions, at (" << x << ", " << y << ")";
      } else if (p != resting.Composed(x, y)) {
        ++ink;
      }
    }
  }
  EXPECT_GT(ink, 40) << "a caption shows";
  // What a fresh paint of the whole strip shows is what was there already
  // (asked again if the rest ended meanwhile).
  bool same = false;
  for (int attempt = 0; attempt < 3 && !same; ++attempt) {
    if (attempt > 0) {
      ASSERT_GE(WaitForRest(), 0);
    }
    const std::vector<int> tops = Tops();
    const Strip before = Capture();
    RedrawWindow(w_->Viewport().Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    PumpFor(30);
    const Strip after = Capture();
    if (Tops() != tops) continue;
    EXPECT_TRUE(after == before) << "left-over pixels of earlier frames";
    same = true;
  }
  EXPECT_TRUE(same) << "no rest lasted long enough to compare";
}

TEST_F(TickerStrip, FramesWhileTheStripMovesNeverShowAnEmptyOrErasedStrip) {
  ASSERT_GE(WaitForRest(), 0);
  const int right = CaptionsRight();
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  const std::uint32_t faceRgb = (GetRValue(face) << 16) | (GetGValue(face) << 8) | GetBValue(face);
  // From the end of the rest through the next caption's scroll.
  std::map<int, int> inkPerFrame;
  const std::vector<int> rest = Tops();
  WaitUntil([&] { return Tops() != rest; }, 5000);
  for (int frame = 0; frame < 60; ++frame) {
    const Strip s = Capture();
    int ink = 0;
    for (int y = 0; y < s.height; ++y) {
      for (int x = 0; x < s.width; ++x) {
        const std::uint32_t p = s.Screen(x, y);
        ASSERT_NE(p, faceRgb) << "frame " << frame;
        if (x >= right) {
          ASSERT_EQ(p, s.Composed(x, y)) << "frame " << frame << " at (" << x << ", " << y << ")";
        }
        if (p != s.Composed(x, y)) ++ink;
      }
    }
    inkPerFrame[frame] = ink;
    PumpFor(15);
  }
  for (const auto& [frame, ink] : inkPerFrame) EXPECT_GT(ink, 0) << "frame " << frame << " shows no caption";
}

TEST_F(TickerStrip, APressOpensThePressedCaptionsOwnLinkAlsoWhileTheStripMoves) {
  BrowserRecord browser;
  const RECT view = ScreenRect(w_->Viewport().Handle());
  // Row 2: a caption covers it from one pixel below its place until it has
  // scrolled 11 pixels out.
  const POINT at{view.left + 30, view.top + 2};
  size_t seen = 0;

  // While it moves: a caption that has just started to leave (at -1 it may
  // be resting for the whole pause).
  int moving = -1;
  std::vector<int> before;
  ASSERT_TRUE(WaitUntil(
      [&] {
        before = Tops();
        for (size_t i = 0; i < before.size(); ++i) {
          if (before[i] >= -3 && before[i] <= -2) moving = static_cast<int>(i);
        }
        return moving >= 0;
      },
      15000));
  ClickAt(at);
  const std::vector<std::string> first = browser.Next(seen++);
  // The press came while the strip moved: it goes on moving (once the
  // browser's start has let the form's thread go).
  EXPECT_TRUE(WaitUntil([&] { return Tops() != before; }, 5000)) << "the strip stopped";
  EXPECT_EQ(first, std::vector<std::string>{UrlOf(w_->links[static_cast<size_t>(moving)])});

  // While it rests: the caption one pixel below its place.
  const int resting = WaitForRest();
  ASSERT_GE(resting, 0);
  ClickAt(at);
  EXPECT_EQ(browser.Next(seen++), std::vector<std::string>{UrlOf(w_->links[static_cast<size_t>(resting)])});
  ParkPointer();
  EXPECT_EQ(browser.Starts().size(), seen) << "one start per press";
}

TEST_F(TickerStrip, ContactLinkTurnsToItsHoverColourAndOpensItsPage) {
  BrowserRecord browser;
  RECT r{};
  const tk::RectF rect = w_->contact.GetRect();
  GetWindowRect(w_->form.Handle(), &r);
  const RECT link{r.left + static_cast<int>(rect.X), r.top + static_cast<int>(rect.Y),
                  r.left + static_cast<int>(rect.X + rect.Width), r.top + static_cast<int>(rect.Y + rect.Height)};
  // Text pixels near the link's and the hover colour (Windows colours 0xC69D09 and 0xFF8800).
  const auto count = [&](std::uint32_t rgb) {
    const ScreenShot screen(link);
    int n = 0;
    for (int y = link.top; y < link.bottom; ++y) {
      for (int x = link.left; x < link.right; ++x) n += ChannelDistance(screen.At(x, y), rgb) <= 24 ? 1 : 0;
    }
    return n;
  };
  constexpr std::uint32_t kLink = 0x099DC6, kHover = 0x0088FF;
  EXPECT_GT(count(kLink), 10);
  EXPECT_EQ(count(kHover), 0);

  SetCursorPos((link.left + link.right) / 2, (link.top + link.bottom) / 2);
  ASSERT_TRUE(WaitUntil([&] { return count(kHover) > 10; })) << "hover colour on the screen";
  EXPECT_EQ(count(kLink), 0);
  ClickAt({(link.left + link.right) / 2, (link.top + link.bottom) / 2});
  EXPECT_EQ(browser.Next(0), std::vector<std::string>{std::string(data::ContactLinkUrl())});
  EXPECT_EQ(w_->contact.Visited(), 1);
  ParkPointer();
  ASSERT_TRUE(WaitUntil([&] { return count(kLink) > 10; })) << "the visited colour is the link's own";
}

// The browser registered for http lives in a folder named in Hangul, which
// no ANSI code page of a Chinese or English Windows can spell: the contact
// link still starts it (read, tested and started through the wide calls),
// not the fallback.
TEST_F(TickerStrip, TheContactLinkStartsABrowserInAFolderNamedInHangul) {
  BrowserRecord browser;
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / L"브라우저 폴더";
  std::filesystem::create_directories(folder);
  const std::filesystem::path program = folder / L"fake_browser.exe";
  std::filesystem::copy_file(TV_FAKE_BROWSER, program, std::filesystem::copy_options::overwrite_existing);
  const std::wstring command = L"\"" + program.wstring() + L"\" \"%1\"";
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CLASSES_ROOT, L"http\\shell\\open\\command", 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                            &key, nullptr),
            ERROR_SUCCESS);
  RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(command.c_str()),
                 static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(key);

  const tk::RectF rect = w_->contact.GetRect();
  RECT r{};
  GetWindowRect(w_->form.Handle(), &r);
  ClickAt({r.left + static_cast<int>(rect.X + rect.Width / 2), r.top + static_cast<int>(rect.Y + rect.Height / 2)});
  EXPECT_EQ(browser.Next(0), std::vector<std::string>{std::string(data::ContactLinkUrl())});
  ParkPointer();
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}

TEST_F(TickerStrip, ANewFrameOfTheWindowReachesTheCaptionsBeneathThem) {
  const std::vector<unsigned char> red = MakeBmp(8, 8, [](int, int) { return 0xE02010u; });
  ASSERT_EQ(w_->window.Redraw(red, std::nullopt, false), 1);
  const int right = CaptionsRight();
  const auto skinShows = [&] {
    const Strip s = Capture();
    for (int y = 0; y < s.height; ++y) {
      for (int x = right; x < s.width; ++x) {
        if (s.Screen(x, y) != s.Composed(x, y)) return false;
      }
    }
    return true;
  };
  EXPECT_TRUE(WaitUntil(skinShows, 3000)) << "the captions show the new frame";
  const std::uint32_t redSkin = Capture().Screen(240, 7);
  EXPECT_TRUE(Red(redSkin) > 0xC0 && Green(redSkin) < 0x40) << Hex(redSkin);
  ASSERT_EQ(w_->window.Redraw(data::MainSkinJpeg(), std::nullopt, false), 1);
  EXPECT_TRUE(WaitUntil(skinShows, 3000));
  EXPECT_GT(Green(Capture().Screen(240, 7)), 0x80) << "the green skin again";
}

}  // namespace
}  // namespace tvtest

namespace tvtest {
namespace {

// The tooltip windows owned by the form and the text of their one tool, by
// the window the tool is for. A named CALLBACK: a lambda does not convert to
// the 32-bit build's __stdcall enumeration procedure.
struct TooltipSearch {
  HWND owner;
  std::map<HWND, std::string>* tips;
};

BOOL CALLBACK CollectTooltips(HWND window, LPARAM lParam) {
  auto* s = reinterpret_cast<TooltipSearch*>(lParam);
  if (GetWindow(window, GW_OWNER) != s->owner || ClassOf(window) != TOOLTIPS_CLASSA) return TRUE;
  EXPECT_TRUE(GetWindowLongPtrA(window, GWL_STYLE) & TTS_BALLOON) << "option 1: a balloon";
  char text[256] = {};
  TTTOOLINFOA tool{};
  tool.cbSize = TTTOOLINFOA_V2_SIZE;
  tool.lpszText = text;
  if (SendMessageA(window, TTM_ENUMTOOLSA, 0, reinterpret_cast<LPARAM>(&tool))) {
    (*s->tips)[reinterpret_cast<HWND>(tool.uId)] = text;
  }
  return TRUE;
}

// The tooltips the program leaves off: each clone's tool in a tooltip
// window of the form, with the third field, else the link.
TEST(TickerTooltips, WithTheFlagEachCaptionGetsItsThirdFieldElseItsLinkAsTooltip) {
  form::Form form;
  ASSERT_TRUE(LoadMainForm(form, SW_SHOWNOACTIVATE));
  form::Control& viewport = *form.FindControl(app::main_form::TickerViewport);
  const app::LinkTexts links = {"甲,https://a.example.org/", "乙,https://b.example.org/,第二条的提示"};
  app::TickerLabelList labels;
  app::TickerThread thread;
  app::StartTicker(links, viewport, labels, thread, 2000, 1, 1);
  ASSERT_EQ(labels.size(), 2u);
  std::map<HWND, std::string> tips;  // clone window -> tooltip text
  TooltipSearch search{form.Handle(), &tips};
  EnumThreadWindows(GetCurrentThreadId(), CollectTooltips, reinterpret_cast<LPARAM>(&search));
  EXPECT_EQ(tips.size(), 2u);
  EXPECT_EQ(tips[labels[0]->Handle()], "https://a.example.org/");
  EXPECT_EQ(tips[labels[1]->Handle()], "第二条的提示");
  EXPECT_EQ(labels[1]->Text(), "乙");
  EXPECT_TRUE(thread.Stop());
}

}  // namespace
}  // namespace tvtest
