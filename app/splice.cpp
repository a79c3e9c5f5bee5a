#include "app/splice.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <new>
#include <vector>

namespace app {

std::optional<ByteBuffer> SplicePatch(ByteView npkTemplate, ByteView placeholder, ByteView costume) {
  if (placeholder.empty()) return std::nullopt;

  // First pass: where the placeholder occurs, leftmost first, each search
  // resuming after the previous match, so matches never overlap.
  const std::boyer_moore_horspool_searcher searcher(placeholder.begin(), placeholder.end());
  std::vector<std::size_t> matches;
  for (auto from = npkTemplate.begin();;) {
    const auto match = std::search(from, npkTemplate.end(), searcher);
    if (match == npkTemplate.end()) break;
    matches.push_back(static_cast<std::size_t>(match - npkTemplate.begin()));
    from = match + static_cast<std::ptrdiff_t>(placeholder.size());
  }
  if (matches.empty()) return std::nullopt;

  // Second pass: one allocation of the exact size, then plain copies.
  const std::size_t kept = npkTemplate.size() - matches.size() * placeholder.size();
  if (costume.size() > (ByteBuffer().max_size() - kept) / matches.size()) throw std::bad_alloc();
  ByteBuffer result(kept + matches.size() * costume.size());
  unsigned char* out = result.data();
  std::size_t at = 0;
  for (const std::size_t match : matches) {
    std::memcpy(out, npkTemplate.data() + at, match - at);
    out += match - at;
    if (!costume.empty()) std::memcpy(out, costume.data(), costume.size());
    out += costume.size();
    at = match + placeholder.size();
  }
  if (at < npkTemplate.size()) std::memcpy(out, npkTemplate.data() + at, npkTemplate.size() - at);
  return result;
}

}  // namespace app
