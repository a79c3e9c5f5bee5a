#pragma once
// Puts a costume IMG into a patch template in place of its placeholder IMG.
#include <optional>

#include "app/byte_buffer.h"

namespace app {

// Copies `npkTemplate`, emitting `costume` instead of every occurrence of
// `placeholder` from the first one on. Occurrences are looked for in the
// template's own bytes only and never overlap; header, index and digest are
// copied as they are. No buffer when the placeholder does not occur (an empty
// placeholder occurs nowhere). Throws std::bad_alloc when the result does not
// fit in memory.
std::optional<ByteBuffer> SplicePatch(ByteView npkTemplate, ByteView placeholder, ByteView costume);

}  // namespace app
