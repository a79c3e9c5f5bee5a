// The file services on this platform's real file system.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "converter/file_io.h"
#include "converter/file_replacement.h"
#include "tests/support/scratch_folder.h"

namespace {

using tvtest::Bytes;
using tvtest::ReadBytes;
namespace fs = std::filesystem;

// Counts only the folder's direct entries, so a refused write can be shown to have made nothing at
// the top level.
std::size_t EntriesIn(const fs::path& folder) {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) ++count;
  return count;
}

TEST(FileIo, ExistenceAndFolders) {
  tvtest::ScratchFolder folder;
  const std::string file = folder.Write("a.img", Bytes("x"));
  EXPECT_TRUE(app::FileExists(file));
  // FileExists is true for a folder as well; only IsFolder tells the two apart.
  EXPECT_TRUE(app::FileExists(folder.path().string()));
  EXPECT_FALSE(app::FileExists(folder.File("missing.img")));
  EXPECT_FALSE(app::FileExists(""));
  EXPECT_TRUE(app::IsFolder(folder.path().string()));
  EXPECT_FALSE(app::IsFolder(file));
  EXPECT_FALSE(app::IsFolder(folder.File("missing")));
}

TEST(FileIo, ReadWholeFile) {
  tvtest::ScratchFolder folder;
  const app::ByteBuffer content = Bytes(std::string("Neople Img File\0rest", 20));
  const std::string file = folder.Write("a.img", content);

  app::ReadResult read = app::ReadWholeFile(file);
  EXPECT_EQ(read.status, app::ReadStatus::Ok);
  EXPECT_EQ(read.bytes, content);

  // Write returns the path it wrote, so an empty file is made and read in one line; zero bytes is
  // Ok, not Unreadable.
  read = app::ReadWholeFile(folder.Write("empty.img", {}));
  EXPECT_EQ(read.status, app::ReadStatus::Ok);
  EXPECT_TRUE(read.bytes.empty());

  // A missing file, a folder and an empty path all end as Unreadable.
  for (const std::string& path : {folder.File("missing.img"), folder.path().string(), std::string()})
    EXPECT_EQ(app::ReadWholeFile(path).status, app::ReadStatus::Unreadable) << path;

  // The second argument is a size limit: the 20-byte content with a limit of 19 is TooLarge and
  // yields no bytes, while a limit of 20 is Ok, so the limit is inclusive.
  read = app::ReadWholeFile(file, content.size() - 1);
  EXPECT_EQ(read.status, app::ReadStatus::TooLarge);
  EXPECT_TRUE(read.bytes.empty());
  EXPECT_EQ(app::ReadWholeFile(file, content.size()).status, app::ReadStatus::Ok) << "a file of exactly the limit";
}

TEST(FileIo, ReadFileHead) {
  tvtest::ScratchFolder folder;
  // ReadFileHead returns at most the count: 19 bytes give the first 16, 4 bytes give all 4, and
  // failure gives an empty buffer.
  EXPECT_EQ(app::ReadFileHead(folder.Write("long", Bytes("0123456789abcdefXYZ")), 16), Bytes("0123456789abcdef"));
  EXPECT_EQ(app::ReadFileHead(folder.Write("short", Bytes("0123")), 16), Bytes("0123"));
  EXPECT_TRUE(app::ReadFileHead(folder.File("missing"), 16).empty());
  EXPECT_TRUE(app::ReadFileHead(folder.path().string(), 16).empty());
}

TEST(SourceFile, OpensRegularFilesOnly) {
  tvtest::ScratchFolder folder;
  struct Case {
    std::string path;
    app::OpenStatus status;
  };
  std::vector<Case> cases = {
      {folder.Write("a.img", Bytes("x")), app::OpenStatus::Ok},
      {folder.File("missing.img"), app::OpenStatus::Missing},
      {folder.File("missing") + app::PathSeparator + "a.img", app::OpenStatus::Missing},
      {"", app::OpenStatus::Missing},
      {folder.path().string(), app::OpenStatus::NotRegular},
  };
#ifndef _WIN32
  // A FIFO would block the reader, a device would never end.
  const std::string fifo = folder.File("fifo.img");
  // The FIFO must exist, or this case would only repeat the missing-file case.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  cases.push_back({fifo, app::OpenStatus::NotRegular});
  cases.push_back({"/dev/zero", app::OpenStatus::NotRegular});
#endif
  for (const Case& c : cases) {
    app::OpenStatus status;
    const app::SourceFile file = app::SourceFile::Open(c.path, &status);
    EXPECT_EQ(status, c.status) << c.path;
    EXPECT_EQ(file.IsOpen(), c.status == app::OpenStatus::Ok) << c.path;
    if (c.status != app::OpenStatus::Ok) {
      // ReadFileHead refuses the same paths, returning empty instead of blocking on the FIFO or
      // reading the device.
      EXPECT_TRUE(app::ReadFileHead(c.path, 16).empty()) << c.path;
    }
  }
}

