// File replacement on Windows: the temporary file is made in the target's
// folder (so the final move stays on one volume) and held open without
// sharing while its writer lives, which is how a later run tells a killed
// run's leftover (deletable) from a file another run is still writing.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "encoding/gbk_text.h"
#include "converter/file_replacement.h"

namespace app {
namespace {

constexpr DWORD kSlice = 16u << 20;  // WriteFile counts in DWORDs

struct HandleCloser {
  void operator()(void* handle) const noexcept { CloseHandle(handle); }
};
using UniqueHandle = std::unique_ptr<void, HandleCloser>;

// "\\?\C:\x" and "\\?\UNC\host\x" as plain paths, which every file call takes.
std::wstring WithoutLongPrefix(std::wstring path) {
  if (path.rfind(L"\\\\?\\UNC\\", 0) == 0) return L"\\\\" + path.substr(8);
  if (path.rfind(L"\\\\?\\", 0) == 0) return path.substr(4);
  return path;
}

// The final path of an open file; empty where the system cannot name it.
std::wstring FinalPathOf(HANDLE file) {
  std::wstring final(MAX_PATH, L'\0');
  for (int attempt = 0; attempt < 2; ++attempt) {
    const DWORD length =
        GetFinalPathNameByHandleW(file, final.data(), static_cast<DWORD>(final.size()), FILE_NAME_NORMALIZED);
    if (length == 0) return {};
    // Too small: the length asked for counts the terminator.
    if (length >= final.size()) {
      final.resize(length);
      continue;
    }
    final.resize(length);
    return final;
  }
  return {};
}

// The file a target finally names, through a symbolic link. False when that
// exists and is no regular file on a disk (a folder, a device, a pipe).
bool ResolveTarget(const FilePath& target, FilePath* resolved) {
  *resolved = target;
  // Attribute access alone touches no sharing and no contents.
  UniqueHandle file(CreateFileW(target.c_str(), FILE_READ_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (file.get() == INVALID_HANDLE_VALUE) {
    file.release();
    const DWORD error = GetLastError();
    // Missing: a new file. Anything else is left to the final move to judge.
    return error != ERROR_INVALID_NAME;
  }
  BY_HANDLE_FILE_INFORMATION info;
  if (GetFileType(file.get()) != FILE_TYPE_DISK || !GetFileInformationByHandle(file.get(), &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
    return false;
  // The final path of what was opened: through a symbolic link (Wine's
  // host links too, which show no reparse point) to the file itself. Where
  // the system cannot name it, the path as given still reaches the file.
  const std::wstring final = FinalPathOf(file.get());
  if (!final.empty()) *resolved = WithoutLongPrefix(final);
  return true;
}

// The name as the temporary names' hash reads it: UTF-8.
std::string NameText(const FilePath& name) {
  // Not path::u8string(): a name found in the folder may hold a lone
  // surrogate, which that throws on.
  return encoding::WideToUtf8(name.native());
}

// Removes what killed runs for `name` left in the folder: a live writer's
// file cannot be deleted while it holds it.
void RemoveAbandoned(const FilePath& folder, const FilePath& name) {
  const std::string nameText = NameText(name);
  WIN32_FIND_DATAW found;
  const FilePath pattern = folder / FilePath(TemporaryPrefix(nameText) + "*");
  HANDLE search = FindFirstFileW(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && IsTemporaryOf(NameText(found.cFileName), nameText))
      DeleteFileW((folder / found.cFileName).c_str());
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

std::uint32_t Unique() {
  static std::atomic<std::uint32_t> serial{0};
  LARGE_INTEGER now{};
  QueryPerformanceCounter(&now);
  std::uint32_t mixed = static_cast<std::uint32_t>(GetCurrentProcessId()) * 2654435761u;
  mixed ^= serial++ * 40503u;
  mixed ^= static_cast<std::uint32_t>(now.QuadPart);
  return mixed;
}

// Renames the open file over `target`. Done through the handle, the file
// is never closed under its temporary name: closed there, even for a moment,
// a run starting for the same target would take it for a killed run's
// leftover and delete it.
bool RenameOpenFile(HANDLE file, const FilePath& target) {
  const std::wstring& name = target.native();
  if (name.empty()) return false;
  const std::size_t nameBytes = name.size() * sizeof(WCHAR);
  std::vector<unsigned char> buffer(offsetof(FILE_RENAME_INFO, FileName) + nameBytes + sizeof(WCHAR), 0);
  auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
  info->ReplaceIfExists = TRUE;
  info->RootDirectory = nullptr;
  info->FileNameLength = static_cast<DWORD>(nameBytes);
  std::copy(name.begin(), name.end(), info->FileName);
  return SetFileInformationByHandle(file, FileRenameInfo, info, static_cast<DWORD>(buffer.size())) != 0;
}

bool WriteAll(HANDLE file, const unsigned char* bytes, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    DWORD put = 0;
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(size - done, kSlice));
    if (!WriteFile(file, bytes + done, want, &put, nullptr) || put == 0) return false;
    done += put;
  }
  return true;
}

}  // namespace

FileReplacement::FileReplacement(FileReplacement&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)),
      final_(std::move(other.final_)),
      temporary_(std::move(other.temporary_)) {}

FileReplacement& FileReplacement::operator=(FileReplacement&& other) noexcept {
  if (this != &other) {
    Abandon();
    handle_ = std::exchange(other.handle_, nullptr);
    final_ = std::move(other.final_);
    temporary_ = std::move(other.temporary_);
  }
  return *this;
}

bool FileReplacement::started() const noexcept { return handle_ != nullptr; }

FileReplacement FileReplacement::Begin(const FilePath& target) {
  FileReplacement replacement;
  FilePath resolved;
  if (target.empty() || !ResolveTarget(target, &resolved)) return replacement;
  const FilePath folder = resolved.parent_path();
  const FilePath name = resolved.filename();
  if (name.empty()) return replacement;

  RemoveAbandoned(folder, name);
  for (int attempt = 0; attempt < 100; ++attempt) {
    const FilePath temporary = JoinPath(folder, FilePath(TemporaryName(NameText(name), Unique())));
    // DELETE: the finished file is renamed through this handle.
    HANDLE handle =
        CreateFileW(temporary.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      const DWORD error = GetLastError();
      if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) continue;
      return replacement;
    }
    replacement.handle_ = handle;
    replacement.final_ = resolved;
    replacement.temporary_ = temporary;
    return replacement;
  }
  return replacement;
}

bool FileReplacement::Write(ByteView bytes) { return handle_ && WriteAll(handle_, bytes.data(), bytes.size()); }

CopyStatus FileReplacement::CopyFrom(const SourceFile& source, std::uint64_t offset, std::uint64_t count) {
  return handle_ ? CopyThroughBuffer(source, offset, count, *this) : CopyStatus::WriteFailed;
}

bool FileReplacement::Commit() {
  if (!handle_) return false;
  bool ok = RenameOpenFile(handle_, final_);
  if (ok) {
    temporary_.clear();
    CloseHandle(std::exchange(handle_, nullptr));
  } else {
    // Where the file system cannot rename an open file, the move by name
    // still works (with the short gap between close and move).
    ok = CloseHandle(std::exchange(handle_, nullptr)) != 0;
    ok = ok && MoveFileExW(temporary_.c_str(), final_.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
    if (ok) temporary_.clear();
  }
  Abandon();
  return ok;
}

void FileReplacement::Abandon() noexcept {
  if (handle_) CloseHandle(std::exchange(handle_, nullptr));
  if (!temporary_.empty()) DeleteFileW(temporary_.c_str());
  temporary_.clear();
}

}  // namespace app
