// The built-in template set, row by row, against the shipped layout table:
// sizes, index, placeholder rule, header forms and the header digest.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "converter/format/npk_format.h"
#include "converter/class_table.h"
#include "converter/patch_template.h"
#include "converter/format/sha256.h"
#include "converter/format/template_layout.h"

namespace {

// Assembles a little-endian 32-bit value from four bytes starting at `at`, with the byte at `at`
// as the lowest; for example, bytes 10 00 00 00 give 16.
std::uint32_t U32(app::ByteView bytes, std::size_t at) {
  return std::uint32_t{bytes[at]} | std::uint32_t{bytes[at + 1]} << 8 | std::uint32_t{bytes[at + 2]} << 16 |
         std::uint32_t{bytes[at + 3]} << 24;
}

// Searching resumes one byte after each hit, so overlapping matches are counted too. The offset of
// the first hit is written to *first only when there is one; with no match *first keeps its value.
std::size_t CountOccurrences(app::ByteView haystack, app::ByteView needle, std::size_t* first) {
  std::size_t count = 0;
  for (auto at = haystack.begin();; ++at) {
    at = std::search(at, haystack.end(), needle.begin(), needle.end());
    if (at == haystack.end()) return count;
    if (count++ == 0) *first = static_cast<std::size_t>(at - haystack.begin());
  }
}

// The parameter is a row number, and each test reads that row's layout from the shipped table and
// the built-in template set from BuiltinTemplate.
class TemplateRow : public ::testing::TestWithParam<int> {
 protected:
  const app::TemplateLayout& layout = app::TemplateLayouts[static_cast<std::size_t>(GetParam())];
  const app::PatchTemplate set = app::BuiltinTemplate(GetParam());
};

// The archive must be exactly the table's size, start with the magic and hold the row's entry
// count. Each index record must then hold an (offset, size) pair in which entries follow each
// other with no gap. For example, sizes 100 and 200 with data offset D must give offsets D and
// D+100, and D+300 must be the archive's size.
TEST_P(TemplateRow, HeaderAndIndexDescribeTheEntriesBackToBack) {
  const app::ByteView npk = set.npk;
  ASSERT_EQ(npk.size(), layout.templateSize);
  EXPECT_EQ(std::memcmp(npk.data(), app::NpkMagic.data(), app::NpkMagic.size()), 0);
  ASSERT_EQ(U32(npk, app::NpkCountOffset), static_cast<std::uint32_t>(layout.entryCount));

  const std::vector<std::uint32_t> sizes = app::EntrySizes(layout);
  std::size_t expectedOffset = app::NpkDataOffset(sizes.size());
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    const std::size_t record = app::NpkIndexOffset + i * app::NpkRecordSize;
    EXPECT_EQ(U32(npk, record), expectedOffset) << "offset of entry " << i;
    EXPECT_EQ(U32(npk, record + 4), sizes[i]) << "size of entry " << i;
    expectedOffset += sizes[i];
  }
  EXPECT_EQ(expectedOffset, npk.size()) << "the last entry ends the archive";
}

TEST_P(TemplateRow, PlaceholderIsTheLastEntryAndOccursOnce) {
  ASSERT_EQ(set.placeholder.size(), layout.placeholderSize);
  std::size_t first = 0;
  // Exactly one copy of the placeholder must appear in the archive, and it must sit at the
  // layout's offset.
  EXPECT_EQ(CountOccurrences(set.npk, set.placeholder, &first), 1u);
  EXPECT_EQ(first, layout.placeholderOffset);

  // Record entryCount - 1 is the last one, and it must point at the placeholder with the
  // placeholder's size.
  const std::size_t lastRecord = app::NpkIndexOffset + static_cast<std::size_t>(layout.entryCount - 1) * app::NpkRecordSize;
  EXPECT_EQ(U32(set.npk, lastRecord), layout.placeholderOffset);
  EXPECT_EQ(U32(set.npk, lastRecord + 4), set.placeholder.size());
}

TEST_P(TemplateRow, DigestCoversHeaderAndIndexInWhole17ByteBlocks) {
  const std::size_t n = static_cast<std::size_t>(layout.entryCount);
  // The header and index of n entries take 20 + 264n bytes, and only whole 17-byte blocks of them
  // are hashed. With n = 1, 284 rounds down to 272, so the last 12 bytes are left out.
  const std::size_t covered = (20 + 264 * n) / 17 * 17;
  const app::Sha256Digest digest = app::Sha256Of(set.npk.first(covered));
  // The stored digest sits right after the index, at 20 + 264n.
  EXPECT_TRUE(std::equal(digest.begin(), digest.end(), set.npk.begin() + static_cast<std::ptrdiff_t>(20 + 264 * n)));
}

TEST_P(TemplateRow, EveryEntryHasThePlaceholdersHeaderFormAndFrameCount) {
  const app::ByteView placeholder = set.placeholder;
  const unsigned char v1[] = "Neople Image Fil";
  const unsigned char v2[] = "Neople Img File";  // with its zero byte: 16 bytes
  // Any version other than 2 is checked against the first header form.
  const unsigned char* magic = layout.imgVersion == 2 ? v2 : v1;
  EXPECT_EQ(std::memcmp(placeholder.data(), magic, 16), 0);
  EXPECT_EQ(U32(placeholder, 24), static_cast<std::uint32_t>(layout.imgVersion));
  EXPECT_EQ(U32(placeholder, 28), static_cast<std::uint32_t>(layout.frameCount));
  if (layout.imgVersion == 2) {
    EXPECT_EQ(U32(placeholder, 16), layout.indexLength);
  } else {
    // The first form's magic continues at offset 16 with 'e' and seven zero bytes, where the
    // second form keeps the index length.
    const unsigned char rest[8] = {'e', 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(placeholder.data() + 16, rest, 8), 0);
  }

  for (int i = 0; i < layout.entryCount; ++i) {
    const std::size_t record = app::NpkIndexOffset + static_cast<std::size_t>(i) * app::NpkRecordSize;
    // Each entry's view is taken from its own index record, so this check relies on the offsets
    // verified in the first test.
    const app::ByteView entry = set.npk.subspan(U32(set.npk, record), U32(set.npk, record + 4));
    EXPECT_EQ(std::memcmp(entry.data(), magic, 16), 0) << "entry " << i;
    EXPECT_EQ(U32(entry, 24), static_cast<std::uint32_t>(layout.imgVersion)) << "entry " << i;
    EXPECT_EQ(U32(entry, 28), static_cast<std::uint32_t>(layout.frameCount)) << "entry " << i;
  }
}

// The range's end is exclusive, so the suite runs once for each row from 0 to ClassCount - 1.
INSTANTIATE_TEST_SUITE_P(AllRows, TemplateRow, ::testing::Range(0, app::ClassCount));

TEST(BuiltinTemplate, RowsOutsideTheSetAreEmpty) {
  // Rows below zero or past the set give an empty archive and an empty placeholder, not an error.
  for (int row : {-1, 12, 1000}) {
    const app::PatchTemplate set = app::BuiltinTemplate(row);
    EXPECT_TRUE(set.npk.empty() && set.placeholder.empty()) << "row " << row;
  }
}

}  // namespace
