#pragma once
// Files as patch generation and the batch command need them. Paths are ANSI
// text on Windows and native bytes elsewhere. Sizes and offsets are 64-bit
// everywhere, so the 32-bit program handles files past 4 GiB. Nothing here
// throws unless it says so; failures come back as results.
#include <cstdint>
#include <limits>
#include <span>
#include <string>

#include "converter/format/byte_buffer.h"
#include "converter/format/byte_source.h"

namespace app {

// True when the path names any file-system entry (a folder too).
bool FileExists(const std::string& path);

// True when the path names an existing folder.
bool IsFolder(const std::string& path);

// Size and last-write time of an open file: equal stamps taken before and
// after reading mean nobody wrote to it meanwhile, as far as the file
// system can tell.
struct FileStamp {
  std::uint64_t size = 0;
  std::int64_t written = 0;  // seconds, or 100 ns units on Windows
  std::int64_t writtenFraction = 0;
  bool operator==(const FileStamp&) const = default;
};

// Which file an open file is, whatever names lead to it.
struct FileIdentity {
  std::uint64_t volume = 0;
  std::uint64_t file = 0;
  bool operator==(const FileIdentity&) const = default;
};

enum class OpenStatus {
  Ok,
  Missing,     // nothing by that name
  NotRegular,  // a folder, a device, a pipe
  Unreadable,  // there, but it cannot be opened for reading
};

// An open regular file to read from by position. Everything taken from a
// costume goes through one of these, so the bytes tested are the bytes
// copied even when the name is given to another file meanwhile.
class SourceFile final : public ByteSource {
 public:
  SourceFile() = default;
  ~SourceFile() override { Close(); }
  SourceFile(SourceFile&& other) noexcept;
  SourceFile& operator=(SourceFile&& other) noexcept;
  SourceFile(const SourceFile&) = delete;
  SourceFile& operator=(const SourceFile&) = delete;

  // Regular files only: a pipe would block, a device would never end.
  static SourceFile Open(const std::string& path, OpenStatus* status = nullptr);

  bool IsOpen() const noexcept;
  // The size at opening.
  std::uint64_t size() const override { return stamp_.size; }
  std::int64_t ReadAt(std::uint64_t offset, std::span<unsigned char> out) const override;
  // True while size and last-write time are still those of the opening.
  bool Unchanged() const;
  const FileStamp& stamp() const noexcept { return stamp_; }
  const FileIdentity& identity() const noexcept { return identity_; }

#ifdef _WIN32
  void* handle() const noexcept { return handle_; }
#else
  int handle() const noexcept { return fd_; }
#endif

 private:
  void Close() noexcept;

#ifdef _WIN32
  void* handle_ = nullptr;
#else
  int fd_ = -1;
#endif
  FileStamp stamp_;
  FileIdentity identity_;
};

enum class ReadStatus {
  Ok,          // bytes hold the whole file (possibly none)
  Unreadable,  // missing, a folder, a device, locked, or an I/O error
  TooLarge,    // larger than `limit` or than free memory
};

struct ReadResult {
  ReadStatus status = ReadStatus::Unreadable;
  ByteBuffer bytes;
};

// A small file whole, into memory: never more than `limit` bytes.
ReadResult ReadWholeFile(const std::string& path, std::uint64_t limit = std::numeric_limits<std::uint32_t>::max());

// Up to `count` bytes from the start of the file; empty when it cannot be read.
ByteBuffer ReadFileHead(const std::string& path, std::size_t count);

// Writes the pieces, in order, as the new contents of `path` (see
// FileReplacement). True only when the whole file is in place.
bool WriteFileReplacing(const std::string& path, std::span<const ByteView> pieces);
inline bool WriteFileReplacing(const std::string& path, ByteView bytes) {
  return WriteFileReplacing(path, std::span<const ByteView>(&bytes, 1));
}

// The current user's desktop folder, ending in a path separator; empty when
// it cannot be determined (always so outside Windows).
std::string DesktopFolder();

// `folder` and `name` with one separator between them.
std::string JoinPath(const std::string& folder, const std::string& name);

// Where the last path separator is (a GBK trail byte is none), or npos.
std::size_t LastSeparator(const std::string& path);

// The folder separator of this platform's paths.
#ifdef _WIN32
inline constexpr char PathSeparator = '\\';
#else
inline constexpr char PathSeparator = '/';
#endif

}  // namespace app
