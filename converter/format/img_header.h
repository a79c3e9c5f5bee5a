#pragma once
// What the 32-byte IMG header says: which of the two forms, how many frames.
#include <cstdint>
#include <optional>
#include <string>

#include "converter/format/byte_buffer.h"

namespace app {

enum class ImgForm { None, Version1, Version2 };

// The form by the first 16 bytes, read as text up to the first zero byte:
// "Neople Img File" (version 2) or the first 16 letters of "Neople Image
// File" (version 1). Fewer bytes count as far as they go.
ImgForm ImgFormOf(ByteView head);

struct ImgHeader {
  ImgForm form = ImgForm::None;
  std::uint32_t frameCount = 0;
};

// Form and frame count from a file's first 32 bytes; none when the form is
// neither or the header is cut short.
std::optional<ImgHeader> ReadImgHeader(ByteView head);

// "version 2, 210 frames"
std::string DescribeImgHeader(const ImgHeader& header);

// Little-endian 32-bit integer at `at`; the caller checks the bounds.
inline std::uint32_t LoadU32(ByteView bytes, std::size_t at) {
  return std::uint32_t{bytes[at]} | std::uint32_t{bytes[at + 1]} << 8 | std::uint32_t{bytes[at + 2]} << 16 |
         std::uint32_t{bytes[at + 3]} << 24;
}

}  // namespace app
