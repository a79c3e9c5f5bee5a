// Windows file services: ANSI paths, Win32 file API.
#include <windows.h>
#include <shlobj.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>

#include "app/file_io.h"

namespace app {
namespace {

struct FileCloser {
  void operator()(void* handle) const noexcept { CloseHandle(handle); }
};
// Null, never INVALID_HANDLE_VALUE, when the file did not open.
using FileHandle = std::unique_ptr<void, FileCloser>;

// Big transfers go in slices: ReadFile and WriteFile count in DWORDs.
constexpr DWORD kSlice = 16u << 20;

FileHandle OpenForReading(const std::string& path) {
  if (path.empty()) return nullptr;
  // Others may keep the file open for anything while we read it.
  HANDLE handle = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return nullptr;
  FileHandle file(handle);
  // Device names such as CON or a pipe would block or never end.
  if (GetFileType(handle) != FILE_TYPE_DISK) return nullptr;
  return file;
}

// Reads up to `size` bytes, fewer when the file is shorter; the count read, or -1.
long long ReadInto(HANDLE file, unsigned char* out, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    DWORD got = 0;
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(size - done, kSlice));
    if (!ReadFile(file, out + done, want, &got, nullptr)) return -1;
    if (got == 0) break;
    done += got;
  }
  return static_cast<long long>(done);
}

bool WriteAll(HANDLE file, ByteView bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    DWORD put = 0;
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, kSlice));
    if (!WriteFile(file, bytes.data() + done, want, &put, nullptr) || put == 0) return false;
    done += put;
  }
  return true;
}

bool EndsInBackslash(const std::string& text) {
  // Walk whole characters: a GBK trail byte may equal '\'.
  bool last = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    last = text[i] == '\\';
    if (IsDBCSLeadByte(static_cast<BYTE>(text[i])) && i + 1 < text.size()) ++i;
  }
  return last;
}

}  // namespace

bool FileExists(const std::string& path) {
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA(path.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return false;
  FindClose(search);
  return true;
}

bool IsFolder(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

void FileBytes::Unmap() noexcept {
  if (mapped_) UnmapViewOfFile(mapped_);
  mapped_ = nullptr;
  mappedSize_ = 0;
}

ReadResult ReadWholeFile(const std::string& path, std::uint64_t limit) {
  ReadResult result;
  FileHandle file = OpenForReading(path);
  LARGE_INTEGER size;
  if (!file || !GetFileSizeEx(file.get(), &size)) return result;
  const auto bytes = static_cast<std::uint64_t>(size.QuadPart);
  if (bytes > limit || bytes > SIZE_MAX) {
    result.status = ReadStatus::TooLarge;
    return result;
  }
  if (bytes == 0) {  // nothing to map
    result.status = ReadStatus::Ok;
    return result;
  }
  // While the view exists nobody can cut the file short.
  HANDLE mapping = CreateFileMappingA(file.get(), nullptr, PAGE_READONLY, 0, 0, nullptr);
  if (!mapping) return result;
  const void* view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
  const DWORD error = GetLastError();
  CloseHandle(mapping);  // the view keeps the mapping and the file alive
  if (!view) {
    if (error == ERROR_NOT_ENOUGH_MEMORY) result.status = ReadStatus::TooLarge;
    return result;
  }
  result.bytes = FileBytes::AdoptMapping(static_cast<const unsigned char*>(view), static_cast<std::size_t>(bytes));
  result.status = ReadStatus::Ok;
  return result;
}

ByteBuffer ReadFileHead(const std::string& path, std::size_t count) {
  ByteBuffer head;
  FileHandle file = OpenForReading(path);
  if (!file) return head;
  head.resize(count);
  const long long got = ReadInto(file.get(), head.data(), count);
  head.resize(got < 0 ? 0 : static_cast<std::size_t>(got));
  return head;
}

bool WriteFileReplacing(const std::string& path, std::span<const ByteView> pieces) {
  if (path.empty()) return false;
  static std::atomic<unsigned> serial{0};
  std::string temporary;
  HANDLE handle = INVALID_HANDLE_VALUE;
  // Beside the target, so the final move stays on one volume.
  for (int attempt = 0; attempt < 100 && handle == INVALID_HANDLE_VALUE; ++attempt) {
    temporary = path + "." + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(serial++) + ".tmp";
    handle = CreateFileA(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) return false;
  }
  if (handle == INVALID_HANDLE_VALUE) return false;

  FileHandle file(handle);
  bool ok = true;
  for (const ByteView piece : pieces) ok = ok && WriteAll(handle, piece);
  ok = CloseHandle(file.release()) && ok;
  ok = ok && MoveFileExA(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING);
  if (!ok) DeleteFileA(temporary.c_str());
  return ok;
}

std::string JoinPath(const std::string& folder, const std::string& name) {
  if (folder.empty() || EndsInBackslash(folder) || folder.back() == '/') return folder + name;
  return folder + '\\' + name;
}

std::string DesktopFolder() {
  char folder[MAX_PATH] = {};
  if (!SHGetSpecialFolderPathA(nullptr, folder, CSIDL_DESKTOPDIRECTORY, FALSE) || folder[0] == '\0') return {};
  std::string text = folder;
  if (!EndsInBackslash(text)) text += '\\';
  return text;
}

}  // namespace app
