#pragma once
// The built-in template set: per class row, an NPK archive whose last entry
// is a placeholder IMG, and that placeholder on its own.
#include "converter/format/byte_buffer.h"

namespace app {

struct PatchTemplate {
  ByteView npk;          // read-only program data
  ByteView placeholder;  // read-only program data
};

// Both views are empty for a row outside 0..11.
PatchTemplate BuiltinTemplate(int row);

}  // namespace app
