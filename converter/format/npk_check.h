#pragma once
// Reading an NPK archive's header, index and digest to tell whether it is
// consistent, without trusting any count or offset in it: every one is held
// against the archive's size before it is used, and memory stays bounded
// whatever the archive claims.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "converter/format/byte_source.h"
#include "converter/format/img_header.h"

namespace app {

struct NpkEntry {
  std::uint32_t index = 0;
  std::uint32_t offset = 0;
  std::uint32_t size = 0;           // as recorded
  bool inFile = false;              // starts after the digest, ends inside the file
  std::optional<ImgHeader> img;     // when the entry starts with an IMG header
  std::uint64_t runsTo = 0;         // where a patch's last entry really ends; 0 otherwise
};

struct NpkCheck {
  bool consistent = false;
  bool madeByThisTool = false;  // a patch: the last entry runs on to the end of the file
  std::string verdict;          // one line: "consistent: ..." or "inconsistent: ..."
};

// Checks the archive, handing each entry of a readable index to `onEntry`
// in index order (none when the index does not fit in the archive).
NpkCheck CheckNpk(const ByteSource& archive, const std::function<void(const NpkEntry&)>& onEntry);

}  // namespace app
