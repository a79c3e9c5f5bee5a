// The CrystalSkin object and the subclassing: what Attach accepts, the
// window properties it leaves, skinning twice, geometry, and GDI objects
// over many paints.
#include <string>

#include "combo_fixture.h"
#include "tests/support/gdi_ledger.h"
#include "skin/crystal_skin.h"
#include "skin/skin_control.h"
#include "skin/skin_properties.h"
#include "tests/support/leak_rounds.h"

namespace tvtest {
namespace {

// OuterProc is a free window procedure and cannot capture a test. It reaches the running test's
// Script through script_, which is set in SetUp and cleared in TearDown. Any window that uses
// OuterProc must therefore get its messages while the test runs.
class CrystalSkinTest : public ComboTest {
 public:
  // What an outer subclass of a test's combo box calls on to, and what it saw.
  struct Script {
    // The procedure OuterProc forwards every message to: whatever SetWindowLongPtrA returned when
    // OuterProc was installed.
    WNDPROC skinnedProc = nullptr;
    // It stays -1 if OuterProc never saw WM_NCDESTROY; otherwise it counts the three skin
    // properties still present, from 0 to 3.
    int propertiesLeft = -1;  // skin properties left after WM_NCDESTROY
  };
  // The running test's script.
  static Script& Scripted() { return *script_; }

 protected:
  void SetUp() override {
    ComboTest::SetUp();
    // The pointer targets this fixture's member, so it is valid only until TearDown clears it.
    script_ = &script;
  }
  void TearDown() override {
    ComboTest::TearDown();
    script_ = nullptr;
  }
  // The child is a plain window of any class on the host. It is recorded in combos_ alongside the
  // fixture's own combo boxes.
  HWND MakeChild(const char* className) {
    HWND child = CreateWindowExA(0, className, "", WS_CHILD | WS_VISIBLE, 5, 5, 60, 20, host_, nullptr,
                                 GetModuleHandleA(nullptr), nullptr);
    combos_.push_back(child);
    return child;
  }
  // Asked in Unicode: the skin's procedure is a Unicode one.
  static LONG_PTR ProcOf(HWND window) { return GetWindowLongPtrW(window, GWLP_WNDPROC); }
  // Comparing ProcOf with this address tells whether the skin procedure is the window's current
  // procedure.
  static LONG_PTR SkinProc() { return reinterpret_cast<LONG_PTR>(&skin::ComboSkinProc); }
  static bool HasAnySkinProperty(HWND window) {
    return GetPropA(window, skin::PreviousProcProperty) || GetPropA(window, skin::SkinTypeProperty) ||
           GetPropA(window, skin::ColourStyleProperty);
  }

  Script script;

