#pragma once
// Whole-file reading and writing as patch generation and the batch command
// need them. Paths are ANSI text on Windows and native bytes elsewhere.
// Nothing here throws; failures come back as results.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <utility>

#include "app/byte_buffer.h"

namespace app {

// True when the path names any file-system entry (a folder too).
bool FileExists(const std::string& path);

// A whole file's bytes, read-only: mapped from the file, or held in memory.
// Patch generation only hands these bytes to the system's write calls and
// never touches them itself, so a file that fails or shrinks underneath a
// mapping turns into a failed write, not a crash.
class FileBytes {
 public:
  FileBytes() = default;
  explicit FileBytes(ByteBuffer bytes) noexcept : owned_(std::move(bytes)) {}
  ~FileBytes() { Unmap(); }
  FileBytes(FileBytes&& other) noexcept;
  FileBytes& operator=(FileBytes&& other) noexcept;
  FileBytes(const FileBytes&) = delete;
  FileBytes& operator=(const FileBytes&) = delete;

  // Takes over a read-only mapping of `size` bytes made by this module.
  static FileBytes AdoptMapping(const unsigned char* data, std::size_t size) noexcept;

  ByteView view() const noexcept { return mapped_ ? ByteView(mapped_, mappedSize_) : ByteView(owned_); }
  std::size_t size() const noexcept { return view().size(); }
  bool empty() const noexcept { return size() == 0; }

 private:
  void Unmap() noexcept;  // per platform

  ByteBuffer owned_;
  const unsigned char* mapped_ = nullptr;  // owned mapping, or null
  std::size_t mappedSize_ = 0;
};

enum class ReadStatus {
  Ok,          // bytes hold the whole file (possibly none)
  Unreadable,  // missing, a folder, a device, locked, or an I/O error
  TooLarge,    // larger than `limit` or than the free address space
};

struct ReadResult {
  ReadStatus status = ReadStatus::Unreadable;
  FileBytes bytes;
};

ReadResult ReadWholeFile(const std::string& path, std::uint64_t limit = std::numeric_limits<std::uint64_t>::max());

// Up to `count` bytes from the start of the file; empty when it cannot be read.
ByteBuffer ReadFileHead(const std::string& path, std::size_t count);

// Writes the pieces, in order, to a new file beside `path` and then moves it
// over `path`, so a failure leaves neither a partial file nor a damaged
// earlier one. True only when the whole file is in place.
bool WriteFileReplacing(const std::string& path, std::span<const ByteView> pieces);
inline bool WriteFileReplacing(const std::string& path, ByteView bytes) {
  return WriteFileReplacing(path, std::span<const ByteView>(&bytes, 1));
}

// The current user's desktop folder, ending in a path separator; empty when
// it cannot be determined (always so outside Windows).
std::string DesktopFolder();

// True when the path names an existing folder.
bool IsFolder(const std::string& path);

// `folder` and `name` with one separator between them.
std::string JoinPath(const std::string& folder, const std::string& name);

// The folder separator of this platform's paths.
#ifdef _WIN32
inline constexpr char PathSeparator = '\\';
#else
inline constexpr char PathSeparator = '/';
#endif

}  // namespace app
