// The main window right after start, as the program lays it over the main
// form, and where clicks go: only the browse and generate buttons reach the
// converter, a label, the edit box, the logo, the link or a caption button
// never do, and neither does the generate button while it is disabled.
#include <string>
#include <utility>
#include <vector>

#include "app/main_window.h"
#include "program_fixture.h"
#include "skin/skin_properties.h"
#include "tests/support/screen.h"
#include "toolkit/window/window_list.h"

namespace tvtest {
namespace {

using namespace app::main_form;

::testing::Environment* const kProgram = ::testing::AddGlobalTestEnvironment(new ProgramEnvironment);

// The screen under a drawn control.
std::vector<std::uint32_t> ScreenUnder(const tk::Ex_Control& control) {
  const tk::RectF r = control.GetRect();
  POINT origin{static_cast<LONG>(r.X), static_cast<LONG>(r.Y)};
  ClientToScreen(MainWindow(), &origin);
  const RECT area{origin.x, origin.y, origin.x + static_cast<LONG>(r.Width), origin.y + static_cast<LONG>(r.Height)};
  const ScreenShot shown(area);
  std::vector<std::uint32_t> pixels;
  for (LONG y = 0; y < area.bottom - area.top; ++y) {
    for (LONG x = 0; x < area.right - area.left; ++x) pixels.push_back(shown.Pixel(x, y));
  }
  return pixels;
}

// Pixels dark enough to be text on the light skin.
int InkPixels(const std::vector<std::uint32_t>& pixels) {
  int ink = 0;
  for (std::uint32_t p : pixels) ink += (p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF) < 3 * 0xA0 ? 1 : 0;
  return ink;
}

TEST(MainWindowAtStart, IsTheFixedWindowWithItsTitleAtItsPlace) {
  const HWND window = MainWindow();
  ASSERT_TRUE(IsWindowVisible(window));
  char title[64] = {};
  GetWindowTextA(window, title, sizeof(title));
  EXPECT_STREQ(title, "TarnwickVelmora V1.1");
  const RECT r = ScreenRect(window);
  EXPECT_EQ(r.left, 50);
  EXPECT_EQ(r.top, 50);
  EXPECT_EQ(r.right - r.left, 420);
  EXPECT_EQ(r.bottom - r.top, 110);
  EXPECT_NE(GetWindowLongPtrA(window, GWL_STYLE) & WS_CLIPCHILDREN, 0) << "frames would paint over the drop-down";
  // Keys go to the skinned window (and its focused control), not to the drop-down.
  EXPECT_EQ(GetFocus(), window);
}

TEST(MainWindowAtStart, ShowsTheHintTheFirstClassAndAGenerateButtonDrawnDisabled) {
  app::Program& p = Program();
  // The hint is on screen: the path box's only ink is its text.
  tk::Ex_Edit& path = p.PathEdit();
  EXPECT_EQ(path.Text(), "可以将欲替换的Img拖入到此窗口内");
  EXPECT_GT(InkPixels(ScreenUnder(path)), 300) << "no hint on screen";

  const HWND combo = FormControl(ClassList).Handle();
  EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 0);
  EXPECT_EQ(ClassText(combo), "鬼剑士(男)");
  EXPECT_TRUE(IsWindowVisible(combo));

