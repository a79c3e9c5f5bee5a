#pragma once
// The shape of the twelve shipped templates (row = class index): the figures
// the generator in tools/templates builds to and the tests hold them to.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "converter/format/npk_format.h"

namespace app {

struct EntryRun {
  int count;
  std::uint32_t size;
};

struct TemplateLayout {
  std::size_t templateSize;
  int entryCount;                     // N, the placeholder included
  std::array<EntryRun, 4> before;     // sizes of the entries before the placeholder, in runs
  std::size_t placeholderOffset;
  std::size_t placeholderSize;
  int imgVersion;                     // header form of the placeholder and of every entry
  int frameCount;
  std::size_t indexLength;            // version 2 placeholders only; 0 for version 1
};

inline constexpr std::array<TemplateLayout, 12> TemplateLayouts = {{
    {49908, 6, {{{5, 8012}}}, 41696, 8212, 2, 210, 7560},
    {27890, 12, {{{11, 1574}}}, 20534, 7356, 2, 189, 6804},
    {51237, 5, {{{3, 5200}, {1, 28892}}}, 45864, 5373, 2, 136, 4896},
    {51476, 8, {{{7, 6150}}}, 45214, 6262, 2, 161, 5796},
    {21777, 8, {{{7, 1686}}}, 13966, 7811, 2, 203, 7308},
    {22296, 12, {{{11, 1206}}}, 16486, 5810, 2, 143, 5148},
    {23345, 10, {{{9, 1510}}}, 16282, 7063, 2, 181, 6516},
    {18899, 9, {{{8, 1302}}}, 12844, 6055, 2, 155, 5580},
    {20478, 7, {{{6, 1742}}}, 12352, 8126, 1, 210, 0},
    {20383, 10, {{{9, 1302}}}, 14410, 5973, 1, 155, 0},
    {18182, 8, {{{7, 1374}}}, 11782, 6400, 2, 164, 5904},
    {22569, 9, {{{5, 1598}, {1, 1446}, {1, 1598}, {1, 1446}}}, 14908, 7661, 2, 192, 6912},
}};

// Sizes of all entries in index order, the placeholder last.
inline std::vector<std::uint32_t> EntrySizes(const TemplateLayout& layout) {
  std::vector<std::uint32_t> sizes;
  for (const EntryRun& run : layout.before)
    for (int i = 0; i < run.count; ++i) sizes.push_back(run.size);
  sizes.push_back(static_cast<std::uint32_t>(layout.placeholderSize));
  return sizes;
}

namespace detail {
constexpr bool IsConsistent(const TemplateLayout& t) {
  std::size_t offset = NpkDataOffset(static_cast<std::size_t>(t.entryCount));
  int entries = 1;
  for (const EntryRun& run : t.before) {
    offset += static_cast<std::size_t>(run.count) * run.size;
    entries += run.count;
  }
  const bool indexFits = t.imgVersion == 1 ? t.indexLength == 0 : t.indexLength == 36u * static_cast<unsigned>(t.frameCount);
  return entries == t.entryCount && offset == t.placeholderOffset &&
         t.placeholderOffset + t.placeholderSize == t.templateSize && indexFits;
}
constexpr bool AllConsistent() {
  for (const TemplateLayout& t : TemplateLayouts)
    if (!IsConsistent(t)) return false;
  return true;
}
}  // namespace detail
static_assert(detail::AllConsistent(), "a template row's offsets, sizes and entry count disagree");

}  // namespace app
