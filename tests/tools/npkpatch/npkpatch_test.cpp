// npkpatch as a real process: its output, exit status and the files it
// leaves, for listing, writing and every kind of refusal.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "converter/class_table.h"
#include "converter/file_io.h"
#include "converter/patch_template.h"
#include "converter/format/template_layout.h"
#include "tests/support/scratch_folder.h"
#include "npkpatch_process.h"

namespace {

using npkpatch_test::Costume;
using npkpatch_test::ExpectedPatch;
using npkpatch_test::FilesIn;
using npkpatch_test::Lines;
using npkpatch_test::Npkpatch;
using npkpatch_test::PathOf;
using npkpatch_test::TextOf;
using npkpatch_test::ProcessResult;
using npkpatch_test::Substitute;
using tvtest::Bytes;
using tvtest::ReadBytes;

// Names are padded to 12 display columns with each CJK character taking two: 鬼剑士(男) fills 10 and
// gets 2 spaces, 黑暗武士 fills 8 and gets 4, 缔造者 fills 6 and gets 6.
TEST(Npkpatch, ListsTheTwelveClassesReadably) {
  tvtest::ScratchFolder folder;
  const ProcessResult run = Npkpatch({"--list"}, folder);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  const std::vector<std::string> lines = Lines(run.out);
  // ASSERT, since the checks below index into lines.
  ASSERT_EQ(lines.size(), 12u) << run.out;
  EXPECT_EQ(lines[0], " 0  " + CONSOLE("鬼剑士(男)") + "  version 2, 210 frames  " +
                          CONSOLE("sprite(鬼剑士无时装修改补丁).NPK"));
  EXPECT_EQ(lines[8], " 8  " + CONSOLE("黑暗武士") + "    version 1, 210 frames  " +
                          CONSOLE("sprite(黑暗武士无时装修改补丁).NPK"));
  EXPECT_EQ(lines[9], " 9  " + CONSOLE("缔造者") + "      version 1, 155 frames  " +
                          CONSOLE("sprite(缔造者无时装修改补丁).NPK"));
  EXPECT_EQ(lines[11], "11  " + CONSOLE("圣职者") + "      version 2, 192 frames  " +
                           CONSOLE("sprite(圣职者无时装修改补丁).NPK"));
}

TEST(Npkpatch, WritesTheSplicedPatchToTheGivenFile) {
  tvtest::ScratchFolder folder;
  const app::ByteBuffer costume = Costume("a costume");
  folder.Write("costume.img", costume);
  const std::string target = folder.File("patch.NPK");
  // The same target is written for each row, so each run also has to replace the last one's patch.
  for (int row : {0, 8, 11}) {
    const ProcessResult run = Npkpatch({"--class", std::to_string(row), "--out", target, folder.File("costume.img")}, folder);
    EXPECT_EQ(run.status, 0) << run.err;
    // The reported size is the length of the expected patch.
    EXPECT_EQ(run.out, "wrote " + target + " (" + std::to_string(ExpectedPatch(row, costume).size()) + " bytes)\n");
    EXPECT_TRUE(ReadBytes(target) == ExpectedPatch(row, costume)) << "row " << row;
  }
  // After three runs over one target, only the costume and the patch may remain.
  EXPECT_EQ(FilesIn(folder.path()), 2u) << "the costume and the patch, no temporary files";
}

TEST(Npkpatch, NamesThePatchAfterTheClassInsideAFolder) {
  tvtest::ScratchFolder folder;
  const app::ByteBuffer costume = Costume("in a folder");
  folder.Write("costume.img", costume);
  std::filesystem::create_directory(folder.path() / "patches");
  // --out names an existing folder, so the patch takes the class's file name inside it.
  const ProcessResult run = Npkpatch({"--class", "1", "--out", folder.File("patches"), "costume.img"}, folder);
  EXPECT_EQ(run.status, 0) << run.err;
  // The CJK file name goes through PathOf so it becomes a path from UTF-8 on every platform.
  const std::filesystem::path target = PathOf(folder.File("patches")) / PathOf(CONSOLE("sprite(女鬼剑无时装修改补丁).NPK"));
  EXPECT_EQ(run.out, "wrote " + TextOf(target) + " (" + std::to_string(ExpectedPatch(1, costume).size()) + " bytes)\n");
  EXPECT_TRUE(tvtest::Contents(target) == ExpectedPatch(1, costume));
}

TEST(Npkpatch, WritesToTheDefaultFolderWithoutOut) {
  tvtest::ScratchFolder folder;
  const app::ByteBuffer costume = Costume("default folder");
  folder.Write("costume.img", costume);
#ifdef _WIN32
  // On Windows the default is the desktop folder; elsewhere it is the working folder, which is the
  // scratch folder here.
  const std::filesystem::path target = app::DesktopFolder() / PathOf(CONSOLE("sprite(男格斗无时装修改补丁).NPK"));
#else
  const std::filesystem::path target = folder.path() / PathOf(CONSOLE("sprite(男格斗无时装修改补丁).NPK"));
#endif
  const ProcessResult run = Npkpatch({"--class", "2", "costume.img"}, folder);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "wrote " + TextOf(target) + " (" + std::to_string(ExpectedPatch(2, costume).size()) + " bytes)\n");
  EXPECT_TRUE(tvtest::Contents(target) == ExpectedPatch(2, costume));
#ifdef _WIN32
  // The Windows patch lands outside the scratch folder, so it is removed here.
  DeleteFileW(target.c_str());
#endif
}

