/*
 * Checks the class table: every output name has the form sprite(….NPK with no name repeated, and
 * the first row's item text is stored as GBK bytes.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "app/class_table.h"

namespace {

TEST(ClassTable, OutputNamesAreDistinctNpkFilesPerClass) {
  std::set<std::string> names;
  for (const auto& row : app::ClassTable) {
    const std::string name = row.outputFileName;
    EXPECT_EQ(name.rfind("sprite(", 0), 0u) << name;
    EXPECT_EQ(name.substr(name.size() - 4), ".NPK") << name;
    names.insert(name);
  }
  EXPECT_EQ(names.size(), app::ClassTable.size());
}

TEST(ClassTable, TextsAreCompiledAsGbk) {
  // "鬼剑士(男)" in GBK: 鬼 B9 ED, 剑 BD A3, 士 CA BF.
  const unsigned char expected[] = {0xB9, 0xED, 0xBD, 0xA3, 0xCA, 0xBF, '(', 0xC4, 0xD0, ')', 0};
  // The comparison includes the terminating zero, so the item must end right there.
  EXPECT_EQ(std::memcmp(app::ClassTable[0].item, expected, sizeof expected), 0);
}

}  // namespace
