#pragma once
// Files as patch generation and the batch command need them. Paths are
// Unicode on Windows (the wide file calls, whatever the system's language
// setting) and native bytes elsewhere. Sizes and offsets are 64-bit
// everywhere, so the 32-bit program handles files past 4 GiB. Nothing here
// throws unless it says so; failures come back as results.
#include <cstdint>
#include <filesystem>
#include <limits>
#include <span>
#include <string>
#include <string_view>

#include "converter/format/byte_buffer.h"
#include "converter/format/byte_source.h"

namespace app {

// A file's path: UTF-16 on Windows, bytes elsewhere. A narrow string is no
// path on Windows (it would be read in no known code page): texts of the
// program become names through FileNameFromText.
using FilePath = std::filesystem::path;

// True when the path names any file-system entry (a folder too).
bool FileExists(const FilePath& path);

// True when the path names an existing folder.
bool IsFolder(const FilePath& path);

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
  static SourceFile Open(const FilePath& path, OpenStatus* status = nullptr);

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
ReadResult ReadWholeFile(const FilePath& path, std::uint64_t limit = std::numeric_limits<std::uint32_t>::max());

// Up to `count` bytes from the start of the file; empty when it cannot be read.
ByteBuffer ReadFileHead(const FilePath& path, std::size_t count);

// Writes the pieces, in order, as the new contents of `path` (see
// FileReplacement). True only when the whole file is in place.
bool WriteFileReplacing(const FilePath& path, std::span<const ByteView> pieces);
inline bool WriteFileReplacing(const FilePath& path, ByteView bytes) {
  return WriteFileReplacing(path, std::span<const ByteView>(&bytes, 1));
}

// The current user's desktop folder; empty when it cannot be determined
// (always so outside Windows).
FilePath DesktopFolder();

// A file name from the program's own texts (GBK): its Unicode characters on
// Windows, on every language setting; the bytes as they are elsewhere.
FilePath FileNameFromText(std::string_view gbk);

// `folder` and `name` with one separator between them.
FilePath JoinPath(const FilePath& folder, const FilePath& name);

// The folder separator of this platform's paths.
#ifdef _WIN32
inline constexpr char PathSeparator = '\\';
#else
inline constexpr char PathSeparator = '/';
#endif

}  // namespace app
