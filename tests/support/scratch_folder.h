#pragma once
// A fresh, empty folder under the system's temporary folder for one test,
// removed with everything in it afterwards. Its path is plain ASCII, so it
// reads the same as ANSI text and as native bytes.
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "converter/format/byte_buffer.h"
#include "converter/file_io.h"

namespace tvtest {

class ScratchFolder {
 public:
  ScratchFolder() {
    static std::atomic<unsigned> serial{0};
    const auto base = std::filesystem::temp_directory_path();
    for (;;) {
      path_ = base / ("tv-test-" + std::to_string(Tick()) + "-" + std::to_string(serial++));
      std::error_code error;
      if (std::filesystem::create_directory(path_, error)) break;
    }
  }
  ~ScratchFolder() {
    std::error_code error;
    std::filesystem::remove_all(path_, error);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // The path of `name` inside the folder, as text for the file services.
  std::string File(const std::string& name) const { return (path_ / name).string(); }

  std::string Write(const std::string& name, const app::ByteBuffer& bytes) const {
    std::ofstream(path_ / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return File(name);
  }

 private:
  static long long Tick() {
    return static_cast<long long>(std::filesystem::file_time_type::clock::now().time_since_epoch().count());
  }
  std::filesystem::path path_;
};

inline app::ByteBuffer ReadBytes(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return app::ByteBuffer(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Through the program's own file services, so a path is read the way the
// program reads it; a path given as text is GBK, as the program's texts.
// A path spelled in GBK, as the program's texts are, as a file path.
inline app::FilePath GbkPath(const std::string& text) { return app::FileNameFromText(text); }

inline app::ByteBuffer Contents(const app::FilePath& path) { return app::ReadWholeFile(path).bytes; }
inline app::ByteBuffer Contents(const std::string& path) { return Contents(app::FileNameFromText(path)); }
inline app::ByteBuffer Contents(const char* path) { return Contents(std::string(path)); }

inline app::ByteBuffer Bytes(std::string_view text) { return app::ByteBuffer(text.begin(), text.end()); }

}  // namespace tvtest
