// npkpatch with a user's template and placeholder, and npkpatch --check,
// through the real command: the bytes written, the lines printed, the exit
// status, and nothing written on a refusal.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "converter/class_table.h"
#include "converter/patch_template.h"
#include "converter/format/sha256.h"
#include "converter/format/template_layout.h"
#include "tests/support/scratch_folder.h"
#include "npkpatch_process.h"

namespace {

using npkpatch_test::Costume;
using npkpatch_test::ExpectedPatch;
using npkpatch_test::FilesIn;
using npkpatch_test::Lines;
using npkpatch_test::Npkpatch;
using npkpatch_test::ProcessResult;
using npkpatch_test::Substitute;
using tvtest::Bytes;
using tvtest::ReadBytes;

// Writes a 32-bit value little-endian, lowest byte first, over the four bytes at `at`; the buffer
// must already hold them.
void PutU32(app::ByteBuffer& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<unsigned char>(value >> (8 * i));
}

// The digest over header and index in whole 17-byte blocks, as the game
// reads it, stored right after the index.
void Redigest(app::ByteBuffer& npk, std::size_t entries) {
  // A 16-byte magic and a 4-byte count make 20 bytes, then one 264-byte record per entry. For 2
  // entries the digest sits at 548 and covers 548 / 17 * 17 = 544 bytes.
  const std::size_t digestAt = 20 + 264 * entries;
  // The integer division drops a tail shorter than a block, so those bytes are not hashed.
  const app::Sha256Digest digest = app::Sha256Of(app::ByteView(npk).first(digestAt / 17 * 17));
  std::copy(digest.begin(), digest.end(), npk.begin() + static_cast<std::ptrdiff_t>(digestAt));
}

// An NPK archive of these entries back to back, each record stating its
// entry's true offset and size.
app::ByteBuffer MakeNpk(const std::vector<app::ByteBuffer>& entries) {
  // The 16 bytes include the terminating zero of the magic.
  app::ByteBuffer npk = Bytes(std::string("NeoplePack_Bill\0", 16));
  // 52 is the 20-byte header plus the 32-byte digest, so with 2 entries the data starts at 52 +
  // 528 = 580.
  npk.resize(52 + 264 * entries.size());
  PutU32(npk, 16, static_cast<std::uint32_t>(entries.size()));
  for (std::size_t i = 0; i < entries.size(); ++i) {
    // Each entry is appended at the buffer's current end, so its record holds exactly where it
    // lands and the entries come back to back.
    PutU32(npk, 20 + 264 * i, static_cast<std::uint32_t>(npk.size()));
    PutU32(npk, 24 + 264 * i, static_cast<std::uint32_t>(entries[i].size()));
    npk.insert(npk.end(), entries[i].begin(), entries[i].end());
  }
  // The digest comes last because it covers the records just filled in.
  Redigest(npk, entries.size());
  return npk;
}

// Copies a built-in view into a buffer that can be written to a file or changed.
app::ByteBuffer Builtin(app::ByteView view) { return app::ByteBuffer(view.begin(), view.end()); }

// A built-in row's pair given as files makes the bytes --class makes.
TEST(NpkpatchTemplate, BuiltinPairAsFilesGivesTheClassPatch) {
  tvtest::ScratchFolder folder;
  const app::ByteBuffer costume = Costume("from files");
  folder.Write("costume.img", costume);
  // Spot rows rather than all of them, each run starting two processes.
  for (int row : {0, 2, 8, 11}) {
    folder.Write("t.npk", Builtin(app::BuiltinTemplate(row).npk));
    folder.Write("p.img", Builtin(app::BuiltinTemplate(row).placeholder));
    const ProcessResult pair = Npkpatch(
        {"--template", "t.npk", "--placeholder", "p.img", "--out", folder.File("pair.NPK"), "costume.img"}, folder);
    const ProcessResult byClass =
        Npkpatch({"--class", std::to_string(row), "--out", folder.File("class.NPK"), "costume.img"}, folder);
    EXPECT_EQ(pair.status, 0) << "row " << row << ": " << pair.err;
    EXPECT_TRUE(ReadBytes(folder.path() / "pair.NPK") == ExpectedPatch(row, costume)) << "row " << row;
    // Both patches are compared byte for byte, so a pair given as files must not add or drop
    // anything.
    EXPECT_TRUE(ReadBytes(folder.path() / "pair.NPK") == ReadBytes(folder.path() / "class.NPK")) << "row " << row;
    EXPECT_EQ(byClass.status, 0) << byClass.err;
  }
}

TEST(NpkpatchTemplate, NamedAfterTheTemplateByDefault) {
  tvtest::ScratchFolder folder;
  const app::ByteBuffer costume = Costume("default name");
  folder.Write("costume.img", costume);
  std::filesystem::create_directory(folder.path() / "game");
  // The template lies in a subfolder under a name of its own, and --out names only a folder, so
  // the patch must take the template's file name.
  folder.Write("game/sprite_coat.NPK", Builtin(app::BuiltinTemplate(3).npk));
  folder.Write("p.img", Builtin(app::BuiltinTemplate(3).placeholder));
  std::filesystem::create_directory(folder.path() / "patches");
  const ProcessResult run = Npkpatch(
      {"--template", Substitute("$/game/sprite_coat.NPK", folder.path().string()), "--placeholder", "p.img", "--out",
       "patches", "costume.img"},
      folder);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(ReadBytes(folder.path() / "patches" / "sprite_coat.NPK") == ExpectedPatch(3, costume));
}

// One refused pair: the files written as t.npk and p.img, the command line, the expected exit
// status, and the one line on standard error.
struct PairRefusal {
  const char* what;
  app::ByteBuffer npk, placeholder;
  std::vector<std::string> args;  // "$" stands for the scratch folder
  int status;
  const char* line;
};

TEST(NpkpatchTemplate, PairsThatBreakThePlaceholderRuleAreRefused) {
  // 16 bytes of magic plus 15 of tag.
  const app::ByteBuffer p = Costume("the placeholder");  // 31 bytes
  // 16 + 21 = 37 bytes, so in a two-entry archive whose data starts at 580, q ends at 617.
  const app::ByteBuffer q = Costume("another entry, longer");
  app::ByteBuffer longer = p;
  // 34 bytes, which is the size the "recorded size differs" message quotes.
  longer.insert(longer.end(), {'+', '+', '+'});
  app::ByteBuffer gap = MakeNpk({q, p});
  // The second record is made to say 600 instead of 617. Redigest follows so the digest still
  // matches and only the gap is reported.
  PutU32(gap, 20 + 264, 600);  // the second entry's record points past its data
  Redigest(gap, 2);
  const std::vector<std::string> normal = {"--template", "t.npk", "--placeholder", "p.img", "--out", "$/out.NPK",
                                           "costume.img"};
  const PairRefusal cases[] = {
      {"placeholder twice", MakeNpk({p, p}), p, normal, 1,
       "npkpatch: t.npk and p.img do not fit together: the placeholder occurs more than once in the template"},
      {"placeholder not the last entry", MakeNpk({p, q}), p, normal, 1,
       "npkpatch: t.npk and p.img do not fit together: the placeholder is not the template's last entry (it is at "
       "580, the last entry starts at 611)"},
      {"recorded size differs", MakeNpk({q, longer}), p, normal, 1,
       "npkpatch: t.npk and p.img do not fit together: the template's last entry records 34 bytes, the placeholder "
       "has 31"},
      {"placeholder absent", MakeNpk({q, q}), p, normal, 1,
       "npkpatch: t.npk and p.img do not fit together: the placeholder does not occur in the template"},
      {"entries not back to back", gap, p, normal, 1,
       "npkpatch: t.npk and p.img do not fit together: the template's entry 1 starts at 600, not at 617 where entry 0 "
       "ends"},
      {"template not an NPK", q, p, normal, 1,
       "npkpatch: t.npk and p.img do not fit together: the template is not an NPK archive (it must start with "
       "\"NeoplePack_Bill\")"},
      {"index past the end", Bytes(std::string("NeoplePack_Bill\0\x09\0\0\0", 20)), p, normal, 1,
       "npkpatch: t.npk and p.img do not fit together: the template's index of 9 entries does not fit in its 20 "
       "bytes"},
      {"template missing", {}, p, {"--template", "none.npk", "--placeholder", "p.img", "costume.img"}, 1,
       "npkpatch: none.npk: no such file"},
      {"out is the template", MakeNpk({q, p}), p,
       {"--template", "t.npk", "--placeholder", "p.img", "--out", "$/t.npk", "costume.img"}, 1,
       "npkpatch: will not write over an input file: $/t.npk"},
      {"class and template", MakeNpk({q, p}), p,
       {"--class", "0", "--template", "t.npk", "--placeholder", "p.img", "costume.img"}, 2,
       "npkpatch: --class and --template do not go together (see npkpatch --help)"},
      {"template without placeholder", MakeNpk({q, p}), p, {"--template", "t.npk", "costume.img"}, 2,
       "npkpatch: --template needs --placeholder (see npkpatch --help)"},
      {"placeholder twice on the line", MakeNpk({q, p}), p,
       {"--template", "t.npk", "--placeholder", "p.img", "--placeholder", "p.img", "costume.img"}, 2,
       "npkpatch: --placeholder given twice (see npkpatch --help)"},
  };
  // Each case gets its own folder, so nothing one case leaves can affect another.
  for (const PairRefusal& c : cases) {
    tvtest::ScratchFolder folder;
    folder.Write("costume.img", Costume("a costume"));
    // An empty npk means no t.npk is written, as the "template missing" case needs.
    if (!c.npk.empty()) folder.Write("t.npk", c.npk);
    folder.Write("p.img", c.placeholder);
    const std::size_t before = FilesIn(folder.path());
    std::vector<std::string> args;
    for (const std::string& arg : c.args) args.push_back(Substitute(arg, folder.path().string()));
    const ProcessResult run = Npkpatch(args, folder);
    EXPECT_EQ(run.status, c.status) << c.what;
    EXPECT_EQ(run.out, "") << c.what;
    // The expected line also gets "$" replaced, since some messages name the scratch folder.
    EXPECT_EQ(run.err, Substitute(c.line, folder.path().string()) + "\n") << c.what;
    EXPECT_EQ(FilesIn(folder.path()), before) << c.what << ": something was written";
  }
}

// --check on every built-in template: one line per entry as the layout table
// has them, then the verdict.
TEST(NpkpatchCheck, EveryBuiltinTemplateIsConsistent) {
  tvtest::ScratchFolder folder;
  // Every row is checked, not a sample.
  for (int row = 0; row < app::ClassCount; ++row) {
    const app::TemplateLayout& layout = app::TemplateLayouts[static_cast<std::size_t>(row)];
    folder.Write("t.npk", Builtin(app::BuiltinTemplate(row).npk));
    const ProcessResult run = Npkpatch({"--check", "t.npk"}, folder);
    EXPECT_EQ(run.status, 0) << "row " << row;
    EXPECT_EQ(run.err, "") << "row " << row;
    std::vector<std::string> expected;
    // The first entry starts after the header, the index and the 32-byte digest, for example 52 +
    // 264 * 6 = 1636 for six entries.
    std::size_t offset = 52 + 264 * static_cast<std::size_t>(layout.entryCount);
    const std::string form = std::string(layout.imgVersion == 1 ? "version 1, " : "version 2, ") +
                             std::to_string(layout.frameCount) + " frames";
    // Offsets are built by summing sizes, so the expected lines assert the entries sit back to
    // back.
    for (const std::uint32_t size : app::EntrySizes(layout)) {
      expected.push_back("entry " + std::to_string(expected.size()) + "  offset " + std::to_string(offset) +
                         "  size " + std::to_string(size) + "  " + form);
      offset += size;
    }
    expected.push_back("consistent: digest matches, " + std::to_string(layout.entryCount) +
                       " entries in bounds and back to back");
    EXPECT_EQ(Lines(run.out), expected) << "row " << row;
  }
}

// `lines` counts all output lines, so an archive whose index cannot be read expects only the
// verdict.
struct CheckCase {
  const char* what;
  app::ByteBuffer archive;
  int status;
  std::string lastLine;
  std::size_t lines;  // entry lines and the verdict
};

TEST(NpkpatchCheck, PatchesAndDamagedArchives) {
  const app::ByteBuffer row0 = Builtin(app::BuiltinTemplate(0).npk);
  app::ByteBuffer costume = Costume(std::string(20000, 'c'));
  // The version at byte 24 and the frame count at 28 of the IMG header; the costume has 16 + 20000
  // = 20016 bytes.
  PutU32(costume, 24, 2);  // version 2, 7 frames
  PutU32(costume, 28, 7);
  app::ByteBuffer brokenDigest = row0;
  // Row 0 has 6 entries, so its index ends at 20 + 264 * 6 = 1604 and this byte lies 5 bytes into
  // the digest that follows.
  brokenDigest[20 + 264 * 6 + 5] ^= 0x40;
  app::ByteBuffer hugeCount = row0;
  PutU32(hugeCount, 16, 0xFFFFFFFFu);
  app::ByteBuffer pastTheEnd = row0;
  // Entry 2's offset becomes 0xFFFFFF00 = 4294967040, far past the file's 49908 bytes.
  PutU32(pastTheEnd, 20 + 264 * 2, 0xFFFFFF00u);
  Redigest(pastTheEnd, 6);  // only the offset is wrong
  // Computed in 64 bits, as 264 * 0xFFFFFFFF does not fit in 32.
  const std::uint64_t hugeIndex = 52 + 264 * std::uint64_t{0xFFFFFFFFu};

  // Seven lines means six entry lines and the verdict; one line means the verdict alone.
  const CheckCase cases[] = {
      {"a patch this tool made", ExpectedPatch(0, costume), 0,
       "consistent, a patch as this tool makes them: digest matches, 6 entries in bounds and back to back, the last "
       "one running on to the end of the file (20016 bytes where its record keeps 8212)",
       7},
      {"a broken digest", brokenDigest, 1, "inconsistent: the digest does not match", 7},
      {"an entry count of 2^32-1", hugeCount, 1,
       "inconsistent: the index of 4294967295 entries and its digest need " + std::to_string(hugeIndex) +
           " bytes, the file has 49908",
       1},
      {"an offset past the end", pastTheEnd, 1,
       "inconsistent: entry 2 (offset 4294967040, 8012 bytes) lies outside the file's data (1636 to 49908); entry 2 "
       "starts at 4294967040, not at 17660 where entry 1 ends",
       7},
      {"a costume, not an archive", costume, 1, "inconsistent: not an NPK archive (it must start with \"NeoplePack_Bill\")",
       1},
      {"the header cut short", app::ByteBuffer(row0.begin(), row0.begin() + 18), 1,
       "inconsistent: not an NPK archive (it must start with \"NeoplePack_Bill\")", 1},
  };
  tvtest::ScratchFolder folder;
  for (const CheckCase& c : cases) {
    folder.Write("a.npk", c.archive);
    const ProcessResult run = Npkpatch({"--check", "a.npk"}, folder);
    EXPECT_EQ(run.status, c.status) << c.what;
    EXPECT_EQ(run.err, "") << c.what;
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), c.lines) << c.what << ":\n" << run.out;
    EXPECT_EQ(lines[c.lines - 1], c.lastLine) << c.what;
  }
  // The patch's last entry line says where it really ends.
  folder.Write("a.npk", ExpectedPatch(0, costume));
  EXPECT_EQ(Lines(Npkpatch({"--check", "a.npk"}, folder).out)[5],
            "entry 5  offset 41696  size 8212 (runs on to the end of the file at 61712)  version 2, 7 frames");
  // A missing archive is reported on standard error, not as a verdict.
  EXPECT_EQ(Npkpatch({"--check", "none.npk"}, folder).err, "npkpatch: none.npk: no such file\n");
}

}  // namespace