 private:
  static inline Script* script_ = nullptr;
};

// Each case records the procedure first and expects it unchanged after refusal. For nullptr and
// the destroyed handle, GetWindowLongPtrW gives 0 both times.
TEST_F(CrystalSkinTest, AttachRefusesNonWindowsAndOtherClasses) {
  HWND gone = MakeCombo();
  DestroyWindow(gone);
  struct Case {
    const char* what;
    HWND window;
  };
  const Case cases[] = {{"no window", nullptr},
                        {"a destroyed combo box", gone},
                        {"a button", MakeChild("Button")},
                        {"an edit box", MakeChild("Edit")},
                        {"a list box", MakeChild("ListBox")},
                        {"the top-level host", host_}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const LONG_PTR proc = ProcOf(c.window);
    skin::CrystalSkin skin;
    EXPECT_FALSE(skin.Attach(c.window));
    EXPECT_EQ(skin.Handle(), nullptr);
    EXPECT_FALSE(skin.IsAttached());
    // The free SkinControl must refuse the same windows that Attach refuses.
    EXPECT_FALSE(skin::SkinControl(c.window, 4));
    EXPECT_EQ(ProcOf(c.window), proc);
    // Properties can only be asked of a live window, so the null and destroyed cases skip this.
    if (IsWindow(c.window)) {
      EXPECT_FALSE(HasAnySkinProperty(c.window));
    }
  }
}

TEST_F(CrystalSkinTest, OneObjectServesOneLiveControl) {
  HWND first = MakeCombo();
  HWND second = MakeCombo(CBS_DROPDOWNLIST, 160, 90, 70);
  const LONG_PTR secondProc = ProcOf(second);
  skin::CrystalSkin skin;
  ASSERT_TRUE(skin.Attach(first));
  EXPECT_FALSE(skin.Attach(second));
  EXPECT_EQ(skin.Handle(), first);
  EXPECT_EQ(ProcOf(second), secondProc) << "the refused control is left alone";
  EXPECT_FALSE(HasAnySkinProperty(second));

  // The copy shares the control, not a second skinning; Destroy on the original leaves the
  // control's procedure as the skin's.
  skin::CrystalSkin copy = skin.Copy();
  EXPECT_EQ(copy.Handle(), first);
  EXPECT_TRUE(copy.IsAttached());
  skin.Destroy();
  EXPECT_EQ(ProcOf(first), SkinProc()) << "the object goes without un-skinning its control";

  DestroyWindow(first);
  // Once its control is destroyed, the object no longer counts as attached, so it can take the
  // second one.
  EXPECT_FALSE(skin.IsAttached());
  EXPECT_TRUE(skin.Attach(second)) << "the first control is gone";
  EXPECT_EQ(skin.Handle(), second);
}

TEST_F(CrystalSkinTest, AttachSubclassesOnceAndKeepsTheStateInProperties) {
  HWND combo = MakeCombo();
  const LONG_PTR original = ProcOf(combo);
  const LONG style = GetWindowLongA(combo, GWL_STYLE);
  skin::CrystalSkin skin;
  ASSERT_TRUE(skin.Attach(combo));
  EXPECT_EQ(ProcOf(combo), SkinProc());
  // Attach stores the replaced procedure in a property. After three skinnings it still holds the
  // original, so the skin never stored itself as its own predecessor.
  EXPECT_EQ(reinterpret_cast<LONG_PTR>(GetPropA(combo, "Lumen_ShuiJingProc")), original);
  EXPECT_EQ(skin::IntProperty(combo, "Lumen_ShuiJing_Type"), 3);
  EXPECT_EQ(skin.GetColorStyle(), 0);
  EXPECT_EQ(GetWindowLongA(combo, GWL_STYLE), style | CBS_OWNERDRAWFIXED);

  skin.SetColorStyle(4);
  EXPECT_EQ(skin::IntProperty(combo, "Lumen_PBM_ColorStyle"), 4);
  EXPECT_TRUE(skin::SkinControl(combo));
  // SkinControl with no style keeps the stored 4, while an explicit 6 overwrites it.
  EXPECT_EQ(skin.GetColorStyle(), 4) << "no style given, none stored";
  EXPECT_TRUE(skin::SkinControl(combo, 6));
  EXPECT_EQ(skin.GetColorStyle(), 6);

  // Skinned three times, still one skin procedure in front of the original.
  EXPECT_EQ(ProcOf(combo), SkinProc());
  EXPECT_EQ(reinterpret_cast<LONG_PTR>(GetPropA(combo, "Lumen_ShuiJingProc")), original);
  // The fixture's combo holds 8 items; CallPrevious must reach the same original procedure as
  // SendMessageA.
  EXPECT_EQ(SendMessageA(combo, CB_GETCOUNT, 0, 0), 8);
  EXPECT_EQ(skin::CallPrevious(combo, CB_GETCOUNT, 0, 0), 8);
}

// An outer subclass sees the skin's properties gone once the skin procedure
// has handled WM_NCDESTROY.
LRESULT CALLBACK OuterProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  CrystalSkinTest::Script& script = CrystalSkinTest::Scripted();
  // The skin procedure handles the message first, so the property count below shows what it left
  // behind.
  const LRESULT result = CallWindowProcA(script.skinnedProc, window, message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    script.propertiesLeft = (GetPropA(window, skin::PreviousProcProperty) ? 1 : 0) +
                       (GetPropA(window, skin::SkinTypeProperty) ? 1 : 0) +
                       (GetPropA(window, skin::ColourStyleProperty) ? 1 : 0);
  }
  return result;
}

TEST_F(CrystalSkinTest, PropertiesGoWithTheWindow) {
  HWND combo = MakeCombo();
  ASSERT_TRUE(skin::SkinControl(combo, 4));
  script.skinnedProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(combo, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&OuterProc)));
  // DestroyWindow sends WM_NCDESTROY before returning, so propertiesLeft is set by the next line.
  DestroyWindow(combo);
  EXPECT_EQ(script.propertiesLeft, 0);
}

// The window rectangle relative to the host's client area.
RECT InHost(HWND window, HWND host) {
  RECT bounds{};
  GetWindowRect(window, &bounds);
  // A RECT is two POINTs, so both corners are mapped from screen to host client coordinates.
  MapWindowPoints(HWND_DESKTOP, host, reinterpret_cast<POINT*>(&bounds), 2);
  return bounds;
}

