// Small files read whole, and file heads: both through one open file.
#include <exception>

#include "converter/file_io.h"

namespace app {

ReadResult ReadWholeFile(const FilePath& path, std::uint64_t limit) {
  ReadResult result;
  const SourceFile file = SourceFile::Open(path);
  if (!file.IsOpen()) return result;
  if (file.size() > limit || file.size() > SIZE_MAX) {
    result.status = ReadStatus::TooLarge;
    return result;
  }
  try {
    result.bytes.resize(static_cast<std::size_t>(file.size()));
  } catch (const std::exception&) {  // no memory for it, or more than a vector holds
    result.status = ReadStatus::TooLarge;
    return result;
  }
  // A file that grew meanwhile is read as it was at opening; one that
  // shrank, or fails, is unreadable.
  if (!ReadExactly(file, 0, result.bytes)) {
    result.bytes.clear();
    return result;
  }
  result.status = ReadStatus::Ok;
  return result;
}

ByteBuffer ReadFileHead(const FilePath& path, std::size_t count) {
  ByteBuffer head;
  const SourceFile file = SourceFile::Open(path);
  if (!file.IsOpen()) return head;
  head.resize(count);
  const std::int64_t got = file.ReadAt(0, head);
  head.resize(got < 0 ? 0 : static_cast<std::size_t>(got));
  return head;
}

FilePath JoinPath(const FilePath& folder, const FilePath& name) { return folder.empty() ? name : folder / name; }

}  // namespace app
