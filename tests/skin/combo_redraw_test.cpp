// The application's redraw switch on a skinned combo box: what it turned
// off stays off while the skin keeps the standard look away, a selection
// changed from the parent's CBN_SELCHANGE handler never lets the standard
// look through, and a hidden combo box stays hidden. Everything is read
// back from the screen.
#include <string>
#include <utility>
#include <vector>

#include "combo_fixture.h"
#include "skin/crystal_skin.h"

namespace tvtest {
namespace {

class ComboRedraw : public ComboTest {
 protected:
  // Beneath the skin, in front of the combo box's own procedure: records
  // the WM_SETREDRAW that reach the control. With redrawShows_ it also
  // leaves them to DefWindowProc, which gives a window WS_VISIBLE when
  // redraw is turned on, the way a combo box behaves on some systems.
  static LRESULT CALLBACK BeneathTheSkin(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SETREDRAW) Log().Add("control", "WM_SETREDRAW", static_cast<long long>(wParam));
    const LRESULT result = CallWindowProcW(comboProc_, window, message, wParam, lParam);
    if (message == WM_SETREDRAW && redrawShows_) DefWindowProcW(window, message, wParam, lParam);
    return result;
  }
  static inline WNDPROC comboProc_ = nullptr;
  static inline bool redrawShows_ = false;

  void SetUp() override {
    ComboTest::SetUp();
    current_ = this;
  }
  void TearDown() override {
    ComboTest::TearDown();
    current_ = nullptr;
  }

  // Over the skin: reads the screen whenever the combo box is asked to paint.
  static LRESULT CALLBACK SampleAtPaint(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) current_->samples_.emplace_back("at WM_PAINT", WindowPixels::OnScreen(window));
    return CallWindowProcA(current_->skinProc_, window, message, wParam, lParam);
  }
  // Samples of the screen, each with where it was taken, and the skin's
  // procedure beneath SampleAtPaint.
  std::vector<std::pair<std::string, WindowPixels>> samples_;
  WNDPROC skinProc_ = nullptr;
  static inline ComboRedraw* current_ = nullptr;

  // A combo box with the recorder beneath the skin, skinned in style 4 with
  // the item selected and painted.
  HWND Skinned(int selected, bool showsOnRedraw = false) {
    HWND combo = MakeCombo();
    redrawShows_ = showsOnRedraw;
    comboProc_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(combo, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&BeneathTheSkin)));
    EXPECT_TRUE(skin_.Attach(combo));
    skin_.SetColorStyle(4);
    SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
    Repaint(combo);
    Log().Clear();
    return combo;
  }

  // What the screen shows where the combo box is, once it stopped changing:
  // three reads in a row alike, the queue emptied before each.
  static WindowPixels Steady(HWND combo) {
    WindowPixels last = WindowPixels::OnScreen(combo);
    int alike = 0;
    for (int round = 0; round < 200 && alike < 2; ++round) {
      FlushMessages();
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
      WindowPixels now = WindowPixels::OnScreen(combo);
      alike = now == last ? alike + 1 : 0;
      last = std::move(now);
    }
    return last;
  }

  // The combo box's own look: the colour its parent gives a field it paints
  // itself, or the highlight of a focused standard field.
  static ::testing::AssertionResult NoStandardLook(const WindowPixels& shown) {
    const int w = shown.Width(), h = shown.Height();
    const int field = shown.Count(kStandardFieldColour, 0, 0, w, h);
    const int highlight = shown.Count(GetSysColor(COLOR_HIGHLIGHT), 0, 0, w, h);
    if (field == 0 && highlight == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the standard look is on the screen: " << field
                                         << " pixels of the standard field colour, " << highlight
                                         << " of the selection highlight";
  }

  // The WM_SETREDRAW that reached the combo box's own procedure, in order:
  // "off" or "on" each.
  static std::vector<std::string> RedrawSwitches() {
    std::vector<std::string> switches;
    for (const LoggedEvent& e : Log().Events()) {
      if (e.who == "control") switches.push_back(e.arg ? "on" : "off");
    }
    return switches;
  }

  static void ExpectNoStandardPainting() {
    for (const LoggedEvent& e : Log().Events()) {
      EXPECT_TRUE(e.what != "WM_CTLCOLOREDIT" && e.what != "WM_CTLCOLORSTATIC")
          << "the combo box painted its own field (" << e.what << ")";
    }
  }

  // The screen shows the skin with the selected item: exactly what a full
  // repaint puts there.
  static void ExpectSkinnedOnScreen(HWND combo) {
    const WindowPixels shown = Steady(combo);
    const int w = shown.Width(), h = shown.Height();
    EXPECT_TRUE(NoStandardLook(shown));
    EXPECT_TRUE(PixelAt(shown, w / 2, 0, kGreen.frame));
    EXPECT_GT(shown.InkCount(kGreen.text, kGreen.back[2], 2, 2, w - 20, h - 2), 20) << "the selected class name";
    RedrawWindow(combo, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_TRUE(shown == Steady(combo)) << "the screen differs from a full repaint of the field";
  }

  skin::CrystalSkin skin_;
};

using Switches = std::vector<std::string>;

// The application turns redraw off and changes the selection: the screen
// keeps what it showed, the standard look and the skin's alike, until the
// application turns redraw on again; then the skin shows the new item.
TEST_F(ComboRedraw, RedrawTurnedOffByTheApplicationStaysOff) {
  struct Case {
    const char* what;
    UINT message;
    WPARAM wParam;
    const wchar_t* text;
    LRESULT selected;
  };
  const Case cases[] = {
      {"CB_SETCURSEL", CB_SETCURSEL, 3, nullptr, 3},
      {"CB_SELECTSTRING", CB_SELECTSTRING, static_cast<WPARAM>(-1), L"魔法师", 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HWND combo = Skinned(0);
    SetFocus(combo);
    const WindowPixels before = Steady(combo);
    Log().Clear();

    SendMessageA(combo, WM_SETREDRAW, FALSE, 0);
    EXPECT_EQ(SendMessageW(combo, c.message, c.wParam, reinterpret_cast<LPARAM>(c.text)), c.selected);
    EXPECT_TRUE(Steady(combo) == before) << "something was painted while the application had redraw off";
    ExpectNoStandardPainting();

    SendMessageA(combo, WM_SETREDRAW, TRUE, 0);
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), c.selected);
    ExpectSkinnedOnScreen(combo);
    EXPECT_FALSE(Steady(combo) == before) << "the field still shows the old item";
    ExpectNoStandardPainting();
    // Only the application switched the control's redraw.
    EXPECT_EQ(RedrawSwitches(), (Switches{"off", "on"}));

    SetFocus(host_);
    DestroyWindow(combo);
    combos_.clear();
  }
}


