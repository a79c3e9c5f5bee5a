#pragma once
// Bytes read by position from something whose size is known up front: an
// open file, or a block in memory.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>

#include "converter/format/byte_buffer.h"

namespace app {

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual std::uint64_t size() const = 0;
  // `out.size()` bytes from `offset`, fewer only where the source ends (none
  // past it); the count read, or -1 on a read error.
  virtual std::int64_t ReadAt(std::uint64_t offset, std::span<unsigned char> out) const = 0;
};

// A block in memory as a source; the block is not owned.
class MemorySource final : public ByteSource {
 public:
  explicit MemorySource(ByteView bytes) noexcept : bytes_(bytes) {}
  std::uint64_t size() const override { return bytes_.size(); }
  std::int64_t ReadAt(std::uint64_t offset, std::span<unsigned char> out) const override {
    if (offset >= bytes_.size() || out.empty()) return 0;
    const std::size_t count = std::min<std::size_t>(out.size(), bytes_.size() - static_cast<std::size_t>(offset));
    std::memcpy(out.data(), bytes_.data() + offset, count);
    return static_cast<std::int64_t>(count);
  }

 private:
  ByteView bytes_;
};

// Exactly `out.size()` bytes from `offset`, or false.
inline bool ReadExactly(const ByteSource& source, std::uint64_t offset, std::span<unsigned char> out) {
  return source.ReadAt(offset, out) == static_cast<std::int64_t>(out.size());
}

}  // namespace app