// Paths in any script, on any language setting: a costume in a folder named
// in Hangul, the patch into a folder with an emoji in its name, and the
// report naming both as they are.
TEST(Npkpatch, TakesAndWritesPathsInAnyScript) {
  tvtest::ScratchFolder folder;
  const app::ByteBuffer costume = Costume("from a Hangul folder");
  const std::filesystem::path costumeFolder = folder.path() / PathOf(CONSOLE("의상"));
  const std::filesystem::path out = folder.path() / PathOf(CONSOLE("패치 \U0001F600"));
  std::filesystem::create_directory(costumeFolder);
  std::filesystem::create_directory(out);
  const std::filesystem::path costumePath = costumeFolder / "costume.img";
  // Written through the path object so the Hangul folder name reaches the file system as it is.
  std::ofstream(costumePath, std::ios::binary)
      .write(reinterpret_cast<const char*>(costume.data()), static_cast<std::streamsize>(costume.size()));
  // TextOf turns both paths into UTF-8 arguments, as Running passes them on.
  const ProcessResult run = Npkpatch({"--class", "1", "--out", TextOf(out), TextOf(costumePath)}, folder);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const std::filesystem::path target = out / PathOf(CONSOLE("sprite(女鬼剑无时装修改补丁).NPK"));
  EXPECT_EQ(run.out, "wrote " + TextOf(target) + " (" + std::to_string(ExpectedPatch(1, costume).size()) + " bytes)\n");
  EXPECT_TRUE(ReadBytes(target) == ExpectedPatch(1, costume)) << "no patch under the class's name in the emoji folder";
}

// The earlier file is longer than nothing, so a patch written over it without truncation would
// show in the comparison.
TEST(Npkpatch, ReplacesAnEarlierPatch) {
  tvtest::ScratchFolder folder;
  folder.Write("patch.NPK", Bytes("an earlier patch, longer than nothing at all"));
  const app::ByteBuffer costume = Costume("newer");
  folder.Write("costume.img", costume);
  const ProcessResult run = Npkpatch({"--class", "0", "--out", folder.File("patch.NPK"), "costume.img"}, folder);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(ReadBytes(folder.path() / "patch.NPK") == ExpectedPatch(0, costume));
}

// Every placeholder used as a costume finds its own row, the two forms of
// 210 frames (rows 0 and 8) included: each row's patch starts differently.
TEST(Npkpatch, AutoClassFindsTheRowOfEveryPlaceholder) {
  // Each row's own placeholder, used as the costume, must lead --class auto back to that row.
  tvtest::ScratchFolder folder;
  for (int row = 0; row < app::ClassCount; ++row) {
    const app::ByteView placeholder = app::BuiltinTemplate(row).placeholder;
    const app::ByteBuffer costume(placeholder.begin(), placeholder.end());
    folder.Write("costume.img", costume);
    const ProcessResult run = Npkpatch({"--class", "auto", "--out", folder.File("patch.NPK"), "costume.img"}, folder);
    EXPECT_EQ(run.status, 0) << "row " << row << ": " << run.err;
    EXPECT_TRUE(ReadBytes(folder.path() / "patch.NPK") == ExpectedPatch(row, costume)) << "row " << row;
  }
}

// `line` carries no " (see npkpatch --help)" suffix: the test appends it when status is 2.
struct Refusal {
  const char* what;
  std::vector<std::string> args;  // "$" stands for the scratch folder
  int status;
  const char* line;  // the one line on standard error
};

