// Windows specifics of the file services: GBK paths whose trail byte is a
// backslash, and device names that must not be read.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "app/costume_header.h"
#include "app/file_io.h"
#include "support/scratch_folder.h"

namespace {

TEST(JoinPath, WalksWholeGbkCharacters) {
  struct Case {
    std::string folder, expected;
  };
  // "誠" is D5 5C in GBK: its second byte is not a separator.
  const Case cases[] = {
      {"C:\\誠", "C:\\誠\\a.NPK"},
      {"C:\\誠\\", "C:\\誠\\a.NPK"},
      {"C:\\dir", "C:\\dir\\a.NPK"},
      {"C:\\dir\\", "C:\\dir\\a.NPK"},
      {"C:\\dir/", "C:\\dir/a.NPK"},
      {"", "a.NPK"},
  };
  for (const Case& c : cases) EXPECT_EQ(app::JoinPath(c.folder, "a.NPK"), c.expected) << c.folder;
}

TEST(FileIo, DevicesAreNotFiles) {
  for (const char* device : {"CON", "NUL", "CONIN$", "\\\\.\\NUL"}) {
    EXPECT_EQ(app::ReadWholeFile(device).status, app::ReadStatus::Unreadable) << device;
    EXPECT_TRUE(app::ReadFileHead(device, 16).empty()) << device;
    EXPECT_FALSE(app::CostumeHeaderTest(std::string(device))) << device;
  }
}

// The shipped 32-bit program has 2 GiB of address space: a costume it cannot
// map is too large (generation then reports a failed patch), not unreadable,
// also past 4 GiB where the size no longer fits in a size_t. The files are
// sparse where the file system allows.
TEST(FileIo, CostumesBeyondTheAddressSpaceAreTooLarge) {
  if (sizeof(void*) != 4) GTEST_SKIP() << "a 64-bit process maps these sizes";
  tv_test::ScratchFolder folder;
  for (const std::uint64_t size : {(2ull << 30) + (200ull << 20), 3ull << 30, (4ull << 30) + 1}) {
    const std::string path = folder.Write("big.img", {});
    std::filesystem::resize_file(path, size);
    EXPECT_EQ(app::ReadWholeFile(path).status, app::ReadStatus::TooLarge) << size;
    EXPECT_EQ(app::ReadFileHead(path, 16).size(), 16u) << "the header test still reads the start of it";
  }
}

}  // namespace
