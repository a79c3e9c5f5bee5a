// Patch generation against the real file services: the desktop folder that
// Windows reports, real costume files, locked files and a folder that
// refuses writes. The window side (path box, drop-down, message box, focus)
// is scripted and logged.
#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

#include "converter/class_table.h"
#include "converter/file_io.h"
#include "converter/generate_patch.h"
#include "converter/format/template_layout.h"
#include "tests/support/call_log.h"
#include "tests/support/disk_files.h"
#include "tests/support/patch_boxes.h"
#include "tests/support/scratch_folder.h"

namespace {

using tvtest::Bytes;
using tvtest::CallLog;
using tvtest::Contents;
using tvtest::SameCalls;

// The file half is the real DiskFiles implementation. Only the window side is scripted, and only
// its calls reach the log, which is why the expected logs below hold no file entries.
class ScriptedWindow : public tvtest::ScriptedWindowSide<tvtest::DiskFiles<app::PatchServices>> {
 public:
  std::optional<std::string> desktop;  // the real one unless set

  // With no override the program's own lookup is used, which
  // DesktopFolder.IsTheFolderWindowsReports checks against the shell.
  app::FilePath DesktopFolder() override { return desktop ? app::FileNameFromText(*desktop) : app::DesktopFolder(); }
};

// Shared by every test where the confirm question is answered yes and row 0 is chosen. The two
// logs differ only in the outcome box.
const CallLog kWritten = {"CostumePath", "MsgBox confirm", "ClassIndex", "MsgBox written", "Focus"};
const CallLog kFailed = {"CostumePath", "MsgBox confirm", "ClassIndex", "MsgBox failed", "Focus"};

// Asked of the shell another way than the program asks it.
std::string ReportedDesktop() {
  // Asks for the current desktop directory rather than the default one. On failure it returns an
  // empty string, which callers assert against.
  char folder[MAX_PATH] = {};
  if (FAILED(SHGetFolderPathA(nullptr, CSIDL_DESKTOPDIRECTORY, nullptr, SHGFP_TYPE_CURRENT, folder))) return {};
  // The trailing backslash lets callers append a file name directly, and lets Snapshot append "*".
  return std::string(folder) + "\\";
}

std::string OutputName(int row) { return app::ClassTable[static_cast<std::size_t>(row)].outputFileName; }

// Names and contents of the files directly in a folder.
std::map<std::string, app::ByteBuffer> Snapshot(const std::string& folder) {
  std::map<std::string, app::ByteBuffer> files;
  WIN32_FIND_DATAA found;
  // The folder must already end in a separator for this pattern to list its contents. A folder
  // that cannot be searched gives an empty map.
  HANDLE search = FindFirstFileA((folder + "*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return files;
  do {
    // Subfolders are skipped, so only files directly in the folder are compared.
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
      files[found.cFileName] = Contents(folder + found.cFileName);
  } while (FindNextFileA(search, &found));
  FindClose(search);
  return files;
}

// An IMG costume whose bytes tell runs apart.
app::ByteBuffer Costume(std::string_view tag) {
  // The count of 16 keeps the string's terminating zero byte as part of the header. The tag then
  // makes each run's bytes distinct.
  app::ByteBuffer bytes = Bytes(std::string("Neople Img File\0", 16));
  bytes.insert(bytes.end(), tag.begin(), tag.end());
  return bytes;
}

app::ByteBuffer ExpectedPatch(int row, const app::ByteBuffer& costume) {
  const app::TemplateLayout& layout = app::TemplateLayouts[static_cast<std::size_t>(row)];
  const app::ByteView npk = app::BuiltinTemplate(row).npk;
  // This is the same rule SplicePatch follows for the built-in rows: the template bytes before
  // placeholderOffset, then the whole costume.
  app::ByteBuffer patch(npk.begin(), npk.begin() + static_cast<std::ptrdiff_t>(layout.placeholderOffset));
  patch.insert(patch.end(), costume.begin(), costume.end());
  return patch;
}

// Opens a file the way another program might hold it: readable by others,
// but neither deletable nor replaceable while open.
HANDLE HoldOpen(const std::string& path, DWORD share) {
  // With `share` 0 nobody else can open the file at all. Without FILE_SHARE_DELETE, other opens
  // may read and write it, but it cannot be deleted or renamed over.
  return CreateFileA(path.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, 0, nullptr);
}

TEST(DesktopFolder, IsTheFolderWindowsReports) {
  const std::string reported = ReportedDesktop();
  ASSERT_FALSE(reported.empty());
  // Compared with the trailing backslash added, since app::DesktopFolder gives the folder without
  // one.
  EXPECT_EQ(tvtest::GbkText(app::DesktopFolder()) + "\\", reported);
  EXPECT_TRUE(app::IsFolder(tvtest::GbkPath(reported)));
}

// Runs on the real desktop; leaves it as it found it.
class PatchOnDesktop : public ::testing::Test {
 protected:
  // Outputs left by an earlier run are removed before the snapshot, so they neither count as part
  // of the desktop nor hide a new write.
  void SetUp() override {
    desktop = ReportedDesktop();
    ASSERT_FALSE(desktop.empty());
    RemoveOutputs();
    before = Snapshot(desktop);
  }
  // Removing the outputs again before comparing means any other difference is a file this test
  // left behind.
  void TearDown() override {
    RemoveOutputs();
    EXPECT_EQ(Snapshot(desktop), before) << "something besides the patches was left on the desktop";
  }
  void RemoveOutputs() {
    // Failures are ignored, since most rows have no output to delete.
    for (int row = 0; row < app::ClassCount; ++row) DeleteFileA((desktop + OutputName(row)).c_str());
  }
  std::string Output(int row) const { return desktop + OutputName(row); }

  std::string desktop;
  std::map<std::string, app::ByteBuffer> before;
  // Costumes live in the scratch folder, so the desktop only ever gains the patch outputs.
  tvtest::ScratchFolder scratch;
};

TEST_F(PatchOnDesktop, EveryRowIsTheTemplateBeforeThePlaceholderFollowedByTheCostume) {
  for (int row = 0; row < app::ClassCount; ++row) {
    // The costume carries the row's placeholder: it must go in unchanged.
    const app::ByteView placeholder = app::BuiltinTemplate(row).placeholder;
    app::ByteBuffer costume = Costume("row costume ");
    costume.insert(costume.end(), placeholder.begin(), placeholder.end());
    ScriptedWindow window;
    window.path = scratch.Write("costume.img", costume);
    window.classIndex = row;

    // The class index changes row by row, so each row's output lands under its own name. SetUp
    // runs once for the whole loop.
    app::GeneratePatch(window);

    EXPECT_TRUE(SameCalls(kWritten, window.log)) << "row " << row;
    EXPECT_TRUE(Contents(Output(row)) == ExpectedPatch(row, costume)) << "row " << row;
  }
}

// The first costume is longer, so a write that kept the old file length would leave its tail
// behind. The second log must match kWritten, with no extra question about the existing file.
TEST_F(PatchOnDesktop, OverwritesAnEarlierPatchWithoutAsking) {
  ScriptedWindow first;
  first.path = scratch.Write("first.img", Costume("first, the longer one"));
  app::GeneratePatch(first);
  ScriptedWindow second;
  second.path = scratch.Write("second.img", Costume("second"));
  app::GeneratePatch(second);

  EXPECT_TRUE(SameCalls(kWritten, second.log));
  EXPECT_TRUE(Contents(Output(0)) == ExpectedPatch(0, Costume("second")));
}

TEST_F(PatchOnDesktop, AnswerOtherThanYesWritesNothing) {
  // Neither answer may lead to ClassIndex or a file. The log stops right after the confirm
  // question.
  for (int answer : {6, 1}) {  // "否", and Esc or the close button
    ScriptedWindow window;
    window.path = scratch.Write("costume.img", Costume("x"));
    window.answers = {answer};
    app::GeneratePatch(window);
    EXPECT_TRUE(SameCalls({"CostumePath", "MsgBox confirm"}, window.log)) << "answer " << answer;
    EXPECT_FALSE(app::FileExists(Output(0))) << "answer " << answer;
  }
}

TEST_F(PatchOnDesktop, NothingSelectedOnlyMovesTheFocus) {
  ScriptedWindow window;
  window.path = scratch.Write("costume.img", Costume("x"));
  window.classIndex = -1;
  app::GeneratePatch(window);
  EXPECT_TRUE(SameCalls({"CostumePath", "MsgBox confirm", "ClassIndex", "Focus"}, window.log));
}

// The file is gone before GeneratePatch runs, so the run stops at the missing message without
// asking the confirm question.
TEST_F(PatchOnDesktop, CostumeGoneSinceAcceptanceIsReported) {
  ScriptedWindow window;
  window.path = scratch.Write("costume.img", Costume("x"));
  ASSERT_TRUE(DeleteFileA(window.path.c_str()));
  app::GeneratePatch(window);
  EXPECT_TRUE(SameCalls({"CostumePath", "MsgBox missing"}, window.log));
}

// All three cases reach ClassIndex and then stop at the unreadable message without returning the
// focus. The cases are a costume locked against all readers, a zero-length costume, and a path
// that names a folder.
TEST_F(PatchOnDesktop, CostumeThatCannotBeReadIsRefused) {
  const CallLog refused = {"CostumePath", "MsgBox confirm", "ClassIndex", "MsgBox unreadable"};
  {
    ScriptedWindow window;
    window.path = scratch.Write("locked.img", Costume("x"));
    HANDLE lock = HoldOpen(window.path, 0);  // nobody else may even read it
    ASSERT_NE(lock, INVALID_HANDLE_VALUE);
    app::GeneratePatch(window);
    // The lock is released before the log is checked, so a failed expectation cannot leave the
    // scratch file held.
    CloseHandle(lock);
    EXPECT_TRUE(SameCalls(refused, window.log)) << "locked costume";
  }
  {
    ScriptedWindow window;
    window.path = scratch.Write("empty.img", {});
    app::GeneratePatch(window);
    EXPECT_TRUE(SameCalls(refused, window.log)) << "empty costume";
  }
  {
    ScriptedWindow window;
    window.path = scratch.path().string();  // a folder exists but is no file
    app::GeneratePatch(window);
    EXPECT_TRUE(SameCalls(refused, window.log)) << "folder";
  }
  // None of the three refusals may leave a row 0 output on the desktop.
  EXPECT_FALSE(app::FileExists(Output(0)));
}

TEST_F(PatchOnDesktop, OutputHeldOpenByAnotherProgramKeepsTheEarlierPatch) {
  ScriptedWindow first;
  first.path = scratch.Write("first.img", Costume("earlier"));
  app::GeneratePatch(first);
  const app::ByteBuffer earlier = Contents(Output(0));
  ASSERT_FALSE(earlier.empty());

  // The output can still be read and written by others but not deleted or replaced. The second,
  // longer patch must fail and leave the earlier bytes exactly as they were.
  HANDLE lock = HoldOpen(Output(0), FILE_SHARE_READ | FILE_SHARE_WRITE);
  ASSERT_NE(lock, INVALID_HANDLE_VALUE);
  ScriptedWindow second;
  second.path = scratch.Write("second.img", Costume("later, and longer than the earlier one"));
  app::GeneratePatch(second);
  CloseHandle(lock);

  EXPECT_TRUE(SameCalls(kFailed, second.log));
  EXPECT_TRUE(Contents(Output(0)) == earlier);
}

// The outcome box stays up for as long as the user likes; the costume must
// not be held meanwhile, or its editor could not save over it.
class SavingOverTheCostume : public ScriptedWindow {
 public:
  // On each box with only an OK button, it tries to recreate the costume the way an editor saving
  // over it would, and logs whether that worked. CREATE_ALWAYS empties the file, which is harmless
  // because each case writes a new costume.
  int MsgBox(const app::MsgBoxRequest& box) override {
    const int answer = ScriptedWindow::MsgBox(box);
    if (box.buttonSet == app::MsgBoxButtonsOk) {
      HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, CREATE_ALWAYS, 0, nullptr);
      log.push_back(file != INVALID_HANDLE_VALUE ? "costume saved over" : "costume held");
      if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    }
    return answer;
  }
};

// Same as in the scripted test: the row's real template with a placeholder it does not contain,
// kept static so the bytes outlive the returned template.
app::PatchTemplate WithoutPlaceholder(int row) {
  static const app::ByteBuffer other = Bytes("not in the template");
  return {app::BuiltinTemplate(row).npk, other};
}

// Each case must show the outcome box and then log "costume saved over". This holds even when the
// write failed or the template was broken, so the costume is free whenever an outcome is on
// screen.
TEST_F(PatchOnDesktop, CostumeIsFreeWhileTheOutcomeIsShown) {
  const CallLog start = {"CostumePath", "MsgBox confirm", "ClassIndex"};
  struct Case {
    const char* what;
    std::optional<std::string> desktop;  // the real one when none
    app::TemplateLookup templates;
    CallLog end;
  } const cases[] = {
      {"written", std::nullopt, &app::BuiltinTemplate, {"MsgBox written", "costume saved over", "Focus"}},
      {"write failed", scratch.File("missing") + "\\", &app::BuiltinTemplate,
       {"MsgBox failed", "costume saved over", "Focus"}},
      {"template broken", std::nullopt, &WithoutPlaceholder, {"MsgBox template broken", "costume saved over"}},
  };
  // Every case uses a new window and a freshly written costume, so an earlier case that emptied
  // the file cannot affect the next.
  for (const Case& c : cases) {
    SavingOverTheCostume window;
    window.path = scratch.Write("costume.img", Costume("x"));
    window.desktop = c.desktop;
    app::GeneratePatch(window, c.templates);
    CallLog expected = start;
    expected.insert(expected.end(), c.end.begin(), c.end.end());
    EXPECT_TRUE(SameCalls(expected, window.log)) << c.what;
  }
}

// Needs a folder prepared outside the test. It skips when the environment variable is absent, and
// also when the folder turns out to accept new files.
TEST(ReadOnlyFolder, KeepsTheEarlierPatchAndReportsFailure) {
  const char* env = std::getenv("TV_READONLY_FOLDER");
  if (!env) GTEST_SKIP() << "run through ctest, which prepares the read-only folder";
  const std::string folder = std::string(env) + "\\";
  // The fixture must have put an earlier row 0 patch there, so that "keeps the earlier patch" has
  // something to compare.
  ASSERT_TRUE(app::FileExists(tvtest::GbkPath(folder + OutputName(0)))) << "the fixture's earlier patch is missing";

  const std::string probe = folder + "probe.tmp";
  // CREATE_NEW succeeds only if the folder accepts a new file. In that case the probe is removed
  // and the test is skipped rather than run against a writable folder.
  HANDLE created = CreateFileA(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  if (created != INVALID_HANDLE_VALUE) {
    CloseHandle(created);
    DeleteFileA(probe.c_str());
    GTEST_SKIP() << "this machine cannot make a folder that refuses writes (needs non-root or chattr)";
  }

  const auto before = Snapshot(folder);
  tvtest::ScratchFolder scratch;
  ScriptedWindow window;
  window.path = scratch.Write("costume.img", Costume("x"));
  window.desktop = folder;
  app::GeneratePatch(window);

  EXPECT_TRUE(SameCalls(kFailed, window.log));
  // The snapshot comparison covers both halves of the test name: the earlier patch is unchanged
  // and no other file was added.
  EXPECT_EQ(Snapshot(folder), before);
}

}  // namespace
