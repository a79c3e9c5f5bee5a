#pragma once
// A device-independent bitmap made from the bytes of a BMP file.
#include <span>

#include "toolkit/core/handles.h"

namespace form {

// Uncompressed 24- or 32-bit BMP files only; null for anything else, or when
// the file is shorter than its headers say.
tk::BitmapHandle BitmapFromBmpFile(std::span<const unsigned char> file);

}  // namespace form
