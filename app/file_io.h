#pragma once
// Whole-file reading and writing as patch generation and the batch command
// need them. Paths are ANSI text on Windows and native bytes elsewhere.
// Nothing here throws; failures come back as results.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>

#include "app/byte_buffer.h"

namespace app {

// True when the path names any file-system entry (a folder too).
bool FileExists(const std::string& path);

enum class ReadStatus {
  Ok,          // bytes hold the whole file (possibly none)
  Unreadable,  // missing, a folder, locked, or an I/O error
  TooLarge,    // larger than `limit` or than free memory
};

struct ReadResult {
  ReadStatus status = ReadStatus::Unreadable;
  ByteBuffer bytes;
};

ReadResult ReadWholeFile(const std::string& path, std::uint64_t limit = std::numeric_limits<std::uint64_t>::max());

// Up to `count` bytes from the start of the file; empty when it cannot be read.
ByteBuffer ReadFileHead(const std::string& path, std::size_t count);

// Writes `bytes` to a new file beside `path` and then moves it over `path`,
// so a failure leaves neither a partial file nor a damaged earlier one.
// True only when the whole file is in place.
bool WriteFileReplacing(const std::string& path, ByteView bytes);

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