TEST_F(CrystalSkinTest, MoveKeepsWhatIsNotGiven) {
  HWND combo = MakeCombo(CBS_DROPDOWNLIST, 160, 90, 40);
  skin::CrystalSkin skin;
  ASSERT_TRUE(skin.Attach(combo));
  const int height = skin.Height();
  UINT lastFlags = 0;
  // The hook records the flags of the last SetWindowPos and still calls the real one.
  Intercept<BOOL, HWND, HWND, int, int, int, int, UINT> hook(
      "user32.dll", "SetWindowPos",
      [&](auto real, HWND window, HWND after, int x, int y, int cx, int cy, UINT flags) {
        lastFlags = flags;
        return real(window, after, x, y, cx, cy, flags);
      });
  ASSERT_TRUE(hook.Installed());
  struct Case {
    const char* what;
    std::optional<int> x, y, width;
    bool noRedraw;
    RECT expected;  // left, top, right, bottom in the host
    UINT flags;
  };
  // Each case starts from the previous position. For example, "width only" keeps x 50 and y 20 and
  // gives right 50 + 120 = 170. Height is never given, so it stays as read at the start.
  const Case cases[] = {
      {"x only", 50, {}, {}, false, {50, 40, 210, 40 + height}, SWP_NOZORDER | SWP_NOSIZE},
      {"y only", {}, 20, {}, false, {50, 20, 210, 20 + height}, SWP_NOZORDER | SWP_NOSIZE},
      {"width only", {}, {}, 120, false, {50, 20, 170, 20 + height}, SWP_NOZORDER | SWP_NOMOVE},
      {"all, quietly", 10, 5, 150, true, {10, 5, 160, 5 + height}, SWP_NOZORDER | SWP_NOREDRAW},
      {"nothing", {}, {}, {}, false, {10, 5, 160, 5 + height}, SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    skin.Move(c.x, c.y, c.width, std::nullopt, c.noRedraw);
    const RECT now = InHost(combo, host_);
    EXPECT_EQ(now.left, c.expected.left);
    EXPECT_EQ(now.top, c.expected.top);
    EXPECT_EQ(now.right, c.expected.right);
    EXPECT_EQ(now.bottom, c.expected.bottom);
    EXPECT_EQ(lastFlags, c.flags);
    EXPECT_EQ(skin.Width(), c.expected.right - c.expected.left);
    EXPECT_EQ(skin.Height(), height);
    int w = 0, h = 0;
    skin.GetSize(w, h);
    EXPECT_EQ(w, skin.Width());
    EXPECT_EQ(h, skin.Height());
  }
}

TEST_F(CrystalSkinTest, ShowAndHide) {
  skin::CrystalSkin skin;
  ASSERT_TRUE(skin.Attach(MakeCombo()));
  skin.Hide();
  EXPECT_FALSE(IsWindowVisible(skin.Handle()));
  skin.Show();
  EXPECT_TRUE(IsWindowVisible(skin.Handle()));
}

// Without a control, SetColorStyle stores nothing and makes no GDI call.
TEST_F(CrystalSkinTest, UnattachedSkinTouchesNoDeviceContext) {
  skin::CrystalSkin skin;
  GdiLedger ledger;
  ASSERT_TRUE(ledger.Installed());
  skin.SetColorStyle(4);
  EXPECT_EQ(skin.GetColorStyle(), 0);
  EXPECT_TRUE(ledger.Calls().empty());
}

// Nothing is kept between paints: each one makes its memory bitmap, fonts
// and brushes and frees them again, and copies to the screen once.
TEST_F(CrystalSkinTest, AThousandPaintsLeaveNoGdiObjectBehind) {
  HWND combo = MakeCombo();
  skin::CrystalSkin skin;
  ASSERT_TRUE(skin.Attach(combo));
  SendMessageA(combo, CB_SETCURSEL, 0, 0);
  // The ledger is installed after Settle, so painting from setup is not counted.
  Settle();
  GdiLedger ledger;
  ASSERT_TRUE(ledger.Installed());
  const int rounds = LeakRounds(1000);
  for (int i = 0; i < rounds; ++i) {
    // Even rounds change the style, and each change paints on the control's own context. For
    // example, i = 0, 2 and 12 give styles 1, 3 and 6. Odd rounds force a frame repaint. With 1000
    // rounds that makes 500 of each and 1000 paints.
    if (i % 2 == 0) {
      skin.SetColorStyle(1 + i % 7);
    } else {
      RedrawWindow(combo, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW);
    }
  }
  std::string left;
  for (const auto& [handle, maker] : ledger.Live(GdiLedger::Family::Gdi)) left += maker + " ";
  EXPECT_TRUE(ledger.Live(GdiLedger::Family::Gdi).empty()) << "still alive: " << left;
  auto& calls = ledger.Calls();
  EXPECT_EQ(calls["CreateCompatibleBitmap"], rounds) << "one memory bitmap per paint";
  EXPECT_EQ(calls["CreateCompatibleDC"], rounds);
  // A second BitBlt per paint would show here, for example one copy for the field and one for the
  // frame.
  EXPECT_EQ(calls["BitBlt"], rounds) << "one copy to the control per paint";
  EXPECT_EQ(calls["CreateFontA"], rounds) << "the arrow font";
  EXPECT_EQ(calls["GetDC"], rounds / 2) << "SetColorStyle paints on the control's own context";
  EXPECT_EQ(calls["GetWindowDC"], rounds / 2) << "the frame repaint";
}

}  // namespace
}  // namespace tvtest
