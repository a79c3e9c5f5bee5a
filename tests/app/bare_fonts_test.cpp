// The program in a Wine prefix where no face answers to 宋体 under any of its
// names (no stand-in mapping, as a player's own Wine may be): every text the
// toolkit draws still shows, in an installed face that covers Chinese; a
// box shows its message; a generation writes the patch.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/costume_acceptance.h"
#include "converter/file_io.h"
#include "program_fixture.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/screen.h"
#include "toolkit/core/fonts.h"
#include "toolkit/core/globals.h"
#include "toolkit/msgbox/ex_msgbox.h"

namespace tvtest {
namespace {

::testing::Environment* const kProgram = ::testing::AddGlobalTestEnvironment(new ProgramEnvironment);

// The screen under a rectangle of a window's client area.
std::vector<std::uint32_t> Shown(HWND window, const tk::RectF& r) {
  POINT origin{static_cast<LONG>(r.X), static_cast<LONG>(r.Y)};
  ClientToScreen(window, &origin);
  const ScreenShot shot(
      {origin.x, origin.y, origin.x + static_cast<LONG>(r.Width), origin.y + static_cast<LONG>(r.Height)});
  std::vector<std::uint32_t> pixels;
  for (int y = 0; y < shot.Height(); ++y) {
    for (int x = 0; x < shot.Width(); ++x) pixels.push_back(shot.Pixel(x, y));
  }
  return pixels;
}

// The same once it stopped changing.
std::vector<std::uint32_t> Settled(HWND window, const tk::RectF& r) {
  std::vector<std::uint32_t> last = Shown(window, r);
  ScreenBecomes([&] {
    std::vector<std::uint32_t> now = Shown(window, r);
    const bool same = now == last;
    last = std::move(now);
    return same;
  });
  return last;
}

TEST(WithoutSongti, NoFaceAnswersToItsNamesAndAnotherFaceStandsIn) {
  for (const wchar_t* name : {L"宋体", L"SimSun", L"新宋体", L"NSimSun"}) {
    tk::FontFamilyPtr family;
    EXPECT_NE(tk::GdipCreateFontFamilyFromName(name, nullptr, tk::Out(family)), tk::Ok)
        << "this prefix maps a name of 宋体 to a face: the run proves nothing";
  }
  EXPECT_FALSE(tk::ChineseFace().empty());
  EXPECT_EQ(tk::InstalledFaceFor("宋体"), tk::ChineseFace()) << "GDI text uses the face GDI+ text uses";
  EXPECT_EQ(tk::FontFamilyName(tk::DefaultFont), tk::ChineseFace());
}

// Each text of the main window drawn by the toolkit: what the screen shows
// with it differs from what it shows with the text taken away, and comes
// back when the text does.
TEST(WithoutSongti, EveryTextOfTheMainWindowShows) {
  app::Program& p = Program();
  struct Text {
    const char* name;
    tk::Ex_Control& control;
    std::function<std::string(std::optional<std::string_view>)> text;
  };
  const Text texts[] = {
      {"title", p.TitleLabel(), [&](auto t) { return p.TitleLabel().Text(t); }},
      {"path label", p.PathLabel(), [&](auto t) { return p.PathLabel().Text(t); }},
      {"browse button", p.BrowseButton(), [&](auto t) { return p.BrowseButton().Text(t); }},
      {"generate button", p.GenerateButton(), [&](auto t) { return p.GenerateButton().Text(t); }},
      {"contact link", p.ContactLink(), [&](auto t) { return p.ContactLink().Text(t); }},
  };
  for (const Text& t : texts) {
    SCOPED_TRACE(t.name);
    const std::string text = t.text(std::nullopt);
    ASSERT_FALSE(text.empty());
    const tk::RectF r = t.control.GetRect();
    const std::vector<std::uint32_t> with = Settled(MainWindow(), r);
    t.text(std::string_view());
    const std::vector<std::uint32_t> without = Settled(MainWindow(), r);
    t.text(text);
    EXPECT_NE(with, without) << "the text left nothing on the screen";
    EXPECT_EQ(Settled(MainWindow(), r), with) << "and it comes back as it was";
  }
}

// Dark pixels where the box's message stands: black text on its light
// ground.
int DarkPixelsOf(const std::vector<std::uint32_t>& pixels) {
  int dark = 0;
  for (const std::uint32_t p : pixels) {
    const std::uint32_t luminance = (((p >> 16) & 0xFFu) * 3 + ((p >> 8) & 0xFFu) * 6 + (p & 0xFFu)) / 10;
    if (luminance < 100) ++dark;
  }
  return dark;
}

TEST(WithoutSongti, ABoxShowsItsMessage) {
  struct Box {
    std::string text;
    int dark = -1;
  };
  Box boxes[] = {{"生成补丁成功!"}, {" "}};
  for (Box& box : boxes) {
    const ModalScript script({}, {}, [&](HWND modal) {
      box.dark = DarkPixelsOf(Settled(modal, tk::MsgBoxLabel().GetRect()));
    });
    tk::Ex_MsgBox(MainWindow(), box.text, {.iconCode = 64});
  }
  EXPECT_EQ(boxes[1].dark, 0) << "the ground of the message is light";
  EXPECT_GT(boxes[0].dark, 20) << "the message left (nearly) nothing on the screen";
}

TEST(WithoutSongti, AGenerationWritesThePatch) {
  const std::filesystem::path desktop = app::DesktopFolder();
  const auto patches = [&] { return FilesIn(desktop); };
  const std::set<std::filesystem::path> before = patches();
  const ScratchFolder folder;
  const std::string costume(std::string("Neople Img File\0", 16) + std::string(64, '\0'));
  app::AcceptCostumeFile(folder.Write("costume.img", app::ByteBuffer(costume.begin(), costume.end())));
  {
    // "是" to the confirmation; the outcome box is closed.
    const ModalScript script({}, {5});
    RealClick(CentreOf(Program().GenerateButton()));
    ASSERT_TRUE(WaitUntil([&] { return script.Seen().size() == 2 && !ModalScript::AnyOpen(); }, 20000))
        << script.Seen().size() << " boxes";
    EXPECT_EQ(script.Seen()[1].text, "生成补丁成功!已保存至桌面。");
  }
  int made = 0;
  for (const auto& path : patches()) {
    if (before.count(path) != 0) continue;
    ++made;
    EXPECT_GT(std::filesystem::file_size(path), 0u);
    std::filesystem::remove(path);
  }
  EXPECT_EQ(made, 1);
}

}  // namespace
}  // namespace tvtest
