#pragma once
// Puts a costume IMG into a patch template in place of its placeholder IMG.
#include <cstdint>
#include <optional>
#include <vector>

#include "converter/format/byte_buffer.h"

namespace app {

// One stretch of a patch: a run of the template's own bytes, or the whole
// costume.
struct PatchPiece {
  ByteView templateBytes;  // points into the template; empty for the costume
  bool costume = false;
};
using PatchPlan = std::vector<PatchPiece>;

// The patch as consecutive pieces, to be written one after the other with
// the costume's bytes streamed in where a piece says so. Occurrences of the
// placeholder are looked for in the template's own bytes only, from the
// first one on, never overlapping; each is replaced by the whole costume.
// Header, index and digest stay as they are. No plan when the placeholder
// does not occur (an empty placeholder occurs nowhere).
std::optional<PatchPlan> PlanSplice(ByteView npkTemplate, ByteView placeholder);

// Length of the patch a plan makes with a costume of `costumeSize` bytes.
std::uint64_t PatchSize(const PatchPlan& plan, std::uint64_t costumeSize);

// The same patch in one buffer, scanned byte by byte as simply as it can be
// said: the reference that streamed patches are compared with. Throws when
// the patch does not fit in memory.
std::optional<ByteBuffer> SplicePatch(ByteView npkTemplate, ByteView placeholder, ByteView costume);

}  // namespace app
