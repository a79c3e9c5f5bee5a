// Creating and removing controls a thousand times leaves no GDI or GDI+
// object behind: every maker and deleter is hooked and the objects still
// alive are counted (Wine's GetGuiResources counts nothing).
#include <functional>

#include "control_fixture.h"
#include "toolkit/controls/caption_factory.h"
#include "toolkit/controls/ex_button.h"
#include "toolkit/controls/ex_caption_button.h"
#include "toolkit/controls/ex_label.h"
#include "toolkit/controls/ex_link_label.h"
#include "toolkit/controls/ex_picture_box.h"
#include "tests/support/gdi_ledger.h"
#include "tests/support/gif_writer.h"
#include "tests/support/leak_rounds.h"

namespace tvtest {
namespace {

class Resources : public SkinnedWindowTest {
 protected:
  // The caption parts are installed after the base set-up and before any window or caption button
  // in these tests is made.
  void SetUp() override {
    SkinnedWindowTest::SetUp();
    tk::InstallCaptionParts();
  }
};

// How many objects of each family the ledger still holds; a cycle passes when both stay level.
struct Counts {
  size_t gdi;
  size_t gdiplus;
};
// Reads the sizes of the ledger's two live lists.
Counts Alive(const GdiLedger& ledger) {
  return {ledger.Live(GdiLedger::Family::Gdi).size(), ledger.Live(GdiLedger::Family::Gdiplus).size()};
}

TEST_F(Resources, NoGdiOrGdiplusObjectGrowsOverAThousandCyclesOfEachKind) {
  tk::Ex_Window window;
  // Fades are on, so hover changes start fades that RunFade drives to their end.
  HWND handle = Skin(window, 400, 200, {.keyColour = 0x336699, .controlFades = 1});
  // Both frames have zero delays; the animated picture kind asks for them to be fixed, so its
  // timer is armed with a real interval.
  const std::vector<unsigned char> gif = MakeGif(
      8, 8, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF}, {SolidGifFrame(8, 8, 0, 0), SolidGifFrame(8, 8, 1, 0)});
  const std::vector<unsigned char> bmp = SolidBmp(8, 8, 0x00FF00);

  struct Kind {
    const char* name;
    std::function<void()> cycle;
  };
  const Kind kinds[] = {
      {"label with a font of its own",
       [&] {
         tk::Ex_Label label;
         label.Create(handle, "标签", 20, 40, 100, 30,
                      {.gradientMode = 1, .gradientFrom = 0x80FFFFFF, .font = {.size = 14}, .effect = 3,
                       .frameStyle = 1});
         label.Remove();
       }},
      {"button with a picture and an accelerator",
       [&] {
         tk::Ex_Button button;
         button.Create(handle, "确定(&O)", 20, 40, 80, 30, {.font = {.style = 1}});
         button.Image().LoadFromBytes(bmp);
         // The pointer enters the button and then leaves, so hover drawing and the fade both run
         // before removal.
         SendMessageA(handle, WM_MOUSEMOVE, 0, Point(30, 50));
         SendMessageA(handle, WM_MOUSEMOVE, 0, Point(300, 150));
         RunFade(handle, button);
         button.Remove();
       }},
      {"link label hovered and faded",
       [&] {
         tk::Ex_LinkLabel link;
         link.Create(handle, "联系我们", 20, 40, 100, 20, "https://example.org/");
         SendMessageA(handle, WM_MOUSEMOVE, 0, Point(25, 45));
         RunFade(handle, link);
         SendMessageA(handle, WM_MOUSEMOVE, 0, Point(300, 150));
         RunFade(handle, link);
         link.Remove();
       }},
      {"caption button",
       [&] {
         tk::Ex_CaptionButton button;
         button.Create(handle, 200, 40, 28, 19, 16);
         button.Remove();
       }},
      {"animated picture",
       [&] {
         tk::Ex_PictureBox picture;
         picture.CreateFromBytes(handle, 20, 40, 32, 32, gif, {.animate = 1, .fixZeroDelays = 1});
         // One tick moves the film on a frame before removal, so frame switching is inside the
         // cycle.
         SendMessageA(handle, WM_TIMER, TimerOf(picture), 0);
         picture.Remove();
       }},
      {"destroyed while created",
       [&] {
         // Never removed: the label goes out of scope while still created, so only its destruction
         // can free its font.
         tk::Ex_Label label;
         label.Create(handle, "x", 20, 40, 50, 20, {.font = {.name = "宋体"}});
       }},
  };

  GdiLedger ledger;
  // Each needed GDI+ maker and deleter must be hooked, or a leak of that kind would count as zero
  // and go unseen.
  for (const char* needed : {"GdipCreateFont", "GdipDeleteFont", "GdipCreateSolidFill", "GdipDeleteBrush",
                             "GdipCloneStringFormat", "GdipDeleteStringFormat", "GdipLoadImageFromStream",
                             "GdipDisposeImage", "GdipCreatePath", "GdipDeletePath"}) {
    const auto missing = ledger.Missing();
    ASSERT_EQ(std::count(missing.begin(), missing.end(), needed), 0) << needed << " is not hooked";
  }
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.name);
    // Five warm-up cycles put objects made once on first use and then kept into the before count.
    for (int i = 0; i < 5; ++i) kind.cycle();
    const Counts before = Alive(ledger);
    // The round count goes through LeakRounds rather than being fixed at a thousand.
    for (int i = 0; i < LeakRounds(1000); ++i) kind.cycle();
    const Counts after = Alive(ledger);
    EXPECT_EQ(after.gdi, before.gdi);
    EXPECT_EQ(after.gdiplus, before.gdiplus) << "GDI+ objects left: " << after.gdiplus;
  }
  // Checks that every cycled control, the destroyed one too, left the window's control list.
  EXPECT_EQ(EntryOf(window).controls.size(), 2u) << "only the close button and the icon are left";
}

TEST_F(Resources, WindowsWithTheirCaptionPartsComeAndGoWithoutLeaving) {
  HWND handle = MakeTopLevel(300, 150, WS_POPUP | WS_MAXIMIZEBOX | WS_MINIMIZEBOX);
  handles_.push_back(handle);
  GdiLedger ledger;
  const Counts before = Alive(ledger);
  // Each window makes a back buffer of the largest window size: a few do.
  for (int i = 0; i < 6; ++i) {
    tk::Ex_Window window;
    // Opacity alternates between -1 and 170, so both settings are made and closed three times
    // each.
    window.Create(handle, {.keyColour = 0x336699, .opacity = i % 2 == 0 ? -1 : 170});
    FinishFadeIn(handle, window);
    ASSERT_EQ(Probe(window).CaptionButtonList().size(), 3u);
    // The pointer is moved near the top right of the caption before the window is closed.
    SendMessageA(handle, WM_MOUSEMOVE, 0, Point(260, 10));
    window.Close();
  }
  const Counts after = Alive(ledger);
  // Counted once over all six windows rather than per window.
  EXPECT_EQ(after.gdi, before.gdi);
  EXPECT_EQ(after.gdiplus, before.gdiplus);
}

}  // namespace
}  // namespace tvtest
