// CostumeHeaderTest on byte heads and on real files.
#include <gtest/gtest.h>

#include <string>

#include "converter/costume_header.h"
#include "tests/support/scratch_folder.h"

namespace {

using tvtest::Bytes;

// One head and whether CostumeHeaderTest accepts it; the same table drives both the byte test and
// the file test.
struct Case {
  const char* what;
  std::string head;
  bool accepted;
};

// The accepted cases show the rule: the 15-byte version 2 text must be followed by the end of the
// data or a zero byte, while the first 16 bytes of the version 1 text pass whatever follows.
// std::string with an explicit length keeps zero bytes that the plain literal constructor would
// stop at.
const Case kCases[] = {
    {"version 2 header", std::string("Neople Img File\0\x10\0\0\0", 20), true},
    {"version 1 header", "Neople Image File\0\0\0", true},
    {"exactly the 15 letters", "Neople Img File", true},
    {"the first 16 letters of version 1 only", "Neople Image Fil", true},
    {"version 1 letters followed by anything", "Neople Image FilX", true},
    {"non-zero byte after the version 2 text", "Neople Img FileX", false},
    {"version 2 text cut short", "Neople Img Fil", false},
    {"lower case", std::string("neople img file\0", 16), false},
    {"an NPK archive", std::string("NeoplePack_Bill\0", 16), false},
    {"zero byte inside the text", std::string("Neople\0Img File\0", 16), false},
    {"empty file", "", false},
    {"text after a leading zero byte", std::string("\0Neople Img File", 16), false},
};

TEST(CostumeHeaderTest, Heads) {
  for (const Case& c : kCases) EXPECT_EQ(app::CostumeHeaderTest(Bytes(c.head)), c.accepted) << c.what;
}

TEST(CostumeHeaderTest, FilesOnDisk) {
  tvtest::ScratchFolder folder;
  for (const Case& c : kCases) {
    const std::string path = folder.Write("costume.img", Bytes(c.head));
    EXPECT_EQ(app::CostumeHeaderTest(path), c.accepted) << c.what;
  }
  EXPECT_FALSE(app::CostumeHeaderTest(folder.path().string())) << "a folder";
  EXPECT_FALSE(app::CostumeHeaderTest(folder.File("missing.img"))) << "a missing file";
  EXPECT_FALSE(app::CostumeHeaderTest(std::string())) << "no path";
  const std::string one = folder.Write("a.img", Bytes("Neople Img File"));
  const std::string two = folder.Write("b.img", Bytes("Neople Img File"));
  // Two paths joined by CRLF name no single file, so the text is refused even though each file
  // alone would pass.
  EXPECT_FALSE(app::CostumeHeaderTest(one + "\r\n" + two + "\r\n")) << "two dropped paths in one text";
}

}  // namespace
