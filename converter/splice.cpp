/*
 * PlanSplice describes a patch as a list of pieces without copying any bytes, and PatchSize adds
 * up those pieces. SplicePatch builds the same patch in one buffer by a plain byte-by-byte scan.
 * Both start at the placeholder's first occurrence and resume just past each match. For example,
 * placeholder "XY" in template "aXYbXYc" gives the plan a, costume, b, costume, c; with a 10-byte
 * costume, PatchSize returns 1+10+1+10+1 = 23.
 */
#include "converter/splice.h"

#include <algorithm>
#include <functional>

namespace app {

std::optional<PatchPlan> PlanSplice(ByteView npkTemplate, ByteView placeholder) {
  // Required: an empty pattern matches at `from` without advancing it, so the loop below would
  // never end.
  if (placeholder.empty()) return std::nullopt;
  // Built once and reused for every search in the loop.
  const std::boyer_moore_horspool_searcher searcher(placeholder.begin(), placeholder.end());
  PatchPlan plan;
  std::size_t copied = 0;  // template bytes up to here are in `plan`
  // Each search resumes right after the previous match, so matches never
  // overlap and the costume is never searched.
  for (auto from = npkTemplate.begin();;) {
    const auto match = std::search(from, npkTemplate.end(), searcher);
    if (match == npkTemplate.end()) break;
    const auto at = static_cast<std::size_t>(match - npkTemplate.begin());
    // Skipped when a match starts the template or follows another directly, so that no piece is
    // empty.
    if (at > copied) plan.push_back({npkTemplate.subspan(copied, at - copied)});
    plan.push_back({{}, true});
    copied = at + placeholder.size();
    from = match + static_cast<std::ptrdiff_t>(placeholder.size());
  }
  if (copied == 0) return std::nullopt;  // a match always moves `copied` past 0
  // Skipped when the template ends with the placeholder.
  if (copied < npkTemplate.size()) plan.push_back({npkTemplate.subspan(copied)});
  return plan;
}

std::uint64_t PatchSize(const PatchPlan& plan, std::uint64_t costumeSize) {
  std::uint64_t size = 0;
  // Each costume piece counts the whole costume once; the sum is 64-bit, so large costumes do not
  // overflow it.
  for (const PatchPiece& piece : plan) size += piece.costume ? costumeSize : piece.templateBytes.size();
  return size;
}

std::optional<ByteBuffer> SplicePatch(ByteView npkTemplate, ByteView placeholder, ByteView costume) {
  const auto matchesAt = [&](std::size_t at) {
    return !placeholder.empty() && npkTemplate.size() - at >= placeholder.size() &&
           std::equal(placeholder.begin(), placeholder.end(), npkTemplate.begin() + static_cast<std::ptrdiff_t>(at));
  };
  std::size_t at = 0;
  while (at < npkTemplate.size() && !matchesAt(at)) ++at;
  if (at == npkTemplate.size()) return std::nullopt;

  ByteBuffer result(npkTemplate.begin(), npkTemplate.begin() + static_cast<std::ptrdiff_t>(at));
  while (at < npkTemplate.size()) {
    // After a match, `at` jumps past the placeholder, so matches never overlap, as in PlanSplice.
    if (matchesAt(at)) {
      result.insert(result.end(), costume.begin(), costume.end());
      at += placeholder.size();
    } else {
      result.push_back(npkTemplate[at]);
      ++at;
    }
  }
  return result;
}

}  // namespace app
