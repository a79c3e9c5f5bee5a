// Patch generation and the refusal of a file that is no IMG, shown in real
// message boxes owned by a window skinned like the main window: each box's
// caption, text, icon and buttons as the converter asks for them, the owner
// lending its skin, and the answers that steer the generation. With
// TV_SHOT_DIR set, a screenshot of every box is saved there as PNG.
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "converter/class_table.h"
#include "app/patch_messages.h"
#include "tests/support/call_log.h"
#include "tests/support/disk_files.h"
#include "tests/support/patch_boxes.h"
#include "tests/support/scratch_folder.h"
#include "tests/toolkit/msgbox/msgbox_fixture.h"
#include "tests/support/screen.h"

namespace tvtest {
namespace {

// The box as it shows: caption, text, icon code, buttons left to right.
std::string DescribeShown(HWND box) {
  std::string buttons;
  for (const ShownButton& b : ButtonsOf(box)) buttons += (buttons.empty() ? "" : " ") + b.caption;
  return TitleOf(box) + " | " + tk::MsgBoxLabel().Text() + " | icon " +
         std::to_string(reinterpret_cast<INT_PTR>(GetPropA(box, "msg_wnd"))) + " | " + buttons;
}

// The same for a box the converter asks for: its caption or the default,
// and the captions of its button set.
std::string DescribeAsked(const tvtest::PatchBox& box) {
  const std::string buttons = box.buttonSet == 4 ? "是 否" : "确认";
  return std::string(box.caption.value_or("提示：")) + " | " + std::string(box.text) + " | icon " +
         std::to_string(box.iconCode) + " | " + buttons;
}

std::string Asked(const char* name) {
  for (const tvtest::PatchBox& box : tvtest::kPatchBoxes) {
    if (std::string(box.name) == name) return DescribeAsked(box);
  }
  return std::string("no such box: ") + name;
}

// Saves what the screen shows around the owner and the box as a PNG in
// TV_SHOT_DIR, when set.
void SaveShot(HWND owner, HWND box, const std::string& name) {
  const char* folder = std::getenv("TV_SHOT_DIR");
  if (folder == nullptr) return;
  RECT a = FrameOf(owner), b = FrameOf(box), r{};
  UnionRect(&r, &a, &b);
  InflateRect(&r, 12, 12);
  tk::DibSurface shot;
  shot.Make(nullptr, r.right - r.left, r.bottom - r.top, true);
  GdiFlush();
  HDC screen = GetDC(nullptr);
  BitBlt(shot.Dc(), 0, 0, r.right - r.left, r.bottom - r.top, screen, r.left, r.top, SRCCOPY);
  ReleaseDC(nullptr, screen);
  tk::BitmapPtr bitmap;
  tk::GdipCreateBitmapFromHBITMAP(shot.Bitmap(), nullptr, tk::Out(bitmap));
  CLSID png{};
  CLSIDFromString(L"{557CF406-1A04-11D3-9A73-0000F81EF32E}", &png);
  const std::wstring path = std::wstring(folder, folder + std::strlen(folder)) + L"\\" +
                            std::wstring(name.begin(), name.end()) + L".png";
  EXPECT_EQ(tk::GdipSaveImageToFile(bitmap.get(), path.c_str(), &png, nullptr), Gdiplus::Ok) << name;
}

// Boxes owned by the window, as the program shows them; the file side is
// the machine's, but for the outcomes a test wants to force.
class ConverterWindow : public tvtest::DiskFiles<app::PatchServices> {
 public:
  explicit ConverterWindow(HWND window) : window_(window) {}
  std::string path;
  int classIndex = 0;
  std::string desktop;
  std::optional<app::PatchFileStatus> forcedWrite;
  tvtest::CallLog log;

  app::FilePath CostumePath() override { return app::FileNameFromText(path); }
  int ClassIndex() override { return classIndex; }
  int MsgBox(const app::MsgBoxRequest& request) override { return app::ShowMessage(window_, request); }
  void FocusPathField() override { log.push_back("focus"); }
  app::FilePath DesktopFolder() override { return app::FileNameFromText(desktop); }
  app::PatchFileStatus WritePatch(const app::FilePath& costume, const app::PatchPlan& plan,
                                  const app::FilePath& target) override {
    if (forcedWrite) return *forcedWrite;
    return DiskFiles::WritePatch(costume, plan, target);
  }

 private:
  HWND window_;  // not owned
};

// A template whose placeholder is nowhere in it.
app::PatchTemplate BrokenTemplate(int) {
  static const unsigned char npk[] = "NeoplePack_Bill\0 no placeholder in here";
  static const unsigned char placeholder[] = "missing";
  return {app::ByteView(npk, sizeof npk), app::ByteView(placeholder, sizeof placeholder)};
}

class PatchMessages : public MsgBoxTest {
 protected:
  // Skinned as the main window is: its JPEG stretched, square corners,
  // close and minimise buttons, fixed size, not layered.
  HWND MainWindowLike() {
    HWND owner = MakeTopLevel(420, 110, WS_POPUP | WS_MINIMIZEBOX, "Tarnwick", 430, 180);
    windows_.push_back(owner);
    main_.Create(owner, {.skin = data::MainSkinJpeg(), .captionButtons = 4 | 16, .stretchSkin = 1,
                         .cornerRadius = 0, .fixedSize = 1});
    FinishFadeIn(owner, main_);
    ShowWindow(owner, SW_SHOW);
    SetActiveWindow(owner);
    FlushMessages();
    return owner;
  }