TEST(SourceFile, ReadsByPositionAndSeesChanges) {
  tvtest::ScratchFolder folder;
  const std::string path = folder.Write("a.img", Bytes("0123456789"));
  const app::SourceFile file = app::SourceFile::Open(path);
  ASSERT_TRUE(file.IsOpen());
  EXPECT_EQ(file.size(), 10u);
  app::ByteBuffer out(4);
  // ReadAt returns how many bytes it placed: from offset 3 of "0123456789" that is "3456".
  EXPECT_EQ(file.ReadAt(3, out), 4);
  EXPECT_EQ(out, Bytes("3456"));
  EXPECT_EQ(file.ReadAt(8, out), 2) << "fewer at the end";
  EXPECT_EQ(file.ReadAt(10, out), 0) << "none at the end";
  // 5 << 32 cut to 32 bits would be 0 and read "0123"; getting 0 bytes shows the offset keeps its
  // full 64 bits.
  EXPECT_EQ(file.ReadAt(std::uint64_t{5} << 32, out), 0) << "none far past the end";
  EXPECT_TRUE(file.Unchanged());
  // Appending "more" grows the file from 10 to 14 bytes, which Unchanged must notice against what
  // Open saw.
  std::ofstream(path, std::ios::binary | std::ios::app) << "more";
  EXPECT_FALSE(file.Unchanged()) << "grown";
}

// Sizes and offsets past 4 GiB, in a sparse file that costs no disk.
TEST(SourceFile, ReadsPastFourGiB) {
  tvtest::ScratchFolder folder;
  const std::string path = folder.Write("big.img", Bytes("head"));
  // (5 << 30) + 7 is 5368709127 bytes, above 4 GiB (4294967296).
  const std::uint64_t pastFourGiB = (std::uint64_t{5} << 30) + 7;
  // Extending the file this way leaves a hole that reads back as zero bytes.
  fs::resize_file(path, pastFourGiB);
  std::fstream(path, std::ios::binary | std::ios::in | std::ios::out).seekp(static_cast<std::streamoff>(pastFourGiB)) << "tail";
  const app::SourceFile file = app::SourceFile::Open(path);
  ASSERT_TRUE(file.IsOpen());
  EXPECT_EQ(file.size(), pastFourGiB + 4);
  app::ByteBuffer out(8);
  // Eight bytes from pastFourGiB - 4 cover the last four zero bytes of the hole and then the
  // four-byte tail.
  EXPECT_EQ(file.ReadAt(pastFourGiB - 4, out), 8);
  EXPECT_EQ(out, Bytes(std::string("\0\0\0\0tail", 8)));
}

TEST(FileIo, WritesPiecesInOrder) {
  tvtest::ScratchFolder folder;
  const app::ByteBuffer head = Bytes("head-"), body = Bytes("body-"), tail = Bytes("tail");
  // The empty view in the middle adds nothing; the pieces are written one after another in array
  // order.
  const app::ByteView pieces[] = {head, body, {}, tail};
  ASSERT_TRUE(app::WriteFileReplacing(folder.File("out.npk"), pieces));
  EXPECT_EQ(ReadBytes(folder.path() / "out.npk"), Bytes("head-body-tail"));
}

TEST(FileIo, WriteCreatesAndReplacesWholeFilesOnly) {
  tvtest::ScratchFolder folder;
  const std::string target = folder.File("out.npk");

  ASSERT_TRUE(app::WriteFileReplacing(target, Bytes("first, longer content")));
  EXPECT_EQ(ReadBytes(target), Bytes("first, longer content"));
  ASSERT_TRUE(app::WriteFileReplacing(target, Bytes("second")));
  // The second content is shorter, so any leftover tail of the first would show here.
  EXPECT_EQ(ReadBytes(target), Bytes("second")) << "replaced, not overwritten in place";
  ASSERT_TRUE(app::WriteFileReplacing(target, app::ByteView()));
  EXPECT_TRUE(ReadBytes(target).empty());
  EXPECT_EQ(EntriesIn(folder.path()), 1u) << "no temporary file left behind";
}

