/*
 * Tests the class table's output file names and its GBK item text, and ClassRowForHead, which maps
 * the head of an IMG file to a table row by the header's form and frame count, or to no row.
 * Header builds a 32-byte head whose only varying parts are the magic text, the form byte and the
 * frame count, so each detection case changes just those.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <set>
#include <string>

#include "converter/class_detection.h"
#include "converter/class_table.h"

namespace {

TEST(ClassTable, OutputNamesAreDistinctNpkFilesPerClass) {
  std::set<std::string> names;
  for (const auto& row : app::ClassTable) {
    const std::string name = row.outputFileName;
    // rfind starting at position 0 can only match at the very start, so this is a prefix test that
    // every name begins with "sprite(".
    EXPECT_EQ(name.rfind("sprite(", 0), 0u) << name;
    EXPECT_EQ(name.substr(name.size() - 4), ".NPK") << name;
    names.insert(name);
  }
  // The set drops duplicates, so equal sizes mean no two rows share an output name.
  EXPECT_EQ(names.size(), app::ClassTable.size());
}

TEST(ClassTable, TextsAreCompiledAsGbk) {
  // "鬼剑士(男)" in GBK: 鬼 B9 ED, 剑 BD A3, 士 CA BF.
  const unsigned char expected[] = {0xB9, 0xED, 0xBD, 0xA3, 0xCA, 0xBF, '(', 0xC4, 0xD0, ')', 0};
  // sizeof expected includes the final zero, so the item must end right there and not merely begin
  // with these bytes.
  EXPECT_EQ(std::memcmp(app::ClassTable[0].item, expected, sizeof expected), 0);
}

}  // namespace

namespace {

// A 32-byte IMG header of the given form and frame count.
app::ByteBuffer Header(app::ImgForm form, std::uint32_t frames) {
  app::ByteBuffer head(32, 0);
  // The version 1 magic is 16 bytes and the version 2 magic 15, so the bytes after either one stay
  // zero up to the form byte.
  const std::string_view magic = form == app::ImgForm::Version1 ? "Neople Image Fil" : "Neople Img File";
  std::memcpy(head.data(), magic.data(), magic.size());
  head[24] = form == app::ImgForm::Version1 ? 1 : 2;
  // The frame count is stored little-endian in bytes 28 to 31: 210 gives D2 00 00 00.
  for (int i = 0; i < 4; ++i) head[28 + static_cast<std::size_t>(i)] = static_cast<unsigned char>(frames >> (8 * i));
  return head;
}

TEST(ClassDetection, AHeaderNamesTheOneClassWhosePlaceholderHasItsFormAndFrameCount) {
  using enum app::ImgForm;
  const struct {
    app::ImgForm form;
    std::uint32_t frames;
    std::optional<int> row;
  } cases[] = {
      {Version2, 210, 0}, {Version2, 189, 1}, {Version2, 136, 2},  {Version2, 161, 3},
      {Version2, 203, 4}, {Version2, 143, 5}, {Version2, 181, 6},  {Version2, 155, 7},
      {Version1, 210, 8}, {Version1, 155, 9}, {Version2, 164, 10}, {Version2, 192, 11},
      // A frame count of no class, and a class's count in the other form.
      {Version2, 999, std::nullopt}, {Version1, 189, std::nullopt}, {Version2, 0, std::nullopt},
  };
  for (const auto& c : cases) {
    // Counts 210 and 155 each belong to one version 2 row and one version 1 row (0 and 8, 7 and
    // 9), so the form must take part in the match.
    EXPECT_EQ(app::ClassRowForHead(Header(c.form, c.frames)), c.row)
        << (c.form == Version1 ? "version 1, " : "version 2, ") << c.frames << " frames";
  }
}

TEST(ClassDetection, AHeadThatHoldsNoWholeHeaderNamesNoClass) {
  app::ByteBuffer head = Header(app::ImgForm::Version2, 210);
  // At 31 bytes the last byte of the frame count is missing, and the head is refused rather than
  // read with a short count.
  head.resize(31);
  EXPECT_EQ(app::ClassRowForHead(head), std::nullopt) << "cut short";
  EXPECT_EQ(app::ClassRowForHead({}), std::nullopt) << "empty";
  head = Header(app::ImgForm::Version2, 210);
  head[0] = 'n';
  EXPECT_EQ(app::ClassRowForHead(head), std::nullopt) << "not an IMG";
}

}  // namespace
