#pragma once
// SHA-256 (FIPS 180-4), enough for the NPK header digest.
#include <array>
#include <cstddef>
#include <cstdint>

#include "converter/format/byte_buffer.h"

namespace app {

using Sha256Digest = std::array<unsigned char, 32>;

class Sha256 {
 public:
  Sha256();
  void Update(ByteView bytes);
  Sha256Digest Finish();  // the object is spent afterwards

 private:
  void Compress(const unsigned char* block);

  std::array<std::uint32_t, 8> state_;
  std::array<unsigned char, 64> block_{};
  std::size_t blockUsed_ = 0;
  std::uint64_t totalBytes_ = 0;
};

Sha256Digest Sha256Of(ByteView bytes);

}  // namespace app
