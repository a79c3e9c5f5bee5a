// Windows specifics of the file services: GBK paths whose trail byte is a
// backslash, and device names that must not be read.
#include <gtest/gtest.h>

#include <string>

#include "app/costume_header.h"
#include "app/file_io.h"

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

}  // namespace