// What the target of a replacement is, and what the folder holds afterwards.
struct TargetCase {
  const char* what;
  // prepare arranges the folder and returns the path to write; check inspects the folder after the
  // write.
  std::function<std::string(const tvtest::ScratchFolder&)> prepare;  // the target path
  bool written;
  std::function<void(const tvtest::ScratchFolder&)> check;  // the folder afterwards
};

void ExpectFile(const tvtest::ScratchFolder& folder, const char* name, const char* bytes) {
  // symlink_status looks at the name itself, so a link standing at that name fails this check.
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(folder.path() / name))) << name;
  EXPECT_EQ(ReadBytes(folder.path() / name), Bytes(bytes)) << name;
}

const TargetCase kTargets[] = {
    {"a new file", [](auto& f) { return f.File("out.npk"); }, true, [](auto& f) { ExpectFile(f, "out.npk", "new"); }},
    {"an earlier file",
     [](auto& f) { return f.Write("out.npk", Bytes("earlier")); },
     true,
     [](auto& f) { ExpectFile(f, "out.npk", "new"); }},
    {"a folder in the way",
     [](auto& f) {
       // A folder named out.npk must stay a folder with its contents kept.
       fs::create_directory(f.path() / "out.npk");
       f.Write("out.npk/inside", Bytes("kept"));
       return f.File("out.npk");
     },
     false,
     [](auto& f) { ExpectFile(f, "out.npk/inside", "kept"); }},
    {"a missing folder", [](auto& f) { return f.File("missing") + app::PathSeparator + "out.npk"; }, false,
     [](auto&) {}},
    {"no path", [](auto&) { return std::string(); }, false, [](auto&) {}},
#ifndef _WIN32
    {"a link to an earlier file: written through",
     [](auto& f) {
       f.Write("real.npk", Bytes("earlier"));
       // The link's relative target resolves against the link's own folder.
       fs::create_symlink("real.npk", f.path() / "out.npk");
       return f.File("out.npk");
     },
     true,
     [](auto& f) {
       EXPECT_TRUE(fs::is_symlink(f.path() / "out.npk"));
       ExpectFile(f, "real.npk", "new");
     }},
    {"a link to a link in another folder",
     [](auto& f) {
       fs::create_directory(f.path() / "sub");
       f.Write("sub/real.npk", Bytes("earlier"));
       // out.npk leads to sub/middle.npk, whose target real.npk resolves inside sub, so the write
       // must land in sub/real.npk with both links kept.
       fs::create_symlink("sub/middle.npk", f.path() / "out.npk");
       fs::create_symlink("real.npk", f.path() / "sub" / "middle.npk");
       return f.File("out.npk");
     },
     true,
     [](auto& f) {
       EXPECT_TRUE(fs::is_symlink(f.path() / "out.npk"));
       EXPECT_TRUE(fs::is_symlink(f.path() / "sub" / "middle.npk"));
       ExpectFile(f, "sub/real.npk", "new");
     }},
    {"a dangling link: the file it names is made",
     [](auto& f) {
       // A dangling link is written through: real.npk is created and the link stays in place.
       fs::create_symlink("real.npk", f.path() / "out.npk");
       return f.File("out.npk");
     },
     true,
     [](auto& f) {
       EXPECT_TRUE(fs::is_symlink(f.path() / "out.npk"));
       ExpectFile(f, "real.npk", "new");
     }},
    {"links in a circle",
     [](auto& f) {
       // Two links pointing at each other resolve to no file, so the write is refused.
       fs::create_symlink("b.npk", f.path() / "out.npk");
       fs::create_symlink("out.npk", f.path() / "b.npk");
       return f.File("out.npk");
     },
     false, [](auto&) {}},
    {"a FIFO",
     [](auto& f) {
       ::mkfifo(f.File("out.npk").c_str(), 0600);
       return f.File("out.npk");
     },
     false,
     [](auto& f) { EXPECT_TRUE(fs::is_fifo(f.path() / "out.npk")); }},
    {"a link to a FIFO",
     [](auto& f) {
       ::mkfifo(f.File("fifo").c_str(), 0600);
       fs::create_symlink("fifo", f.path() / "out.npk");
       return f.File("out.npk");
     },
     false,
     [](auto& f) { EXPECT_TRUE(fs::is_fifo(f.path() / "fifo")); }},
    {"a device", [](auto&) { return std::string("/dev/null"); }, false, [](auto&) {}},
#endif
};

