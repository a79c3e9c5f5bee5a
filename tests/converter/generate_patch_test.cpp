// GeneratePatch against scripted services: the order of everything it asks
// and shows, message by message, and the bytes it writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "converter/class_table.h"
#include "converter/generate_patch.h"
#include "converter/format/template_layout.h"
#include "tests/support/call_log.h"
#include "tests/support/patch_boxes.h"
#include "tests/support/scratch_folder.h"

namespace {

using tvtest::Bytes;
using tvtest::CallLog;
using tvtest::SameCalls;

// Pairs the scripted window side with a file half that adds each file call to the same log. Writes
// are kept in memory, keyed by the GBK text of the target, so a scenario can check the order of
// calls and the bytes written together.
class FakeServices : public tvtest::ScriptedWindowSide<app::PatchServices> {
 public:
  // The script of the file half.
  bool exists = true;
  // The bytes that WritePatch puts wherever the plan marks a costume piece. No file at the costume
  // path is ever read.
  app::ByteBuffer costume = Bytes("Neople Img File costume");
  // Any value other than Written is returned after the call is logged but before anything is
  // stored, so `files` stays empty in the failure scenarios.
  app::PatchFileStatus writeStatus = app::PatchFileStatus::Written;
  // The "desktop unknown" scenario clears this and expects "MsgBox failed" straight after
  // DesktopFolder, with no Write in the log.
  std::string desktop = "C:\\Desktop";
  // What was written.
  std::map<std::string, app::ByteBuffer> files;
  // What the path box shows once the first box has been answered.
  std::optional<std::string> pathAfterFirstBox;

  // The path box shows this costume, which is why every FileExists and Write entry in kScenarios
  // names it.
  FakeServices() { path = "C:\\in\\costume.img"; }

