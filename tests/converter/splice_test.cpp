// SplicePatch: the scan rules on small byte strings, then the real rows.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "converter/class_table.h"
#include "converter/patch_template.h"
#include "converter/splice.h"
#include "converter/format/template_layout.h"
#include "tests/support/scratch_folder.h"

namespace {

using tvtest::Bytes;

// Strings are turned into bytes by Bytes. An empty `expected` means SplicePatch gives no buffer at
// all, not an empty one.
struct Case {
  const char* what;
  std::string npk, placeholder, costume;
  std::optional<std::string> expected;  // none: no buffer
};

// The scan runs left to right, resumes after each match and never rescans inserted bytes. For
// example, "aaaaa" with "aa" matches at offsets 0 and 2, and the last "a" is copied, giving "XXa".
// For "PHH" with costume "P", the result holds a new "PH" that is left alone.
const Case kCases[] = {
    {"placeholder absent", "HEADERdata", "PH", "costume", std::nullopt},
    {"empty placeholder occurs nowhere", "HEADER", "", "costume", std::nullopt},
    {"empty template", "", "PH", "costume", std::nullopt},
    {"placeholder ends the template", "HEADERPH", "PH", "costume", "HEADERcostume"},
    {"placeholder is the whole template", "PH", "PH", "costume", "costume"},
    {"placeholder at the start", "PHtail", "PH", "c", "ctail"},
    {"every occurrence is replaced", "aPHbPHcPH", "PH", "<>", "a<>b<>c<>"},
    {"occurrences do not overlap", "aaaaa", "aa", "X", "XXa"},
    {"inserted bytes are not scanned again", "xPHyPH", "PH", "PHPH", "xPHPHyPHPH"},
    {"costume that makes a new match with the template", "PHH", "PH", "P", "PH"},
    {"a partial match at the end is copied", "PHxP", "PH", "c", "cxP"},
    {"empty costume removes the placeholder", "HEADERPH", "PH", "", "HEADER"},
    {"costume longer than the template", "hPH", "PH", std::string(100, 'z'), std::string("h").append(100, 'z')},
};

TEST(SplicePatch, ScanRules) {
  for (const Case& c : kCases) {
    const std::optional<app::ByteBuffer> result = app::SplicePatch(Bytes(c.npk), Bytes(c.placeholder), Bytes(c.costume));
    // Turned back into text so that a mismatch prints readably and compares against the optional
    // expectation.
    const std::optional<std::string> text =
        result ? std::optional<std::string>(std::string(result->begin(), result->end())) : std::nullopt;
    EXPECT_EQ(text, c.expected) << c.what;
  }
}

// The plan makes the same patch with the costume streamed in, and every
// template piece points into the template itself.
TEST(PlanSplice, GivesTheReferencePatch) {
  // PlanSplice sees only the template and the placeholder. The costume is stitched in here for
  // each costume piece, so the plan must agree with SplicePatch on whether a patch exists at all.
  for (const Case& c : kCases) {
    const app::ByteBuffer npk = Bytes(c.npk), placeholder = Bytes(c.placeholder);
    const std::optional<app::PatchPlan> plan = app::PlanSplice(npk, placeholder);
    ASSERT_EQ(plan.has_value(), c.expected.has_value()) << c.what;
    if (!plan) continue;
    std::string joined;
    for (const app::PatchPiece& piece : *plan) {
      if (piece.costume) {
        joined += c.costume;
        continue;
      }
      joined.append(piece.templateBytes.begin(), piece.templateBytes.end());
      // Template pieces must not be empty and must lie inside the `npk` buffer itself. So the plan
      // refers to the template's bytes, and `npk` has to outlive the plan.
      EXPECT_FALSE(piece.templateBytes.empty()) << c.what;
      EXPECT_TRUE(piece.templateBytes.data() >= npk.data() &&
                  piece.templateBytes.data() + piece.templateBytes.size() <= npk.data() + npk.size())
          << c.what;
    }
    EXPECT_EQ(joined, *c.expected) << c.what;
    // The size predicted from the plan and the costume length must match the joined patch. For
    // example, "aPHbPHcPH" with "<>" gives 9 bytes.
    EXPECT_EQ(app::PatchSize(*plan, c.costume.size()), c.expected->size()) << c.what;
  }
}

// Reads four bytes starting at `at`, least significant first. All four must lie inside the buffer.
std::uint32_t U32(const app::ByteBuffer& bytes, std::size_t at) {
  return std::uint32_t{bytes[at]} | std::uint32_t{bytes[at + 1]} << 8 | std::uint32_t{bytes[at + 2]} << 16 |
         std::uint32_t{bytes[at + 3]} << 24;
}

// For every row the patch is the template up to the placeholder followed by
// the whole costume, the index untouched: the last record keeps the
// placeholder's size even when the costume is longer or contains the
// placeholder itself.
TEST(SplicePatch, BuiltinRowsKeepTheTemplateBeforeThePlaceholder) {
  for (int row = 0; row < app::ClassCount; ++row) {
    const app::TemplateLayout& layout = app::TemplateLayouts[static_cast<std::size_t>(row)];
    const app::PatchTemplate set = app::BuiltinTemplate(row);
    app::ByteBuffer costume = Bytes("Neople Img File");
    costume.push_back(0);
    costume.insert(costume.end(), set.placeholder.begin(), set.placeholder.end());  // contains the placeholder
    // Padding by three placeholder sizes makes the costume longer than the placeholder it
    // replaces.
    costume.resize(costume.size() + 3 * layout.placeholderSize, 0x5A);

    const std::optional<app::ByteBuffer> patch = app::SplicePatch(set.npk, set.placeholder, costume);
    ASSERT_TRUE(patch.has_value()) << "row " << row;
    // The patch equals placeholderOffset bytes of prefix plus the costume. So this size also
    // requires the placeholder to sit at the very end of each row's template.
    ASSERT_EQ(patch->size(), layout.templateSize - layout.placeholderSize + costume.size()) << "row " << row;
    EXPECT_TRUE(std::equal(set.npk.begin(), set.npk.begin() + static_cast<std::ptrdiff_t>(layout.placeholderOffset),
                           patch->begin()))
        << "row " << row;
    EXPECT_TRUE(std::equal(costume.begin(), costume.end(),
                           patch->begin() + static_cast<std::ptrdiff_t>(layout.placeholderOffset)))
        << "row " << row;
    // The last record is found from the layout's entry count. The value four bytes into it must
    // still be the placeholder's size, showing the splice leaves the index as the template had it.
    const std::size_t lastRecord = 20 + 264 * static_cast<std::size_t>(layout.entryCount - 1);
    EXPECT_EQ(U32(*patch, lastRecord + 4), layout.placeholderSize) << "row " << row;
  }
}

}  // namespace
