#pragma once
// The patch templates built into the program, one row per character class.
#include <span>

namespace data {

using Bytes = std::span<const unsigned char>;

Bytes TemplateNpk(int row);          // the whole NPK archive; empty outside 0..11
Bytes TemplatePlaceholder(int row);  // its last entry, the placeholder IMG; empty outside 0..11

}  // namespace data
