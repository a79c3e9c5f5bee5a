#pragma once
// For npkpatch's tests: npkpatch as a real process (its output, exit status
// and the files it leaves) and the patches it must write.
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

#include "converter/patch_template.h"
#include "converter/format/template_layout.h"
#include "tests/support/scratch_folder.h"

namespace npkpatch_test {

struct ProcessResult {
  int status = -1;
  std::string out, err;
};

// The folder of this test executable, where npkpatch is built too.
inline std::string OwnFolder() {
#ifdef _WIN32
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string text = path;
  return text.substr(0, text.find_last_of('\\') + 1);
#else
  return std::filesystem::read_symlink("/proc/self/exe").parent_path().string() + "/";
#endif
}

// Console text with Windows line ends read as plain "\n".
inline std::string ReadText(const std::filesystem::path& path) {
  const app::ByteBuffer bytes = tvtest::ReadBytes(path);
  std::string text(bytes.begin(), bytes.end());
  for (std::size_t at; (at = text.find("\r\n")) != std::string::npos;) text.erase(at, 1);
  return text;
}

// npkpatch started with `args` in `folder`; standard output and error go to
// files there, read back and removed by Wait.
class Running {
 public:
  Running(const std::vector<std::string>& args, const tvtest::ScratchFolder& folder) {
    static std::atomic<unsigned> serial{0};
    const std::string tag = std::to_string(serial++);
    outFile_ = folder.File("stdout" + tag + ".txt");
    errFile_ = folder.File("stderr" + tag + ".txt");
    const std::string exe = OwnFolder() + "npkpatch" +
#ifdef _WIN32
                            ".exe";
    std::string utf8 = "\"" + exe + "\"";
    for (const std::string& arg : args) utf8 += " \"" + arg + "\"";
    // The arguments are UTF-8: they reach npkpatch as Unicode, whatever the
    // system's language setting.
    std::wstring command(utf8.size() + 1, L'\0');
    command.resize(static_cast<std::size_t>(MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()),
                                                                command.data(), static_cast<int>(command.size()))));
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE out = CreateFileA(outFile_.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr);
    HANDLE err = CreateFileA(errFile_.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = out;
    startup.hStdError = err;
    PROCESS_INFORMATION process{};
    const std::wstring cwd = folder.path().native();
    if (CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, cwd.c_str(), &startup, &process)) {
      CloseHandle(process.hThread);
      process_ = process.hProcess;
    }
    CloseHandle(out);
    CloseHandle(err);
#else
                            "";
    const std::string cwd = folder.path().string();
    child_ = ::fork();
    if (child_ == 0) {
      if (::chdir(cwd.c_str()) != 0 || !std::freopen(outFile_.c_str(), "w", stdout) ||
          !std::freopen(errFile_.c_str(), "w", stderr))
        ::_exit(127);
      std::vector<char*> argv{const_cast<char*>(exe.c_str())};
      for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
      argv.push_back(nullptr);
      ::execv(exe.c_str(), argv.data());
      ::_exit(127);
    }
#endif
  }
  ~Running() { Wait(); }
  Running(const Running&) = delete;
  Running& operator=(const Running&) = delete;

  // Ends the process at once, as a crash or the task manager would.
  void Kill() {
#ifdef _WIN32
    if (process_) TerminateProcess(process_, 9);
#else
    if (child_ > 0) ::kill(child_, SIGKILL);
#endif
  }

  ProcessResult Wait() {
    ProcessResult run;
#ifdef _WIN32
    if (process_) {
      WaitForSingleObject(process_, INFINITE);
      DWORD code = 0;
      GetExitCodeProcess(process_, &code);
      run.status = static_cast<int>(code);
      CloseHandle(process_);
      process_ = nullptr;
    }
#else
    int status = 0;
    if (child_ > 0 && ::waitpid(child_, &status, 0) == child_ && WIFEXITED(status)) run.status = WEXITSTATUS(status);
    child_ = -1;
#endif
    if (outFile_.empty()) return run;
    run.out = ReadText(outFile_);
    run.err = ReadText(errFile_);
    std::filesystem::remove(outFile_);
    std::filesystem::remove(errFile_);
    outFile_.clear();
    return run;
  }

 private:
#ifdef _WIN32
  HANDLE process_ = nullptr;
#else
  pid_t child_ = -1;
#endif
  std::string outFile_, errFile_;
};

inline ProcessResult Npkpatch(const std::vector<std::string>& args, const tvtest::ScratchFolder& folder) {
  return Running(args, folder).Wait();
}

// Texts as npkpatch writes them to a file or pipe: UTF-8 everywhere.
inline std::string Console(const char8_t* utf8) { return reinterpret_cast<const char*>(utf8); }
#define CONSOLE(text) npkpatch_test::Console(u8##text)

// A path given as npkpatch's text (UTF-8), and back.
inline std::filesystem::path PathOf(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}
inline std::string TextOf(const std::filesystem::path& path) {
  const std::u8string utf8 = path.u8string();
  return std::string(utf8.begin(), utf8.end());
}

inline app::ByteBuffer Costume(std::string_view tag) {
  app::ByteBuffer bytes = tvtest::Bytes(std::string("Neople Img File\0", 16));
  bytes.insert(bytes.end(), tag.begin(), tag.end());
  return bytes;
}

// The template up to its placeholder, then the costume: every row's
// placeholder is its last entry.
inline app::ByteBuffer ExpectedPatch(int row, const app::ByteBuffer& costume) {
  const app::ByteView npk = app::BuiltinTemplate(row).npk;
  const std::size_t offset = app::TemplateLayouts[static_cast<std::size_t>(row)].placeholderOffset;
  app::ByteBuffer patch(npk.begin(), npk.begin() + static_cast<std::ptrdiff_t>(offset));
  patch.insert(patch.end(), costume.begin(), costume.end());
  return patch;
}

inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find('\n', at);
    lines.push_back(text.substr(at, end - at));
    at = end == std::string::npos ? text.size() : end + 1;
  }
  return lines;
}

// `text` with "$" standing for `folder`, and Windows separators on Windows.
inline std::string Substitute(const std::string& text, const std::string& folder) {
  std::string out = text;
  for (std::size_t at; (at = out.find('$')) != std::string::npos;) out.replace(at, 1, folder);
#ifdef _WIN32
  for (char& c : out)
    if (c == '/') c = '\\';
#endif
  return out;
}

inline std::size_t FilesIn(const std::filesystem::path& folder) {
  std::size_t count = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) count += entry.is_regular_file();
  return count;
}

}  // namespace npkpatch_test
