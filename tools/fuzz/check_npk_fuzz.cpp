// libFuzzer target: the reader behind npkpatch --check, and the placeholder
// rule behind --template, on arbitrary bytes. Whatever the bytes claim, no
// read may leave the input, no entry may be reported inside the file unless
// it is, and memory must stay bounded (libFuzzer's -rss_limit_mb and
// -malloc_limit_mb catch the rest).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <algorithm>

#include "converter/format/npk_check.h"
#include "converter/format/template_pair.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const app::ByteView bytes(data, size);
  const app::MemorySource archive(bytes);
  std::uint64_t nextIndex = 0;
  const app::NpkCheck check = app::CheckNpk(archive, [&](const app::NpkEntry& entry) {
    if (entry.index != nextIndex++) std::abort();
    if (entry.inFile && std::uint64_t{entry.offset} + entry.size > size) std::abort();
    if (entry.runsTo > size) std::abort();
  });
  if (check.verdict.empty() || (check.madeByThisTool && !check.consistent)) std::abort();

  // The same bytes as a template, with its last bytes (as many as the last
  // byte says) as the placeholder.
  if (size > 0) {
    const std::size_t placeholder = std::min<std::size_t>(size, std::size_t{data[size - 1]} + 1);
    (void)app::CheckTemplatePair(bytes, bytes.last(placeholder));
  }
  return 0;
}
