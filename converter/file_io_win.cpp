// Windows file services: Unicode paths through the wide Win32 file API, on
// every language setting; 64-bit offsets.
#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <algorithm>
#include <utility>

#include "encoding/gbk_text.h"
#include "converter/file_io.h"

namespace app {
namespace {

// ReadFile counts in DWORDs: big reads go in slices.
constexpr DWORD kSlice = 16u << 20;

bool StampOf(HANDLE file, FileStamp* stamp, FileIdentity* identity = nullptr) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(file, &info)) return false;
  if (identity) *identity = {info.dwVolumeSerialNumber, std::uint64_t{info.nFileIndexHigh} << 32 | info.nFileIndexLow};
  stamp->size = std::uint64_t{info.nFileSizeHigh} << 32 | info.nFileSizeLow;
  stamp->written = static_cast<std::int64_t>(std::uint64_t{info.ftLastWriteTime.dwHighDateTime} << 32 |
                                             info.ftLastWriteTime.dwLowDateTime);
  stamp->writtenFraction = 0;
  return true;
}

}  // namespace

bool FileExists(const FilePath& path) {
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(path.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return false;
  FindClose(search);
  return true;
}

bool IsFolder(const FilePath& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

SourceFile::SourceFile(SourceFile&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)),
      stamp_(std::exchange(other.stamp_, {})),
      identity_(std::exchange(other.identity_, {})) {}

SourceFile& SourceFile::operator=(SourceFile&& other) noexcept {
  if (this != &other) {
    Close();
    handle_ = std::exchange(other.handle_, nullptr);
    stamp_ = std::exchange(other.stamp_, {});
    identity_ = std::exchange(other.identity_, {});
  }
  return *this;
}

void SourceFile::Close() noexcept {
  if (handle_) CloseHandle(handle_);
  handle_ = nullptr;
}

bool SourceFile::IsOpen() const noexcept { return handle_ != nullptr; }

SourceFile SourceFile::Open(const FilePath& path, OpenStatus* status) {
  OpenStatus ignored;
  OpenStatus& result = status ? *status : ignored;
  SourceFile file;
  result = OpenStatus::Missing;
  if (path.empty()) return file;
  // Others may keep the file open for anything while we read it; what they
  // change meanwhile shows in the stamp.
  HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    result = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_INVALID_NAME
                 ? OpenStatus::Missing
                 : OpenStatus::Unreadable;
    // A folder cannot be opened without backup semantics.
    if (result == OpenStatus::Unreadable && IsFolder(path)) result = OpenStatus::NotRegular;
    return file;
  }
  file.handle_ = handle;
  // Device names such as CON or a pipe would block or never end.
  if (GetFileType(handle) != FILE_TYPE_DISK) {
    file.Close();
    result = OpenStatus::NotRegular;
    return file;
  }
  if (!StampOf(handle, &file.stamp_, &file.identity_)) {
    file.Close();
    result = OpenStatus::Unreadable;
    return file;
  }
  result = OpenStatus::Ok;
  return file;
}

std::int64_t SourceFile::ReadAt(std::uint64_t offset, std::span<unsigned char> out) const {
  std::size_t done = 0;
  while (done < out.size()) {
    const std::uint64_t at = offset + done;
    OVERLAPPED position{};
    position.Offset = static_cast<DWORD>(at);
    position.OffsetHigh = static_cast<DWORD>(at >> 32);
    DWORD got = 0;
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(out.size() - done, kSlice));
    if (!ReadFile(handle_, out.data() + done, want, &got, &position)) {
      if (GetLastError() == ERROR_HANDLE_EOF) break;
      return -1;
    }
    if (got == 0) break;
    done += got;
  }
  return static_cast<std::int64_t>(done);
}

bool SourceFile::Unchanged() const {
  FileStamp now;
  return handle_ && StampOf(handle_, &now) && now == stamp_;
}

FilePath FileNameFromText(std::string_view gbk) {
  // The program's texts are GBK whatever the system's code page is.
  return FilePath(encoding::GbkToWide(gbk));
}

FilePath DesktopFolder() {
  // The wide form: a user folder in any script, of any length.
  PWSTR folder = nullptr;
  FilePath path;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Desktop, 0, nullptr, &folder)) && folder && *folder) path = folder;
  CoTaskMemFree(folder);
  return path;
}

}  // namespace app