  // Answers each box with the next action, noting what it showed and
  // whether it was owned by the window and dressed in its skin.
  tvtest::CallLog Run(HWND owner, const char* flow, std::vector<std::function<void(HWND)>> answers,
                       const std::function<void()>& work) {
    tvtest::CallLog shown;
    std::vector<BoxDriver::Step> steps;
    for (size_t i = 0; i < answers.size(); ++i) {
      const std::string shot = std::string(flow) + "-" + std::to_string(i + 1);
      steps.push_back([&shown, owner, shot, answer = answers[i]](HWND box) {
        shown.push_back(DescribeShown(box));
        EXPECT_EQ(GetWindow(box, GW_OWNER), owner);
        EXPECT_FALSE(IsWindowEnabled(owner));
        EXPECT_NE(tk::MsgBoxWindow().SkinImageHandle(), nullptr) << "the owner's skin";
        EXPECT_EQ(tk::MsgBoxWindow().CornerRadius(), 0) << "the owner's square corners";
        SaveShot(owner, box, shot);
        answer(box);
      });
    }
    BoxDriver driver(std::move(steps));
    work();
    EXPECT_FALSE(driver.TimedOut());
    EXPECT_TRUE(IsWindowEnabled(owner));
    return shown;
  }

  tk::Ex_Window main_;
};

void Enter(HWND box) { PostKey(box, VK_RETURN); }
void ClickYes(HWND box) { PostClickOn(box, ButtonsOf(box).at(0).rect); }
void ClickNo(HWND box) { PostClickOn(box, ButtonsOf(box).at(1).rect); }

TEST_F(PatchMessages, EveryBoxOfAGenerationIsTheToolkitsOwnOwnedByTheWindow) {
  tvtest::ScratchFolder folder;
  const std::string costume = folder.Write("costume.img", app::ByteBuffer{'N', 'e', 'o', 'p', 'l', 'e', ' ', 'I', 'm',
                                                                          'g', ' ', 'F', 'i', 'l', 'e', 0, 1, 2, 3});
  const std::string desktop = folder.path().string() + "\\";
  HWND owner = MainWindowLike();

  struct Case {
    const char* flow;
    std::string path;
    std::vector<std::function<void(HWND)>> answers;
    tvtest::CallLog boxes;
    tvtest::CallLog after;
    app::TemplateLookup templates = &app::BuiltinTemplate;
    std::optional<app::PatchFileStatus> forcedWrite = std::nullopt;
    std::string desktopFolder = "";
  };
  const Case cases[] = {
      {"missing", folder.File("gone.img"), {Enter}, {Asked("missing")}, {}},
      {"declined", costume, {ClickNo}, {Asked("confirm")}, {}},
      {"written", costume, {ClickYes, Enter}, {Asked("confirm"), Asked("written")}, {"focus"}},
      {"failed", costume, {ClickYes, Enter}, {Asked("confirm"), Asked("failed")}, {"focus"}, &app::BuiltinTemplate,
       app::PatchFileStatus::TargetFailed},
      {"template-broken", costume, {ClickYes, Enter}, {Asked("confirm"), Asked("template broken")}, {},
       &BrokenTemplate},
      {"unreadable", costume, {ClickYes, Enter}, {Asked("confirm"), Asked("unreadable")}, {}, &app::BuiltinTemplate,
       app::PatchFileStatus::CostumeUnreadable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flow);
    ConverterWindow window(owner);
    window.path = c.path;
    window.desktop = desktop;
    window.forcedWrite = c.forcedWrite;
    const tvtest::CallLog shown = Run(owner, c.flow, c.answers, [&] { app::GeneratePatch(window, c.templates); });
    EXPECT_TRUE(tvtest::SameCalls(c.boxes, shown));
    EXPECT_TRUE(tvtest::SameCalls(c.after, window.log));
  }
  // Only the confirmed, written run left a patch.
  EXPECT_FALSE(tvtest::Contents(desktop + app::ClassTable[0].outputFileName).empty());
}

TEST_F(PatchMessages, AFileThatIsNoImgIsRefusedInTheToolkitsBox) {
  HWND owner = MainWindowLike();
  int result = -1;
  const tvtest::CallLog shown =
      Run(owner, "not-img", {Enter}, [&] { result = app::ShowMessage(owner, app::NotImgFileMessage); });
  EXPECT_TRUE(tvtest::SameCalls({"Tarnwick | 非Img格式文件！ | icon 16 | 确认"}, shown));
  EXPECT_EQ(result, 0);
}

}  // namespace
}  // namespace tvtest
