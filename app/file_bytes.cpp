/*
 * Moving a FileBytes hands its mapping to the target and leaves the source empty, so a mapping is
 * unmapped by one object alone.
 */
#include "app/file_io.h"

namespace app {

FileBytes::FileBytes(FileBytes&& other) noexcept
    : owned_(std::move(other.owned_)),
      mapped_(std::exchange(other.mapped_, nullptr)),
      mappedSize_(std::exchange(other.mappedSize_, 0)) {}

FileBytes& FileBytes::operator=(FileBytes&& other) noexcept {
  if (this != &other) {
    // Releases any mapping held before taking over the other's. The self-check keeps the object
    // from unmapping its own view.
    Unmap();
    owned_ = std::move(other.owned_);
    mapped_ = std::exchange(other.mapped_, nullptr);
    mappedSize_ = std::exchange(other.mappedSize_, 0);
  }
  return *this;
}

FileBytes FileBytes::AdoptMapping(const unsigned char* data, std::size_t size) noexcept {
  // The owned buffer stays empty; view() prefers the mapping whenever mapped_ is non-null.
  FileBytes bytes;
  bytes.mapped_ = data;
  bytes.mappedSize_ = size;
  return bytes;
}

}  // namespace app
