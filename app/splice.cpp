/*
 * Replaces each non-overlapping placeholder match in the template with the costume, first as views
 * into the inputs, then copied into one buffer sized by PiecesSize.
 */
#include "app/splice.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <new>

namespace app {

std::optional<std::vector<ByteView>> SplicePieces(ByteView npkTemplate, ByteView placeholder, ByteView costume) {
  // An empty pattern would match at `from` each time without moving it, so the loop would never
  // end.
  if (placeholder.empty()) return std::nullopt;
  const std::boyer_moore_horspool_searcher searcher(placeholder.begin(), placeholder.end());
  std::vector<ByteView> pieces;
  std::size_t copied = 0;  // template bytes up to here are in `pieces`
  // Each search resumes right after the previous match, so matches never
  // overlap and the costume is never searched.
  for (auto from = npkTemplate.begin();;) {
    const auto match = std::search(from, npkTemplate.end(), searcher);
    if (match == npkTemplate.end()) break;
    const auto at = static_cast<std::size_t>(match - npkTemplate.begin());
    // Skips empty gaps: with the placeholder at offset 0, size 4, only the costume goes in and
    // copied becomes 4.
    if (at > copied) pieces.push_back(npkTemplate.subspan(copied, at - copied));
    // An empty costume just cuts the matches out.
    if (!costume.empty()) pieces.push_back(costume);
    copied = at + placeholder.size();
    from = match + static_cast<std::ptrdiff_t>(placeholder.size());
  }
  if (copied == 0) return std::nullopt;  // a match always moves `copied` past 0
  if (copied < npkTemplate.size()) pieces.push_back(npkTemplate.subspan(copied));
  return pieces;
}

std::size_t PiecesSize(const std::vector<ByteView>& pieces) {
  std::size_t size = 0;
  for (const ByteView piece : pieces) {
    // Tested before adding, so the total cannot wrap past SIZE_MAX.
    if (piece.size() > SIZE_MAX - size) throw std::bad_alloc();
    size += piece.size();
  }
  return size;
}

std::optional<ByteBuffer> SplicePatch(ByteView npkTemplate, ByteView placeholder, ByteView costume) {
  const std::optional<std::vector<ByteView>> pieces = SplicePieces(npkTemplate, placeholder, costume);
  if (!pieces) return std::nullopt;
  // Sized once so the copies below need no growth.
  ByteBuffer result(PiecesSize(*pieces));
  std::size_t at = 0;
  for (const ByteView piece : *pieces) {
    std::memcpy(result.data() + at, piece.data(), piece.size());
    at += piece.size();
  }
  return result;
}

}  // namespace app
