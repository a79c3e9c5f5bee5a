// POSIX file services for the native build: the batch command on Linux and
// the platform-free tests.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "converter/file_io.h"
#include "converter/unique_fd.h"

namespace app {
namespace {

// Size plus modification time to the nanosecond; Unchanged compares this against the stamp taken
// at Open, so a change to the size or to the write time makes the file count as changed.
FileStamp StampOf(const struct stat& info) {
  return {static_cast<std::uint64_t>(info.st_size), static_cast<std::int64_t>(info.st_mtim.tv_sec),
          static_cast<std::int64_t>(info.st_mtim.tv_nsec)};
}

}  // namespace

bool FileExists(const FilePath& path) {
  struct stat info;
  // lstat examines a symbolic link itself, so a dangling link still counts as existing; an empty
  // path is false without a system call.
  return !path.empty() && ::lstat(path.c_str(), &info) == 0;
}

bool IsFolder(const FilePath& path) {
  struct stat info;
  // stat follows links, so a link to a folder counts as a folder here.
  return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

SourceFile::SourceFile(SourceFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      stamp_(std::exchange(other.stamp_, {})),
      identity_(std::exchange(other.identity_, {})) {}

SourceFile& SourceFile::operator=(SourceFile&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = std::exchange(other.fd_, -1);
    stamp_ = std::exchange(other.stamp_, {});
    identity_ = std::exchange(other.identity_, {});
  }
  return *this;
}

void SourceFile::Close() noexcept {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool SourceFile::IsOpen() const noexcept { return fd_ >= 0; }

SourceFile SourceFile::Open(const FilePath& path, OpenStatus* status) {
  OpenStatus ignored;
  // A null `status` writes into a local instead; starting at Missing makes the empty-path return
  // report Missing.
  OpenStatus& result = status ? *status : ignored;
  SourceFile file;
  result = OpenStatus::Missing;
  if (path.empty()) return file;
  // Non-blocking, so that opening a pipe does not wait for a writer.
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (!fd) {
    // ENOENT or ENOTDIR give Missing, EISDIR gives NotRegular, and any other error, such as
    // EACCES, gives Unreadable.
    result = errno == ENOENT || errno == ENOTDIR ? OpenStatus::Missing
             : errno == EISDIR                   ? OpenStatus::NotRegular
                                                 : OpenStatus::Unreadable;
    return file;
  }
  struct stat info;
  if (::fstat(fd.get(), &info) != 0) {
    result = OpenStatus::Unreadable;
    return file;
  }
  // O_NONBLOCK lets a FIFO or a device open at all, so it is rejected here; UniqueFd closes the
  // descriptor on each early return.
  if (!S_ISREG(info.st_mode)) {
    result = OpenStatus::NotRegular;
    return file;
  }
  file.stamp_ = StampOf(info);
  file.identity_ = {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
  ::posix_fadvise(fd.get(), 0, 0, POSIX_FADV_SEQUENTIAL);
  // The descriptor passes to `file` only after every check, so a returned file is either open and
  // regular or closed.
  file.fd_ = fd.release();
  result = OpenStatus::Ok;
  return file;
}

// pread neither uses nor moves the shared file position; the loop goes on because it may return
// fewer bytes than asked. The result falls short of out.size() only at end of file, and is -1 on
// an error, discarding what was already read.
std::int64_t SourceFile::ReadAt(std::uint64_t offset, std::span<unsigned char> out) const {
  std::size_t done = 0;
  while (done < out.size()) {
    const ssize_t got = ::pread(fd_, out.data() + done, out.size() - done, static_cast<off_t>(offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return -1;
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  return static_cast<std::int64_t>(done);
}

bool SourceFile::Unchanged() const {
  struct stat info;
  return fd_ >= 0 && ::fstat(fd_, &info) == 0 && StampOf(info) == stamp_;
}

// The bytes pass unchanged into the path, with no conversion.
FilePath FileNameFromText(std::string_view gbk) { return FilePath(std::string(gbk)); }

FilePath DesktopFolder() { return {}; }

}  // namespace app