  // What the screen shows now is the disabled look: enabling the button
  // changes it, disabling it again brings exactly it back.
  tk::Ex_Button& generate = p.GenerateButton();
  EXPECT_EQ(generate.Disabled(), 1);
  // The display lags the drawing: take the look once it has stopped changing.
  std::vector<std::uint32_t> atStart = ScreenUnder(generate);
  ASSERT_TRUE(ScreenBecomes([&] {
    std::vector<std::uint32_t> now = ScreenUnder(generate);
    return std::exchange(atStart, std::move(now)) == atStart;
  }));
  generate.Disabled(0);
  EXPECT_TRUE(ScreenBecomes([&] { return ScreenUnder(generate) != atStart; })) << "the button looked enabled at start";
  generate.Disabled(1);
  EXPECT_TRUE(ScreenBecomes([&] { return ScreenUnder(generate) == atStart; }));
}

TEST(MainWindowAtStart, LaysTheDrawnControlsOverTheFormsDesignControls) {
  struct Row {
    int kind;
    tk::RectF rect;
  };
  // After the two caption buttons, in the order they were laid.
  const Row expected[] = {
      {tk::KindLabel, {9, 8, 320, 16}},      // title
      {tk::KindLabel, {9, 29, 96, 20}},      // path caption
      {tk::KindEdit, {106, 29, 205, 20}},
      {tk::KindPushButton, {315, 29, 97, 20}},   // browse
      {tk::KindPushButton, {105, 56, 307, 20}},  // generate
      {tk::KindLinkLabel, {282, 83, 130, 16}},   // contact
  };
  const int index = tk::FindWindowIndex(MainWindow());
  const tk::WindowEntry* entry = tk::EntryAt(index);
  ASSERT_NE(entry, nullptr);
  ASSERT_EQ(entry->controls.size(), 2 + std::size(expected));
  EXPECT_EQ(entry->controls[0].kind, tk::KindCaptionButton);
  EXPECT_EQ(entry->controls[1].kind, tk::KindCaptionButton);
  for (size_t i = 0; i < std::size(expected); ++i) {
    const tk::ControlEntry& shown = entry->controls[2 + i];
    EXPECT_EQ(shown.kind, expected[i].kind) << "position " << 3 + i;
    EXPECT_TRUE(shown.rect.X == expected[i].rect.X && shown.rect.Y == expected[i].rect.Y &&
                shown.rect.Width == expected[i].rect.Width && shown.rect.Height == expected[i].rect.Height)
        << "position " << 3 + i << ": " << shown.rect.X << ", " << shown.rect.Y << ", " << shown.rect.Width << " x "
        << shown.rect.Height;
  }
  app::Program& p = Program();
  EXPECT_EQ(p.TitleLabel().Text(), "TarnwickVelmora V1.1");
  EXPECT_EQ(p.PathLabel().Text(), "拼合后的时装Img:");
  EXPECT_EQ(p.BrowseButton().Text(), "选择Img文件");
  EXPECT_EQ(p.GenerateButton().Text(), "生成无时装补丁(Kb级)");

  const HWND combo = FormControl(ClassList).Handle();
  EXPECT_EQ(skin::IntProperty(combo, skin::ColourStyleProperty), 4) << "the green crystal style";
  form::Form& mainForm = *p.MainForm();
  EXPECT_EQ(mainForm.FindDropTarget(FileDropTarget)->RegisteredWindow(), MainWindow());
  EXPECT_EQ(mainForm.FindFileDialog(CostumeDialog)->InitialFolder(), form::ProgramFolder());
  for (std::string_view hidden : {TitleLabel, PathLabel, PathEdit, BrowseButton, GenerateButton, ContactLabel}) {
    EXPECT_FALSE(IsWindowVisible(FormControl(hidden).Handle())) << std::string(hidden);
  }
}

TEST(MainWindowClicks, OnlyTheEnabledPushButtonsReachTheConverter) {
  app::Program& p = Program();
  ASSERT_EQ(p.GenerateButton().Disabled(), 1);
  ModalScript script;

  // Real clicks: each of these would show a dialog or a box if it reached
  // the browse path or the generation (whose path box holds no file).
  const struct {
    const char* what;
    POINT at;
  } clicks[] = {
      {"title label", CentreOf(p.TitleLabel())},
      {"path label", CentreOf(p.PathLabel())},
      {"path box", CentreOf(p.PathEdit())},
      {"disabled generate button", CentreOf(p.GenerateButton())},
      {"logo", Centre(FormControl(Logo).Handle())},
  };
  for (const auto& click : clicks) {
    RealClick(click.at);
    EXPECT_TRUE(script.Take().empty()) << click.what;
  }

  // Every kind but a push button, even under the browse or generate
  // button's id, returns at once.
  for (int kind : {tk::KindCaptionButton, tk::KindLabel, tk::KindPictureBox, tk::KindLinkLabel, tk::KindEdit}) {
    for (const tk::Ex_Button* button : {&p.BrowseButton(), &p.GenerateButton()}) {
      app::OnControlClick(MainWindow(), button->GetId(), nullptr, kind);
      PumpFor(300);
      EXPECT_TRUE(script.Take().empty()) << "kind " << kind << ", id " << button->GetId();
    }
  }

  // The script does see what the buttons open.
  RealClick(CentreOf(p.BrowseButton()));
  const std::vector<SeenModal> browse = script.Take();
  ASSERT_EQ(browse.size(), 1u) << "the browse button opened nothing";
  EXPECT_EQ(browse[0].kind, "dialog");
  p.GenerateButton().Disabled(0);
  PumpFor(300);
  RealClick(CentreOf(p.GenerateButton()));
  p.GenerateButton().Disabled(1);
  PumpFor(300);
  const std::vector<SeenModal> generate = script.Take();
  ASSERT_EQ(generate.size(), 1u) << "the enabled generate button opened nothing";
  EXPECT_EQ(generate[0], (SeenModal{"box", "Tarnwick", "所需替换的IMG文件不存在!请检查文件目录.", {}, 16}));
}

}  // namespace
}  // namespace tvtest
