// File replacement on POSIX: the temporary file is made in the target's
// folder (so the final rename stays on one file system) and locked while its
// writer lives, which is how a later run tells a killed run's leftover from
// a file that another run is still writing.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <ctime>
#include <utility>

#include "converter/file_replacement.h"
#include "converter/unique_fd.h"

namespace app {
namespace {

constexpr int kMaxLinks = 40;                      // as the kernel's own limit
constexpr std::size_t kChunk = std::size_t{1} << 20;  // the pipe of a copy

// The link's text, or false.
bool ReadLink(const std::string& path, std::string* text) {
  for (std::size_t size = 256; size <= (std::size_t{1} << 16); size *= 2) {
    text->resize(size);
    const ssize_t got = ::readlink(path.c_str(), text->data(), size);
    if (got < 0) return false;
    if (static_cast<std::size_t>(got) < size) {
      text->resize(static_cast<std::size_t>(got));
      return true;
    }
  }
  return false;
}

// The file a target finally names, through symbolic links. False when that
// exists and is no regular file, or when the links go round.
bool ResolveTarget(const std::string& target, std::string* resolved, bool* exists, mode_t* mode) {
  std::string path = target;
  for (int hop = 0; hop <= kMaxLinks; ++hop) {
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0) {
      if (errno != ENOENT) return false;
      *resolved = path;  // a new file (also where a dangling link points)
      *exists = false;
      return true;
    }
    if (S_ISREG(info.st_mode)) {
      *resolved = path;
      *exists = true;
      *mode = info.st_mode & 0777;
      return true;
    }
    std::string link;
    if (!S_ISLNK(info.st_mode) || !ReadLink(path, &link) || link.empty()) return false;
    const std::size_t slash = path.rfind('/');
    path = link.front() == '/' || slash == std::string::npos ? link : path.substr(0, slash + 1) + link;
  }
  return false;
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Removes what killed runs for `name` left in the folder. A live writer
// holds a lock on its file; a killed one no longer does.
void RemoveAbandoned(int folder, const std::string& name) {
  const int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listing < 0) return;
  DIR* entries = ::fdopendir(listing);
  if (!entries) {
    ::close(listing);
    return;
  }
  while (const dirent* entry = ::readdir(entries)) {
    if (!IsTemporaryOf(entry->d_name, name)) continue;
    UniqueFd fd(::openat(folder, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat held, named;
    if (!fd || ::fstat(fd.get(), &held) != 0 || !S_ISREG(held.st_mode)) continue;
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) continue;  // its writer lives
    if (::fstatat(folder, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(held, named))
      ::unlinkat(folder, entry->d_name, 0);
  }
  ::closedir(entries);
}

std::uint32_t Unique() {
  static std::atomic<std::uint32_t> serial{0};
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  std::uint32_t mixed = static_cast<std::uint32_t>(::getpid()) * 2654435761u;
  mixed ^= serial++ * 40503u;
  mixed ^= static_cast<std::uint32_t>(now.tv_nsec);
  return mixed;
}

bool WriteAll(int fd, const unsigned char* bytes, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t put = ::write(fd, bytes + done, size - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    done += static_cast<std::size_t>(put);
  }
  return true;
}

}  // namespace

FileReplacement::FileReplacement(FileReplacement&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      folder_(std::exchange(other.folder_, -1)),
      final_(std::move(other.final_)),
      temporary_(std::move(other.temporary_)) {}

FileReplacement& FileReplacement::operator=(FileReplacement&& other) noexcept {
  if (this != &other) {
    Abandon();
    fd_ = std::exchange(other.fd_, -1);
    folder_ = std::exchange(other.folder_, -1);
    final_ = std::move(other.final_);
    temporary_ = std::move(other.temporary_);
  }
  return *this;
}

bool FileReplacement::started() const noexcept { return fd_ >= 0; }

FileReplacement FileReplacement::Begin(const FilePath& target) {
  FileReplacement replacement;
  std::string resolved;
  bool exists = false;
  mode_t mode = 0666;
  if (target.empty() || !ResolveTarget(target.native(), &resolved, &exists, &mode)) return replacement;
  const std::string name = NameOf(resolved);
  UniqueFd folder(::open(FolderOf(resolved).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (name.empty() || !folder) return replacement;

  RemoveAbandoned(folder.get(), name);
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string temporary = TemporaryName(name, Unique());
    UniqueFd fd(::openat(folder.get(), temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (!fd && errno == EEXIST) continue;
    if (!fd) return replacement;
    // Between creating and locking, another run may have taken the file
    // for a leftover; then it is gone or going, and we try another name. (A
    // file system without locks protects nothing, but loses nothing either:
    // leftovers there are never taken for dead.)
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) continue;
    struct stat held, named;
    if (::fstat(fd.get(), &held) != 0 ||
        ::fstatat(folder.get(), temporary.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 || !SameFile(held, named))
      continue;
    if (exists) ::fchmod(fd.get(), mode);  // the replaced file's permissions carry over
    replacement.fd_ = fd.release();
    replacement.folder_ = folder.release();
    replacement.final_ = resolved;
    replacement.temporary_ = temporary;
    return replacement;
  }
  return replacement;
}

bool FileReplacement::Write(ByteView bytes) { return fd_ >= 0 && WriteAll(fd_, bytes.data(), bytes.size()); }

CopyStatus FileReplacement::CopyFrom(const SourceFile& source, std::uint64_t offset, std::uint64_t count) {
  if (fd_ < 0) return CopyStatus::WriteFailed;
#ifdef __linux__
  // In the kernel, through a pipe: the source's cached pages go in by
  // reference and are copied once into the output. copy_file_range does the
  // same through a pipe of 64 KiB; batches of 1 MiB make the whole copy
  // about a quarter faster when the costume lands off page alignment, as it
  // always does behind a template.
  int ends[2];
  if (count > 0 && ::pipe2(ends, O_CLOEXEC) == 0) {
    const UniqueFd in(ends[1]), out(ends[0]);
    const int capacity = ::fcntl(in.get(), F_SETPIPE_SZ, static_cast<int>(kChunk));
    const std::size_t batch = capacity > 0 ? static_cast<std::size_t>(capacity) : std::size_t{65536};
    bool first = true;
    while (count > 0) {
      loff_t from = static_cast<loff_t>(offset);
      const ssize_t got = ::splice(source.handle(), &from, in.get(), nullptr,
                                   static_cast<std::size_t>(std::min<std::uint64_t>(count, batch)), 0);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0 && first && (errno == EINVAL || errno == ENOSYS)) break;  // not for this file system
      if (got < 0) return CopyStatus::ReadFailed;
      if (got == 0) return CopyStatus::SourceShort;
      first = false;
      for (ssize_t left = got; left > 0;) {
        const ssize_t put = ::splice(out.get(), nullptr, fd_, nullptr, static_cast<std::size_t>(left), 0);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return CopyStatus::WriteFailed;
        left -= put;
      }
      offset += static_cast<std::uint64_t>(got);
      count -= static_cast<std::uint64_t>(got);
    }
  }
#endif
  return CopyThroughBuffer(source, offset, count, *this);
}

bool FileReplacement::Commit() {
  if (fd_ < 0) return false;
  // A failing close can be a delayed write error. The lock belongs to the
  // open file, not to this descriptor: a duplicate keeps it through the
  // move, so a run starting meanwhile does not take the file for a killed
  // run's leftover and remove it.
  const UniqueFd locked(::fcntl(fd_, F_DUPFD_CLOEXEC, 0));
  bool ok = ::close(std::exchange(fd_, -1)) == 0;
  ok = ok && ::renameat(folder_, temporary_.c_str(), folder_, NameOf(final_.native()).c_str()) == 0;
  if (ok) temporary_.clear();
  Abandon();
  return ok;
}

void FileReplacement::Abandon() noexcept {
  if (fd_ >= 0) ::close(std::exchange(fd_, -1));
  if (folder_ >= 0 && !temporary_.empty()) ::unlinkat(folder_, temporary_.c_str(), 0);
  if (folder_ >= 0) ::close(std::exchange(folder_, -1));
  temporary_.clear();
}

}  // namespace app
