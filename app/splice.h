#pragma once
// Puts a costume IMG into a patch template in place of its placeholder IMG.
#include <optional>
#include <vector>

#include "app/byte_buffer.h"

namespace app {

// The patch as consecutive pieces of the template and of the costume, to be
// written one after the other; nothing is copied. Occurrences of the
// placeholder are looked for in the template's own bytes only, from the
// first one on, never overlapping; each is replaced by the whole costume.
// Header, index and digest stay as they are. No pieces when the placeholder
// does not occur (an empty placeholder occurs nowhere). The costume's bytes
// are never read here. The views point into the arguments.
std::optional<std::vector<ByteView>> SplicePieces(ByteView npkTemplate, ByteView placeholder, ByteView costume);

// The same patch in one buffer. Throws std::bad_alloc when it does not fit
// in memory.
std::optional<ByteBuffer> SplicePatch(ByteView npkTemplate, ByteView placeholder, ByteView costume);

// Total length of the pieces.
std::size_t PiecesSize(const std::vector<ByteView>& pieces);

}  // namespace app