  bool FileExists(const app::FilePath& p) override {
    log.push_back("FileExists " + tvtest::GbkText(p));
    return exists;
  }
  // Joins the plan's pieces in order: costume pieces take the scripted costume bytes and template
  // pieces take their own bytes. For example, a template piece "HEAD" followed by a costume piece,
  // with the costume "X", stores "HEADX".
  app::PatchFileStatus WritePatch(const app::FilePath& costumePath, const app::PatchPlan& plan,
                                  const app::FilePath& target) override {
    log.push_back("Write " + tvtest::GbkText(costumePath) + " to " + tvtest::GbkText(target));
    if (writeStatus != app::PatchFileStatus::Written) return writeStatus;
    // operator[] creates the entry. The clear means a second write to the same target replaces the
    // bytes rather than appending to them.
    app::ByteBuffer& file = files[tvtest::GbkText(target)];
    file.clear();
    for (const app::PatchPiece& piece : plan) {
      const app::ByteView bytes = piece.costume ? app::ByteView(costume) : piece.templateBytes;
      file.insert(file.end(), bytes.begin(), bytes.end());
    }
    return writeStatus;
  }
  // Logged so that scenarios can show the desktop is asked for only after a valid class index, and
  // never after the template turns out broken.
  app::FilePath DesktopFolder() override {
    log.push_back("DesktopFolder");
    return app::FileNameFromText(desktop);
  }
  // Once the scripted answer is taken, any waiting `pathAfterFirstBox` replaces the path box.
  // std::exchange empties the optional, so only the first box changes the path and later boxes
  // leave it alone.
  int MsgBox(const app::MsgBoxRequest& box) override {
    const int answer = ScriptedWindowSide::MsgBox(box);
    if (pathAfterFirstBox) path = *std::exchange(pathAfterFirstBox, std::nullopt);
    return answer;
  }
};

// Scenarios that leave classIndex alone expect this name in their Write entry, so it is the row 0
// output under the scripted desktop.
const std::string kOutput0 = std::string("C:\\Desktop") + app::PathSeparator + "sprite(鬼剑士无时装修改补丁).NPK";

// Keeps the row's real template but gives it a placeholder that the template does not contain. The
// bytes are static so they stay alive for as long as the returned template is used.
app::PatchTemplate WithoutPlaceholder(int row) {
  static const app::ByteBuffer other = Bytes("not in the template");
  return {app::BuiltinTemplate(row).npk, other};
}

// `script` changes a fresh fake before the call, and `expected` is the whole log in order.
// `templates` defaults to the built-in lookup, so only the broken-template scenario names its own.
struct Scenario {
  const char* what;
  void (*script)(FakeServices&);
  CallLog expected;
  app::TemplateLookup templates = &app::BuiltinTemplate;
};

// Refusals over the costume (missing, unreadable, changed) and a broken template end without
// "Focus". Declining the question also ends there. Desktop and write failures still return the
// focus. The broken-template case stops before DesktopFolder is asked.
const Scenario kScenarios[] = {
    {"path names nothing: told, no focus",
     [](FakeServices& s) { s.exists = false; },
     {"CostumePath", "FileExists C:\\in\\costume.img", "MsgBox missing"}},
    {"answered 否",
     [](FakeServices& s) { s.answers = {6}; },
     {"CostumePath", "FileExists C:\\in\\costume.img", "MsgBox confirm"}},
    {"question closed with Esc",
     [](FakeServices& s) { s.answers = {1}; },
     {"CostumePath", "FileExists C:\\in\\costume.img", "MsgBox confirm"}},
    {"nothing selected: only the focus moves",
     [](FakeServices& s) { s.classIndex = -1; },
     {"CostumePath", "FileExists C:\\in\\costume.img", "MsgBox confirm", "ClassIndex", "Focus"}},
    {"index past the table",
     [](FakeServices& s) { s.classIndex = 12; },
     {"CostumePath", "FileExists C:\\in\\costume.img", "MsgBox confirm", "ClassIndex", "Focus"}},
    {"written",
     [](FakeServices&) {},
     {"CostumePath", "FileExists C:\\in\\costume.img", "MsgBox confirm", "ClassIndex", "DesktopFolder",
      "Write C:\\in\\costume.img to " + kOutput0, "MsgBox written", "Focus"}},
    {"path box changed while the question was up: the confirmed file is written",
     [](FakeServices& s) { s.pathAfterFirstBox = "C:\\in\\other.img"; },
     {"CostumePath", "FileExists C:\\in\\costume.img", "MsgBox confirm", "ClassIndex", "DesktopFolder",
      "Write C:\\in\\costume.img to " + kOutput0, "MsgBox written", "Focus"}},
    {"write failed",
     [](FakeServices& s) { s.writeStatus = app::PatchFileStatus::TargetFailed; },
     {"CostumePath", "FileExists C:\\in\\costume.img", "MsgBox confirm", "ClassIndex", "DesktopFolder",
      "Write C:\\in\\costume.img to " + kOutput0, "MsgBox failed", "Focus"}},
    {"desktop unknown: nothing written",
     [](FakeServices& s) { s.desktop.clear(); },
     {"CostumePath", "FileExists C:\\in\\costume.img", "MsgBox confirm", "ClassIndex", "DesktopFolder",
      "MsgBox failed", "Focus"}},
    {"costume unreadable or empty: refused, no focus",
     [](FakeServices& s) { s.writeStatus = app::PatchFileStatus::CostumeUnreadable; },
     {"CostumePath", "FileExists C:\\in\\costume.img", "MsgBox confirm", "ClassIndex", "DesktopFolder",
      "Write C:\\in\\costume.img to " + kOutput0, "MsgBox unreadable"}},
    {"costume changed while copied: refused, no focus",
     [](FakeServices& s) { s.writeStatus = app::PatchFileStatus::CostumeChanged; },
     {"CostumePath", "FileExists C:\\in\\costume.img", "MsgBox confirm", "ClassIndex", "DesktopFolder",
      "Write C:\\in\\costume.img to " + kOutput0, "MsgBox unreadable"}},
    {"placeholder missing from the template: no focus",
     [](FakeServices&) {},
     {"CostumePath", "FileExists C:\\in\\costume.img", "MsgBox confirm", "ClassIndex",
      "MsgBox template broken"},
     &WithoutPlaceholder},
};

// Each scenario gets a new fake. A file must be stored exactly when "MsgBox written" is expected.
// For example, "write failed" logs a Write but stores nothing, because WritePatch returns before
// touching `files`.
TEST(GeneratePatch, CallsAndMessagesInOrder) {
  for (const Scenario& scenario : kScenarios) {
    FakeServices services;
    scenario.script(services);
    app::GeneratePatch(services, scenario.templates);
    EXPECT_TRUE(SameCalls(scenario.expected, services.log)) << scenario.what;
    const bool wrote = !services.files.empty();
    EXPECT_EQ(wrote, scenario.expected.end() != std::find(scenario.expected.begin(), scenario.expected.end(),
                                                          "MsgBox written"))
        << scenario.what;
  }
}

// The costume is the IMG header text, a zero byte and the row's own placeholder. The file stored
// under the row's name must be the template up to placeholderOffset followed by that whole
// costume. So nothing of the template after the placeholder survives, and the placeholder copy
// inside the costume is not replaced.
TEST(GeneratePatch, EveryRowWritesTemplatePrefixAndCostumeUnderItsName) {
  for (int row = 0; row < app::ClassCount; ++row) {
    const app::TemplateLayout& layout = app::TemplateLayouts[static_cast<std::size_t>(row)];
    const app::PatchTemplate set = app::BuiltinTemplate(row);
    FakeServices services;
    services.classIndex = row;
    // Contains the placeholder: inserted as it is, never spliced into.
    app::ByteBuffer costume = Bytes("Neople Img File");
    costume.push_back(0);
    costume.insert(costume.end(), set.placeholder.begin(), set.placeholder.end());
    services.costume = costume;

    app::GeneratePatch(services);

    // Built from the class table rather than spelled out, so this test follows the table. The
    // spelling itself is checked by OutputNamesFollowTheClassTable.
    const std::string output = std::string("C:\\Desktop") + app::PathSeparator + std::string(app::ClassTable[static_cast<std::size_t>(row)].outputFileName);
    ASSERT_EQ(services.files.count(output), 1u) << "row " << row;
    app::ByteBuffer expected(set.npk.begin(), set.npk.begin() + static_cast<std::ptrdiff_t>(layout.placeholderOffset));
    expected.insert(expected.end(), costume.begin(), costume.end());
    EXPECT_TRUE(services.files[output] == expected) << "row " << row;
  }
}

// Only rows that exist in the built-in table are listed. Each run stores exactly one file, and it
// must be the one under the listed name.
TEST(GeneratePatch, OutputNamesFollowTheClassTable) {
  // A few rows spelled out, so a slip in the table shows here.
  const std::pair<int, std::string> rows[] = {
      {0, "sprite(鬼剑士无时装修改补丁).NPK"},
      {1, "sprite(女鬼剑无时装修改补丁).NPK"},
      {8, "sprite(黑暗武士无时装修改补丁).NPK"},
      {11, "sprite(圣职者无时装修改补丁).NPK"},
  };
  for (const auto& [row, name] : rows) {
    FakeServices services;
    services.classIndex = row;
    app::GeneratePatch(services);
    EXPECT_EQ(services.files.count(std::string("C:\\Desktop") + app::PathSeparator + name), 1u) << "row " << row;
  }
}

}  // namespace
