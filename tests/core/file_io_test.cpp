// The file services on this platform's real file system.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <algorithm>
#include <filesystem>
#include <string>

#include "app/file_io.h"
#include "support/scratch_folder.h"

namespace {

using tv_test::Bytes;
using tv_test::ReadBytes;

// Counts only the folder's direct entries; the write tests use it to show that no temporary file
// is left beside the output.
std::size_t EntriesIn(const std::filesystem::path& folder) {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++count;
  return count;
}

TEST(FileIo, ExistenceAndFolders) {
  tv_test::ScratchFolder folder;
  const std::string file = folder.Write("a.img", Bytes("x"));
  EXPECT_TRUE(app::FileExists(file));
  // FileExists is true for folders as well as files, while IsFolder tells the two apart.
  EXPECT_TRUE(app::FileExists(folder.path().string()));
  EXPECT_FALSE(app::FileExists(folder.File("missing.img")));
  EXPECT_FALSE(app::FileExists(""));
  EXPECT_TRUE(app::IsFolder(folder.path().string()));
  EXPECT_FALSE(app::IsFolder(file));
  EXPECT_FALSE(app::IsFolder(folder.File("missing")));
}

TEST(FileIo, ReadWholeFile) {
  tv_test::ScratchFolder folder;
  // The string is built with an explicit length so that the embedded zero byte and "rest" stay in
  // the 20 bytes.
  const app::ByteBuffer content = Bytes(std::string("Neople Img File\0rest", 20));
  const std::string file = folder.Write("a.img", content);

  app::ReadResult read = app::ReadWholeFile(file);
  EXPECT_EQ(read.status, app::ReadStatus::Ok);
  EXPECT_TRUE(std::ranges::equal(read.bytes.view(), content));

  app::FileBytes moved = std::move(read.bytes);
  // Moving the bytes out leaves the source empty, while the moved-to object still shows the
  // content.
  EXPECT_TRUE(read.bytes.empty());
  EXPECT_TRUE(std::ranges::equal(moved.view(), content));
  moved = app::ReadWholeFile(folder.Write("b.img", Bytes("other"))).bytes;  // unmaps the first
  EXPECT_TRUE(std::ranges::equal(moved.view(), Bytes("other")));

  // An empty file reads as Ok with no bytes, not as Unreadable.
  read = app::ReadWholeFile(folder.Write("empty.img", {}));
  EXPECT_EQ(read.status, app::ReadStatus::Ok);
  EXPECT_TRUE(read.bytes.empty());

  // A missing file, a folder and an empty path all give Unreadable.
  for (const std::string& path : {folder.File("missing.img"), folder.path().string(), std::string()})
    EXPECT_EQ(app::ReadWholeFile(path).status, app::ReadStatus::Unreadable) << path;

  // The size limit is inclusive: one byte over it gives TooLarge and returns no bytes at all.
  read = app::ReadWholeFile(file, content.size() - 1);
  EXPECT_EQ(read.status, app::ReadStatus::TooLarge);
  EXPECT_TRUE(read.bytes.empty());
  EXPECT_EQ(app::ReadWholeFile(file, content.size()).status, app::ReadStatus::Ok) << "a file of exactly the limit";
}

#ifndef _WIN32
// A FIFO would block the reader, a device would never end.
TEST(FileIo, OnlyRegularFilesAreRead) {
  tv_test::ScratchFolder folder;
  const std::string fifo = folder.File("fifo.img");
  // The test stops here if the FIFO cannot be made. Both readers must refuse it as well as the
  // zero and null devices, each giving an empty result.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& path : {fifo, std::string("/dev/zero"), std::string("/dev/null")}) {
    EXPECT_EQ(app::ReadWholeFile(path).status, app::ReadStatus::Unreadable) << path;
    EXPECT_TRUE(app::ReadFileHead(path, 16).empty()) << path;
  }
}
#endif

TEST(FileIo, ReadFileHead) {
  tv_test::ScratchFolder folder;
  // At most the requested number of bytes comes back; a shorter file comes back whole. A missing
  // path or a folder gives nothing.
  EXPECT_EQ(app::ReadFileHead(folder.Write("long", Bytes("0123456789abcdefXYZ")), 16), Bytes("0123456789abcdef"));
  EXPECT_EQ(app::ReadFileHead(folder.Write("short", Bytes("0123")), 16), Bytes("0123"));
  EXPECT_TRUE(app::ReadFileHead(folder.File("missing"), 16).empty());
  EXPECT_TRUE(app::ReadFileHead(folder.path().string(), 16).empty());
}

TEST(FileIo, WritesPiecesInOrder) {
  tv_test::ScratchFolder folder;
  const app::ByteBuffer head = Bytes("head-"), body = Bytes("body-"), tail = Bytes("tail");
  // The pieces are written one after another in array order, and the empty view adds no bytes.
  const app::ByteView pieces[] = {head, body, {}, tail};
  ASSERT_TRUE(app::WriteFileReplacing(folder.File("out.npk"), pieces));
  EXPECT_EQ(ReadBytes(folder.path() / "out.npk"), Bytes("head-body-tail"));
}

TEST(FileIo, WriteCreatesAndReplacesWholeFilesOnly) {
  tv_test::ScratchFolder folder;
  const std::string target = folder.File("out.npk");

  // Each write replaces the whole file, so the shorter second content leaves no tail of the first,
  // and an empty view leaves an empty file.
  ASSERT_TRUE(app::WriteFileReplacing(target, Bytes("first, longer content")));
  EXPECT_EQ(ReadBytes(target), Bytes("first, longer content"));
  ASSERT_TRUE(app::WriteFileReplacing(target, Bytes("second")));
  EXPECT_EQ(ReadBytes(target), Bytes("second")) << "replaced, not overwritten in place";
  ASSERT_TRUE(app::WriteFileReplacing(target, app::ByteView()));
  EXPECT_TRUE(ReadBytes(target).empty());
  EXPECT_EQ(EntriesIn(folder.path()), 1u) << "no temporary file left behind";
}

TEST(FileIo, FailedWritesLeaveNothingBehind) {
  tv_test::ScratchFolder folder;
  // Writing into a missing folder, or to an empty path, returns false.
  EXPECT_FALSE(app::WriteFileReplacing(folder.File("missing") + app::PathSeparator + "out.npk", Bytes("x")));
  EXPECT_FALSE(app::WriteFileReplacing("", Bytes("x")));

  // A folder in the way of the output stays as it is.
  std::filesystem::create_directory(folder.path() / "out.npk");
  folder.Write("out.npk/inside", Bytes("kept"));
  // When a folder stands where the output should go, the write fails, and the folder, its contents
  // and the folder's entry count stay as they were.
  EXPECT_FALSE(app::WriteFileReplacing(folder.File("out.npk"), Bytes("x")));
  EXPECT_TRUE(std::filesystem::is_directory(folder.path() / "out.npk"));
  EXPECT_EQ(ReadBytes(folder.path() / "out.npk" / "inside"), Bytes("kept"));
  EXPECT_EQ(EntriesIn(folder.path()), 1u) << "no temporary file left behind";
}

}  // namespace
