// POSIX file services for the native build: the batch command on Linux and
// the platform-free tests.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <utility>

#include "app/file_io.h"

namespace app {
namespace {

class Descriptor {
 public:
  explicit Descriptor(int fd) noexcept : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  Descriptor& operator=(Descriptor&&) = delete;
  int get() const noexcept { return fd_; }
  explicit operator bool() const noexcept { return fd_ >= 0; }
  // Closes now and tells whether the close succeeded (it can report a
  // delayed write error).
  bool Close() noexcept {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

// Regular files only: a FIFO or a device would block or never end.
Descriptor OpenForReading(const std::string& path, off_t* size) {
  if (path.empty()) return Descriptor(-1);
  Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  struct stat info;
  if (!fd || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) return Descriptor(-1);
  *size = info.st_size;
  return fd;
}

// Reads up to `size` bytes, fewer when the file is shorter; the count read, or -1.
long long ReadInto(int fd, unsigned char* out, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t got = ::read(fd, out + done, size - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return -1;
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  return static_cast<long long>(done);
}

bool WriteAll(int fd, ByteView bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    done += static_cast<std::size_t>(put);
  }
  return true;
}

}  // namespace

bool FileExists(const std::string& path) {
  struct stat info;
  return !path.empty() && ::lstat(path.c_str(), &info) == 0;
}

bool IsFolder(const std::string& path) {
  struct stat info;
  return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

void FileBytes::Unmap() noexcept {
  if (mapped_) ::munmap(const_cast<unsigned char*>(mapped_), mappedSize_);
  mapped_ = nullptr;
  mappedSize_ = 0;
}

ReadResult ReadWholeFile(const std::string& path, std::uint64_t limit) {
  ReadResult result;
  off_t size = 0;
  Descriptor fd = OpenForReading(path, &size);
  if (!fd) return result;
  const auto bytes = static_cast<std::uint64_t>(size);
  if (bytes > limit || bytes > SIZE_MAX) {
    result.status = ReadStatus::TooLarge;
    return result;
  }
  if (bytes == 0) {  // nothing to map
    result.status = ReadStatus::Ok;
    return result;
  }
  int flags = MAP_PRIVATE;
#ifdef MAP_POPULATE
  flags |= MAP_POPULATE;  // one pass through the page cache instead of a fault per page later
#endif
  void* view = ::mmap(nullptr, static_cast<std::size_t>(bytes), PROT_READ, flags, fd.get(), 0);
  if (view == MAP_FAILED) {
    if (errno == ENOMEM) result.status = ReadStatus::TooLarge;
    return result;
  }
  result.bytes = FileBytes::AdoptMapping(static_cast<const unsigned char*>(view), static_cast<std::size_t>(bytes));
  result.status = ReadStatus::Ok;
  return result;
}

ByteBuffer ReadFileHead(const std::string& path, std::size_t count) {
  ByteBuffer head;
  off_t size = 0;
  Descriptor fd = OpenForReading(path, &size);
  if (!fd) return head;
  head.resize(count);
  const long long got = ReadInto(fd.get(), head.data(), count);
  head.resize(got < 0 ? 0 : static_cast<std::size_t>(got));
  return head;
}

bool WriteFileReplacing(const std::string& path, std::span<const ByteView> pieces) {
  if (path.empty()) return false;
  static std::atomic<unsigned> serial{0};
  std::string temporary;
  int raw = -1;
  // Beside the target, so the final rename stays on one file system.
  for (int attempt = 0; attempt < 100 && raw < 0; ++attempt) {
    temporary = path + "." + std::to_string(::getpid()) + "-" + std::to_string(serial++) + ".tmp";
    raw = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (raw < 0 && errno != EEXIST) return false;
  }
  if (raw < 0) return false;

  Descriptor fd(raw);
  bool ok = true;
  for (const ByteView piece : pieces) ok = ok && WriteAll(fd.get(), piece);
  ok = fd.Close() && ok;
  ok = ok && ::rename(temporary.c_str(), path.c_str()) == 0;
  if (!ok) ::unlink(temporary.c_str());
  return ok;
}

std::string JoinPath(const std::string& folder, const std::string& name) {
  if (folder.empty() || folder.back() == '/') return folder + name;
  return folder + '/' + name;
}

std::string DesktopFolder() { return {}; }

}  // namespace app
