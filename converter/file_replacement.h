#pragma once
// Replacing a file safely: the new contents go to a temporary file beside
// it, which is moved over the old one only once it is complete. A failure,
// or a kill at any moment, leaves the earlier file as it was.
#include <cstdint>
#include <string>

#include "converter/format/byte_buffer.h"
#include "converter/file_io.h"

namespace app {

enum class CopyStatus {
  Ok,
  ReadFailed,   // the source reported an error
  SourceShort,  // the source ended before the bytes asked for
  WriteFailed,
};

class FileReplacement {
 public:
  FileReplacement() = default;
  // Abandons an uncommitted replacement: the temporary file goes.
  ~FileReplacement() { Abandon(); }
  FileReplacement(FileReplacement&& other) noexcept;
  FileReplacement& operator=(FileReplacement&& other) noexcept;
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  // Starts replacing `target`. Through a symbolic link the file it points to
  // is replaced and the link stays. Not started when the target exists but
  // is no regular file (a folder, a device, a pipe) or when no temporary
  // file can be made; nothing is created then. Temporary files that killed
  // runs for the same target left behind are removed first.
  static FileReplacement Begin(const FilePath& target);

  bool started() const noexcept;
  // The file that Commit replaces (the link's target for a link).
  const FilePath& finalPath() const noexcept { return final_; }

  bool Write(ByteView bytes);
  // `count` bytes of `source` from `offset`, copied in bounded chunks, or in
  // the kernel where the platform can. Throws std::bad_alloc when there is
  // no memory for one chunk.
  CopyStatus CopyFrom(const SourceFile& source, std::uint64_t offset, std::uint64_t count);
  // Moves the complete file into place. True only when it is there; the
  // replacement is over either way.
  bool Commit();

 private:
  void Abandon() noexcept;

#ifdef _WIN32
  void* handle_ = nullptr;
#else
  int fd_ = -1;
  int folder_ = -1;  // the folder of the temporary file and the target
#endif
  FilePath final_;
  FilePath temporary_;  // a path on Windows, a name in folder_ elsewhere
};

// The portable copy, through a buffer of 1 MiB: `count` bytes of `source`
// from `offset` appended to `output`. Throws std::bad_alloc without memory
// for the buffer.
CopyStatus CopyThroughBuffer(const SourceFile& source, std::uint64_t offset, std::uint64_t count,
                             FileReplacement& output);

// Names of temporary files: short, so a target name near the file system's
// limit still works; tied to the target's name, so the next run for the
// same target recognises what a killed run left.
std::string TemporaryPrefix(const std::string& targetName);
std::string TemporaryName(const std::string& targetName, std::uint32_t unique);
bool IsTemporaryOf(const std::string& name, const std::string& targetName);

}  // namespace app
