#pragma once
// Counted byte blocks: file contents, templates, placeholders, patches.
#include <span>
#include <vector>

namespace app {

using ByteBuffer = std::vector<unsigned char>;  // owned
using ByteView = std::span<const unsigned char>;  // not owned

}  // namespace app