// Status 1 marks refusals about files and their contents, status 2 mistakes on the command line;
// all run in one scratch folder holding the files set up below.
const Refusal kRefusals[] = {
    {"wrong header", {"--class", "0", "--out", "$/out.NPK", "not-img.img"}, 1,
     "npkpatch: not-img.img: not a costume IMG (it must start with \"Neople Img File\" or \"Neople Image File\")"},
    {"empty file", {"--class", "0", "--out", "$/out.NPK", "empty.img"}, 1,
     "npkpatch: empty.img: not a costume IMG (it must start with \"Neople Img File\" or \"Neople Image File\")"},
    {"missing costume", {"--class", "0", "--out", "$/out.NPK", "missing.img"}, 1, "npkpatch: missing.img: no such file"},
    {"folder as costume", {"--class", "0", "--out", "$/out.NPK", "sub"}, 1,
     "npkpatch: sub: not a costume IMG (it must start with \"Neople Img File\" or \"Neople Image File\")"},
    {"output folder missing", {"--class", "0", "--out", "$/nowhere/out.NPK", "costume.img"}, 1,
     "npkpatch: cannot write $/nowhere/out.NPK"},
    {"class past the table", {"--class", "12", "costume.img"}, 2,
     "npkpatch: --class takes an index from 0 to 11 or auto, not \"12\""},
    {"class not a number", {"--class", "x", "costume.img"}, 2,
     "npkpatch: --class takes an index from 0 to 11 or auto, not \"x\""},
    {"negative class", {"--class", "-1", "costume.img"}, 2,
     "npkpatch: --class takes an index from 0 to 11 or auto, not \"-1\""},
    {"no class", {"costume.img"}, 2, "npkpatch: no class given, use --class <index> or --class auto"},
    {"class twice", {"--class", "0", "--class", "0", "costume.img"}, 2, "npkpatch: --class given twice"},
    {"out twice", {"--class", "0", "--out", "$/a.NPK", "--out", "$/a.NPK", "costume.img"}, 2,
     "npkpatch: --out given twice"},
    {"list twice", {"--list", "--list"}, 2, "npkpatch: --list given twice"},
    {"empty out", {"--class", "0", "--out", "", "costume.img"}, 2, "npkpatch: --out needs a file or folder"},
    {"out is the costume", {"--class", "0", "--out", "$/costume.img", "costume.img"}, 1,
     "npkpatch: will not write over an input file: $/costume.img"},
    {"check with a class", {"--check", "costume.img", "--class", "0"}, 2, "npkpatch: --check takes nothing else"},
    {"auto, frame count of no class", {"--class", "auto", "--out", "$/out.NPK", "frames999.img"}, 1,
     "npkpatch: frames999.img: no class takes an IMG of version 2, 999 frames (see npkpatch --list)"},
    {"auto, header cut short", {"--class", "auto", "--out", "$/out.NPK", "costume.img"}, 1,
     "npkpatch: costume.img: the IMG header is cut short, so no class can be chosen; give --class <index>"},
#ifdef _WIN32
    {"device as output", {"--class", "0", "--out", "NUL", "costume.img"}, 1, "npkpatch: cannot write NUL"},
#else
    {"device as output", {"--class", "0", "--out", "/dev/null", "costume.img"}, 1, "npkpatch: cannot write /dev/null"},
    {"FIFO as output", {"--class", "0", "--out", "$/fifo", "costume.img"}, 1, "npkpatch: cannot write $/fifo"},
#endif
    {"no costume", {"--class", "0"}, 2, "npkpatch: no costume file given"},
    {"two costumes", {"--class", "0", "costume.img", "costume.img"}, 2, "npkpatch: one costume file at a time"},
    {"unknown option", {"--force", "--class", "0", "costume.img"}, 2, "npkpatch: unknown option --force"},
    {"--out without value", {"--class", "0", "costume.img", "--out"}, 2, "npkpatch: --out needs a file or folder"},
    {"list with more", {"--list", "--class", "0"}, 2, "npkpatch: --list takes nothing else"},
    {"nothing at all", {}, 2, "npkpatch: no class given, use --class <index> or --class auto"},
};

TEST(Npkpatch, RefusesWithOneLineAndWritesNothing) {
  tvtest::ScratchFolder folder;
  folder.Write("costume.img", Costume("fine"));
  folder.Write("not-img.img", Bytes("PK\x03\x04 not an image"));
  folder.Write("empty.img", {});
  // 16 bytes of magic and 16 of zeros: a 32-byte header to fill in.
  app::ByteBuffer frames999 = Costume(std::string(16, '\0'));
  // The version at byte 24 and the frame count at 28, little-endian: 999 % 256 = 231 and 999 / 256
  // = 3.
  frames999[24] = 2;
  frames999[28] = 999 % 256, frames999[29] = 999 / 256;
  folder.Write("frames999.img", frames999);
  std::filesystem::create_directory(folder.path() / "sub");
#ifndef _WIN32
  // The FIFO gives the FIFO-as-output case something that is not a regular file to refuse.
  ASSERT_EQ(::mkfifo(folder.File("fifo").c_str(), 0600), 0);
#endif
  const std::string root = folder.path().string();
  // costume.img is Costume("fine"), 20 bytes, which ends before byte 24 where the version would
  // be; that is the auto case's cut-short header.
  for (const Refusal& r : kRefusals) {
    std::vector<std::string> args;
    for (const std::string& arg : r.args) args.push_back(Substitute(arg, root));
    const ProcessResult run = Npkpatch(args, folder);
    EXPECT_EQ(run.status, r.status) << r.what;
    EXPECT_EQ(run.out, "") << r.what;
    // Only usage errors (status 2) end with the help hint.
    const std::string hint = r.status == 2 ? " (see npkpatch --help)" : "";
    EXPECT_EQ(run.err, Substitute(r.line, root) + hint + "\n") << r.what;
    // Four regular files: costume.img, not-img.img, empty.img and frames999.img. The sub folder
    // and the FIFO are not regular files, so any fifth file was written by a refusal.
    EXPECT_EQ(FilesIn(folder.path()), 4u) << r.what << ": something was written";
  }
}

}  // namespace
