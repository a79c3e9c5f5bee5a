// Boxes of every kind, ended every way, leave no device context, GDI object
// or GDI+ object behind, and no window: every create and delete call the
// toolkit makes is counted by hooking it, so one object left by any kind of
// box and ending shows.
#include "msgbox_fixture.h"
#include "tests/support/gdi_ledger.h"
#include "tests/support/leak_rounds.h"

namespace tvtest {
namespace {

// A named CALLBACK: a lambda does not convert to the 32-bit __stdcall type.
BOOL CALLBACK CountWindow(HWND, LPARAM n) {
  ++*reinterpret_cast<int*>(n);
  return TRUE;
}

int ThreadWindows() {
  int count = 0;
  EnumThreadWindows(GetCurrentThreadId(), CountWindow, reinterpret_cast<LPARAM>(&count));
  return count;
}

// Every way a box is dressed and every way it ends, in turn: a plain owner
// and a skinned one (whose skin the box copies), no owner; icons, button
// sets, text that widens and heightens the box; Esc, Enter (a button),
// Alt+F4, destroyed from outside.
struct Variant {
  int owner;  // 0 none, 1 plain, 2 skinned
  std::string text;
  tk::MsgBoxOptions options;
};

class MsgBoxLeak : public MsgBoxTest {};

TEST_F(MsgBoxLeak, BoxesOfEveryKindEndedEveryWayLeaveNothingBehind) {
  HWND plain = PlainOwner();
  tk::Ex_Window skinned;
  const auto skin = SolidBmp(200, 100, 0x2080C0);
  HWND skinnedOwner = SkinnedOwner(skinned, {.skin = skin, .captionButtons = 4, .cornerRadius = 0, .fixedSize = 1});
  const Variant variants[] = {
      {1, "一行", {.buttonSet = 3, .iconCode = 48}},
      {2, "这是一行很长很长的提示文字，它比文字区域宽得多，所以窗口必须变宽", {.iconCode = 64}},
      {0, "1\r\n2\r\n3\r\n4\r\n5\r\n6", {.buttonSet = 48, .caption = "Tarnwick"}},
      {2, "x", {.buttonSet = 2, .iconCode = 16}},
  };
  const std::function<void(HWND)> endings[] = {
      [](HWND box) { PostKey(box, VK_ESCAPE); },
      [](HWND box) { PostKey(box, VK_RETURN); PostKey(box, VK_ESCAPE); },
      [](HWND box) { PostAltF4(box); },
      [](HWND box) { DestroyWindow(box); },
  };
  const auto show = [&](int i) {
    const Variant& v = variants[static_cast<size_t>(i) % std::size(variants)];
    BoxDriver driver({endings[static_cast<size_t>(i / 4) % std::size(endings)]}, BoxWait::Shown);
    tk::Ex_MsgBox(v.owner == 0 ? nullptr : v.owner == 1 ? plain : skinnedOwner, v.text, v.options);
    return !driver.TimedOut();
  };
  // Once each first: what a first box sets up for good is not a leak.
  for (int i = 0; i < 16; ++i) ASSERT_TRUE(show(i));
  FlushMessages();
  const int windows = ThreadWindows();

  GdiLedger ledger;
  ASSERT_TRUE(ledger.Installed());
  int timedOut = 0;
  // Each of the sixteen pairs of variant and ending ten times over: the
  // ledger counts calls exactly, so what more rounds could add is only a
  // leak rarer than one box in ten of its kind.
  const int rounds = LeakRounds(160);
  for (int i = 0; i < rounds; ++i) timedOut += show(i) ? 0 : 1;
  FlushMessages();

  EXPECT_EQ(timedOut, 0);
  EXPECT_EQ(ledger.Live(GdiLedger::Family::Gdi).size(), 0u) << "DCs and GDI objects left";
  const auto gdiplusLeft = ledger.Live(GdiLedger::Family::Gdiplus);
  EXPECT_TRUE(gdiplusLeft.empty()) << gdiplusLeft.size() << " GDI+ objects left, e.g. made by "
                                   << (gdiplusLeft.empty() ? "" : gdiplusLeft.begin()->second);
  EXPECT_EQ(ledger.Made()["GdipCloneBitmapArea"], rounds / 2) << "the skinned owner's boxes copied its skin";
  EXPECT_GE(ledger.Made()["GdipLoadImageFromStream"], rounds * 3 / 4) << "the icon strip, decoded per paint";
  EXPECT_EQ(ThreadWindows(), windows) << "windows left (boxes or their tooltips)";
  EXPECT_TRUE(IsWindowEnabled(plain));
  EXPECT_TRUE(IsWindowEnabled(skinnedOwner));
}

}  // namespace
}  // namespace tvtest
