/*
 * Checks a template and placeholder brought by the user against each other before a patch is
 * spliced from them. The header and count are bounded first. Then the index is walked: each record
 * must start where the previous one ended, and the entries must fill the file exactly. Only then
 * is the placeholder searched for; it must occur once, at the last entry's offset and with its
 * recorded size. The first failure is returned at once as its message.
 */
#include "converter/format/template_pair.h"

#include <algorithm>
#include <cstdint>
#include <functional>

#include "converter/format/img_header.h"
#include "converter/format/npk_format.h"

namespace app {
namespace {

std::string Number(std::uint64_t value) { return std::to_string(value); }

// Occurrences anywhere, overlapping ones too: "exactly once" means no
// second match at any position. Stops counting at two.
int Occurrences(ByteView haystack, ByteView needle, std::size_t* first) {
  const std::boyer_moore_horspool_searcher searcher(needle.begin(), needle.end());
  int found = 0;
  for (auto from = haystack.begin(); found < 2;) {
    const auto match = std::search(from, haystack.end(), searcher);
    if (match == haystack.end()) break;
    // `first` is written only for the first match and stays untouched when nothing is found.
    if (found++ == 0) *first = static_cast<std::size_t>(match - haystack.begin());
    // Resuming one byte after the match, not after its end, is what finds overlapping repeats.
    from = match + 1;
  }
  return found;
}

}  // namespace

std::string CheckTemplatePair(ByteView npkTemplate, ByteView placeholder) {
  const std::uint64_t size = npkTemplate.size();
  if (size < NpkIndexOffset || !HasNpkMagic(npkTemplate))
    return "the template is not an NPK archive (it must start with \"NeoplePack_Bill\")";
  const std::uint32_t count = LoadU32(npkTemplate, NpkCountOffset);
  const std::uint64_t dataStart = NpkIndexOffset + std::uint64_t{NpkRecordSize} * count + NpkDigestSize;
  // This is checked before the fit, so an empty index never reaches the loop, which needs a last
  // entry.
  if (count == 0) return "the template has no entries";
  if (dataStart > size)
    return "the template's index of " + Number(count) + " entries does not fit in its " + Number(size) + " bytes";

  std::uint64_t expected = dataStart;
  std::uint32_t lastOffset = 0, lastSize = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    // The check dataStart <= size above keeps each record's first eight bytes inside the template.
    const std::size_t record = NpkIndexOffset + std::size_t{i} * NpkRecordSize;
    lastOffset = LoadU32(npkTemplate, record);
    lastSize = LoadU32(npkTemplate, record + 4);
    if (lastOffset != expected)
      return "the template's entry " + Number(i) + " starts at " + Number(lastOffset) + ", not at " + Number(expected) +
             (i == 0 ? " right after the digest" : " where entry " + Number(i - 1) + " ends");
    expected = std::uint64_t{lastOffset} + lastSize;
    if (expected > size)
      return "the template's entry " + Number(i) + " runs past the end of the file (" + Number(expected) + " of " +
             Number(size) + " bytes)";
  }
  // For built-in row 0, 1636 + 5 × 8012 + 8212 = 49908, which is the template's size.
  if (expected != size)
    return "the template's entries end at " + Number(expected) + ", not at the end of the file (" + Number(size) +
           " bytes)";

  if (placeholder.empty()) return "the placeholder is empty";
  std::size_t at = 0;
  const int found = Occurrences(npkTemplate, placeholder, &at);
  if (found == 0) return "the placeholder does not occur in the template";
  if (found > 1) return "the placeholder occurs more than once in the template";
  if (at != lastOffset)
    return "the placeholder is not the template's last entry (it is at " + Number(at) +
           ", the last entry starts at " + Number(lastOffset) + ")";
  if (lastSize != placeholder.size())
    return "the template's last entry records " + Number(lastSize) + " bytes, the placeholder has " +
           Number(placeholder.size());
  return "";
}

}  // namespace app