// The user changes the selection with real input; the parent's CBN_SELCHANGE
// handler moves it on to another item. The screen is read in the handler
// and whenever the combo box is asked to paint, before the skin paints: the
// standard look is never there.
TEST_F(ComboRedraw, SelectionChangedByTheParentDuringTheNotification) {
  struct Case {
    const char* what;
    bool mouse;
    bool bracketed;  // the handler turns redraw off around its CB_SETCURSEL
  };
  const Case cases[] = {
      {"keys, CB_SETCURSEL", false, false},
      {"mouse, CB_SETCURSEL", true, false},
      {"keys, CB_SETCURSEL between WM_SETREDRAW FALSE and TRUE", false, true},
      {"mouse, CB_SETCURSEL between WM_SETREDRAW FALSE and TRUE", true, true},
  };
  constexpr WPARAM kCorrected = 5;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HWND combo = Skinned(1);
    SetFocus(combo);
    Settle();

    samples_.clear();
    skinProc_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(combo, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SampleAtPaint)));
    const bool bracketed = c.bracketed;
    onSelChange_ = [this, bracketed](HWND from) {
      if (bracketed) SendMessageA(from, WM_SETREDRAW, FALSE, 0);
      SendMessageA(from, CB_SETCURSEL, kCorrected, 0);
      samples_.emplace_back("in the handler after CB_SETCURSEL", WindowPixels::OnScreen(from));
      if (bracketed) {
        SendMessageA(from, WM_SETREDRAW, TRUE, 0);
        samples_.emplace_back("in the handler after WM_SETREDRAW TRUE", WindowPixels::OnScreen(from));
      }
    };
    Log().Clear();

    if (c.mouse) {
      RECT client{};
      GetClientRect(combo, &client);
      Click(combo, {client.right / 2, client.bottom / 2});
      ASSERT_TRUE(IsOpen(combo));
      HWND list = ListOf(combo);
      RECT item{};
      SendMessageA(list, LB_GETITEMRECT, 3, reinterpret_cast<LPARAM>(&item));
      Click(list, {(item.left + item.right) / 2, (item.top + item.bottom) / 2});
      EXPECT_FALSE(IsOpen(combo));
    } else {
      Key(VK_DOWN);
    }
    onSelChange_ = nullptr;
    samples_.emplace_back("after", Steady(combo));

    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), static_cast<LRESULT>(kCorrected));
    bool handled = false;
    for (const auto& [when, shown] : samples_) {
      handled = handled || when.rfind("in the handler", 0) == 0;
      EXPECT_TRUE(NoStandardLook(shown)) << when;
    }
    EXPECT_TRUE(handled) << "the parent never heard of the change";
    ExpectNoStandardPainting();
    // Redraw goes off once for the list's notification and on once at its
    // end; the application's own FALSE passes, its TRUE waits for that end.
    EXPECT_EQ(RedrawSwitches(), c.bracketed ? (Switches{"off", "off", "on"}) : (Switches{"off", "on"}));
    ExpectSkinnedOnScreen(combo);

    SetWindowLongPtrA(combo, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(skinProc_));
    SetFocus(host_);
    DestroyWindow(combo);
    combos_.clear();
  }
}

// A hidden combo box whose selection changes stays hidden, and nothing is
// drawn where it was.
TEST_F(ComboRedraw, HiddenComboBoxStaysHidden) {
  for (bool showsOnRedraw : {false, true}) {
    SCOPED_TRACE(showsOnRedraw ? "WM_SETREDRAW also through DefWindowProc" : "a combo box");
    HWND combo = Skinned(0, showsOnRedraw);
    skin_.Hide();
    ASSERT_FALSE(IsWindowVisible(combo));
    const WindowPixels before = Steady(combo);
    EXPECT_EQ(before.Count(kGreen.frame, 0, 0, before.Width(), before.Height()), 0) << "the field is still there";

    EXPECT_EQ(SendMessageA(combo, CB_SETCURSEL, 4, 0), 4);
    EXPECT_FALSE(IsWindowVisible(combo)) << "the combo box came back";
    EXPECT_TRUE(Steady(combo) == before) << "something was drawn where the combo box was";
    ExpectNoStandardPainting();
    EXPECT_EQ(RedrawSwitches(), Switches{}) << "a hidden control's redraw is left alone";

    skin_.Show();
    ExpectSkinnedOnScreen(combo);
    DestroyWindow(combo);
    combos_.clear();
  }
}

}  // namespace
}  // namespace tvtest
