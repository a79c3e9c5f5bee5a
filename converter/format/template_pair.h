#pragma once
// The rule that ties a placeholder IMG to its NPK template, for pairs that
// users bring instead of a built-in row.
#include <string>

#include "converter/format/byte_buffer.h"

namespace app {

// Empty when the pair satisfies the rule: an NPK header and an entry count
// whose index fits in the file; entries inside the file, back to back from
// the digest to the end of the file; the placeholder occurring exactly once,
// as the last entry, whose recorded size is the placeholder's length.
// Otherwise the first rule broken, as one line.
std::string CheckTemplatePair(ByteView npkTemplate, ByteView placeholder);

}  // namespace app
