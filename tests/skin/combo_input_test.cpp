// Selecting with the mouse and the keyboard, opening and closing the list
// and moving the focus: the skinned field shows the new selection and the
// combo box's own field painting never reaches the screen.
#include <string>

#include "combo_fixture.h"
#include "skin/crystal_skin.h"

namespace tvtest {
namespace {

// Each test gets a combo box skinned in style 4 with a chosen item. It then checks the field after
// selection by code, keys and mouse, and after focus changes. The skin must stay on screen and the
// host must get the combo box's notifications in the expected order.
class ComboInput : public ComboTest {
 protected:
  // Attach comes before CB_SETCURSEL and Repaint so the skin already paints the first selection.
  // The log is cleared last, so later checks see only what the test itself causes.
  HWND Skinned(int selected = 0) {
    HWND combo = MakeCombo();
    EXPECT_TRUE(skin_.Attach(combo));
    // Style 4 goes with kGreen, which ExpectSkinnedField checks against; changing one means
    // changing the other.
    skin_.SetColorStyle(4);
    SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
    Repaint(combo);
    Log().Clear();
    return combo;
  }

  // What the control shows now is the skin with the selected item, exactly
  // what a full repaint gives, and the combo box never asked its parent
  // for the colours of a field it paints itself.
  static void ExpectSkinnedField(HWND combo) {
    // The shown pixels are taken before the full repaint at the end, so the two pictures can be
    // compared.
    const WindowPixels shown(combo);
    const int w = shown.Width(), h = shown.Height();
    EXPECT_EQ(shown.Count(kStandardFieldColour, 0, 0, w, h), 0) << "standard field colour";
    EXPECT_EQ(shown.Count(GetSysColor(COLOR_HIGHLIGHT), 0, 0, w, h), 0) << "standard selection highlight";
    EXPECT_TRUE(PixelAt(shown, w / 2, 0, kGreen.frame));
    // The region {2, 2, W-20, H-2} is the text rectangle; more than 20 ink pixels counts as some
    // text being there.
    EXPECT_GT(shown.InkCount(kGreen.text, kGreen.back[2], 2, 2, w - 20, h - 2), 20) << "the selected class name";
    for (const LoggedEvent& e : Log().Events()) {
      EXPECT_TRUE(e.what != "WM_CTLCOLOREDIT" && e.what != "WM_CTLCOLORSTATIC")
          << "the combo box painted its own field (" << e.what << ")";
    }
    // RDW_UPDATENOW paints before returning, so the new WindowPixels holds the finished repaint.
    RedrawWindow(combo, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_TRUE(shown == WindowPixels(combo)) << "the field differs from a full repaint of it";
  }

  // Notifications the host received, in order, without the colour queries.
  static std::vector<std::string> Notifications() {
    std::vector<std::string> names;
    for (const LoggedEvent& e : Log().Events()) {
      // rfind at position 0 is a prefix test: "CBN_SELCHANGE" is kept, "WM_CTLCOLOREDIT" is not.
      if (e.what.rfind("CBN_", 0) == 0) names.push_back(e.what);
    }
    return names;
  }

  skin::CrystalSkin skin_;
};

using Names = std::vector<std::string>;

TEST_F(ComboInput, SelectingFromCodeRepaintsTheSkinnedField) {
  HWND combo = Skinned(0);
  const WindowPixels before(combo);
  EXPECT_EQ(SendMessageA(combo, CB_SETCURSEL, 3, 0), 3);
  ExpectSkinnedField(combo);
  // Without this comparison, a field that was never repainted would still pass ExpectSkinnedField.
  EXPECT_FALSE(before == WindowPixels(combo)) << "the field still shows the old selection";

  // A wParam of -1 searches the whole list from the start; with the fixture's items the match is
  // at index 6.
  EXPECT_EQ(SendMessageW(combo, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(L"魔法师")), 6);
  Settle();
  ExpectSkinnedField(combo);
}

TEST_F(ComboInput, KeyboardSelectionOnTheClosedList) {
  HWND combo = Skinned(0);
  SetFocus(combo);
  Settle();
  ExpectSkinnedField(combo);
  // Clearing here keeps CBN_SETFOCUS from SetFocus out of the notifications checked below.
  Log().Clear();
  Key(VK_DOWN);
  Key(VK_DOWN);
  EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 2);
  EXPECT_FALSE(IsOpen(combo));
  ExpectSkinnedField(combo);
  // Each VK_DOWN on the closed list gives one CBN_SELENDOK then one CBN_SELCHANGE, so two presses
  // from 0 make four names and selection 2.
  EXPECT_EQ(Notifications(), (Names{"CBN_SELENDOK", "CBN_SELCHANGE", "CBN_SELENDOK", "CBN_SELCHANGE"}));
}

// No SetFocus first, so the click itself gives focus, and CBN_SETFOCUS leads the expected
// notifications.
TEST_F(ComboInput, MouseOpensTheListAndPicksAnItem) {
  HWND combo = Skinned(0);
  RECT client{};
  GetClientRect(combo, &client);
  Click(combo, {client.right / 2, client.bottom / 2});
  ASSERT_TRUE(IsOpen(combo));
  ASSERT_TRUE(IsWindowVisible(ListOf(combo)));
  ExpectSkinnedField(combo);

  HWND list = ListOf(combo);
  RECT item{};
  // The click goes to the centre of item 4's rectangle in the list, so the selection must become
  // 4.
  SendMessageA(list, LB_GETITEMRECT, 4, reinterpret_cast<LPARAM>(&item));
  Click(list, {(item.left + item.right) / 2, (item.top + item.bottom) / 2});
  EXPECT_FALSE(IsOpen(combo));
  EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 4);
  ExpectSkinnedField(combo);
  EXPECT_EQ(Notifications(),
            (Names{"CBN_SETFOCUS", "CBN_DROPDOWN", "CBN_SELENDOK", "CBN_CLOSEUP", "CBN_SELCHANGE"}));
}

TEST_F(ComboInput, KeyboardInTheOpenListThenEnter) {
  HWND combo = Skinned(1);
  SetFocus(combo);
  Settle();
  Log().Clear();
  // F4 opens the list. The two VK_DOWN keys then move 1 to 3 inside the open list, which stays
  // open until VK_RETURN commits.
  Key(VK_F4);
  ASSERT_TRUE(IsOpen(combo));
  ExpectSkinnedField(combo);
  Key(VK_DOWN);
  Key(VK_DOWN);
  EXPECT_TRUE(IsOpen(combo));
  ExpectSkinnedField(combo);
  Key(VK_RETURN);
  EXPECT_FALSE(IsOpen(combo));
  EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 3);
  ExpectSkinnedField(combo);
}

TEST_F(ComboInput, FocusComingAndGoingAndClosingTheListElsewhere) {
  HWND combo = Skinned(2);
  SetFocus(combo);
  Settle();
  ExpectSkinnedField(combo);
  SetFocus(host_);
  Settle();
  ExpectSkinnedField(combo);

  RECT client{};
  GetClientRect(combo, &client);
  // Nine pixels from the right edge lies inside the drop-down button's last 18 columns.
  Click(combo, {client.right - 9, client.bottom / 2});
  ASSERT_TRUE(IsOpen(combo));
  // Clicking the host closes the list without committing, so the selection stays 2.
  Click(host_, {10, 10});
  EXPECT_FALSE(IsOpen(combo));
  EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 2);
  ExpectSkinnedField(combo);
}

}  // namespace
}  // namespace tvtest