// Files in the folder, recursively, whose names its case did not make.
std::size_t Temporaries(const fs::path& folder) {
  std::size_t count = 0;
  // Counts names beginning with ".npk-"; the leftover test shows the names TemporaryName makes are
  // counted here while "out.npk.tmp" is not.
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    count += entry.path().filename().string().rfind(".npk-", 0) == 0;
  return count;
}

TEST(FileReplacement, TargetsOfEveryKind) {
  for (const TargetCase& c : kTargets) {
    tvtest::ScratchFolder folder;
    const std::string target = c.prepare(folder);
    // Counted before the write, so a refused target must leave the top-level entry count
    // unchanged.
    const std::size_t before = EntriesIn(folder.path());
    EXPECT_EQ(app::WriteFileReplacing(target, Bytes("new")), c.written) << c.what;
    c.check(folder);
    if (!c.written) {
      EXPECT_EQ(EntriesIn(folder.path()), before) << c.what << ": something was made";
    }
    // Checked for refused targets too: no temporary may remain in any case.
    EXPECT_EQ(Temporaries(folder.path()), 0u) << c.what;
  }
}

// Leftovers in the target's folder, and whether the next replacement of
// out.npk removes them.
TEST(FileReplacement, RemovesWhatKilledRunsLeftForTheSameTarget) {
  tvtest::ScratchFolder folder;
  // A killed run leaves its temporary file unlocked and unopened.
  const std::string killed = app::TemporaryName("out.npk", 0x0badf00d);
  const std::string otherTarget = app::TemporaryName("other.npk", 0x0badf00d);
  folder.Write(killed, Bytes("half a patch"));
  folder.Write(otherTarget, Bytes("half of another patch"));
  // Looks like a temporary but is not one of TemporaryName's, so it must be kept.
  folder.Write("out.npk.tmp", Bytes("the user's own file"));
  // A live replacement for the same target holds its temporary file while the next write runs.
  app::FileReplacement live = app::FileReplacement::Begin(folder.File("out.npk"));
  ASSERT_TRUE(live.started());
  ASSERT_TRUE(live.Write(Bytes("the live run's patch")));

  // This write removes only the killed run's leftover for out.npk; the live run's file and the
  // other target's are kept.
  ASSERT_TRUE(app::WriteFileReplacing(folder.File("out.npk"), Bytes("this run's patch")));

  struct Leftover {
    std::string name;
    bool kept;
  } const leftovers[] = {{killed, false}, {otherTarget, true}, {"out.npk.tmp", true}};
  for (const Leftover& l : leftovers) EXPECT_EQ(fs::exists(folder.path() / l.name), l.kept) << l.name;
  EXPECT_EQ(Temporaries(folder.path()), 2u) << "the live run's file and the other target's";
  EXPECT_EQ(ReadBytes(folder.path() / "out.npk"), Bytes("this run's patch"));
  // The live run can still commit afterwards, and its content then replaces this run's.
  ASSERT_TRUE(live.Commit()) << "the live run's file was taken from it";
  EXPECT_EQ(ReadBytes(folder.path() / "out.npk"), Bytes("the live run's patch"));
}

TEST(FileReplacement, TemporaryNamesStayShort) {
  tvtest::ScratchFolder folder;
#ifdef _WIN32
  // The ANSI file functions take whole paths of up to MAX_PATH - 1 characters.
  const std::size_t length = 259 - folder.File("").size();
#else
  const std::size_t length = 255;  // the longest name most file systems take
#endif
  // A name exactly length characters long, ending in ".NPK".
  const std::string name = std::string(length - 4, 'n') + ".NPK";
  ASSERT_TRUE(app::WriteFileReplacing(folder.File(name), Bytes("patch")));
  EXPECT_EQ(ReadBytes(folder.path() / name), Bytes("patch"));
  // 0xffffffff is the widest 32-bit number, yet the temporary name stays under 32 characters for a
  // target name of 255.
  EXPECT_LT(app::TemporaryName(name, 0xffffffff).size(), 32u);
}

}  // namespace
