// Starts TarnwickVelmora.exe as its own process, waits for its main window,
// closes that window as the title bar's close button would (WM_CLOSE) and
// checks that the process ends by itself with exit code 0.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <string>

namespace {

constexpr char kMainTitle[] = "TarnwickVelmora V1.1";
// Generous: the shipped 32-bit build runs under CPU emulation in the tests,
// beside other suites on a busy machine.
constexpr DWORD kStartTimeoutMs = 180000;
constexpr DWORD kExitTimeoutMs = 60000;

struct WindowSearch {
  DWORD process = 0;
  HWND titled = nullptr;  // the one with the main window's caption
  HWND first = nullptr;   // else the first visible unowned one
};

BOOL CALLBACK CollectTopLevel(HWND window, LPARAM param) {
  auto& search = *reinterpret_cast<WindowSearch*>(param);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner != search.process || !IsWindowVisible(window) || GetWindow(window, GW_OWNER)) return TRUE;
  char title[64] = {};
  GetWindowTextA(window, title, static_cast<int>(sizeof title));
  if (std::string(title) == kMainTitle) {
    search.titled = window;
    return FALSE;
  }
  if (!search.first) search.first = window;
  return TRUE;
}

WindowSearch SearchTopLevel(DWORD process) {
  WindowSearch search;
  search.process = process;
  EnumWindows(CollectTopLevel, reinterpret_cast<LPARAM>(&search));
  return search;
}

// The started program; ended by force if a check leaves it running.
class ProgramProcess {
 public:
  explicit ProgramProcess(const std::string& path) {
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    std::string commandLine = "\"" + path + "\"";
    started_ = CreateProcessA(path.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                              &startup, &info_) != FALSE;
  }
  ~ProgramProcess() {
    if (!started_) return;
    if (WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(info_.hProcess, 1);
    CloseHandle(info_.hThread);
    CloseHandle(info_.hProcess);
  }
  ProgramProcess(const ProgramProcess&) = delete;
  ProgramProcess& operator=(const ProgramProcess&) = delete;

  bool started() const { return started_; }
  DWORD id() const { return info_.dwProcessId; }
  bool HasEnded(DWORD waitMs) const { return WaitForSingleObject(info_.hProcess, waitMs) == WAIT_OBJECT_0; }
  DWORD ExitCode() const {
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(info_.hProcess, &code);
    return code;
  }

 private:
  PROCESS_INFORMATION info_{};
  bool started_ = false;
};

// Polls for the main window: the one with the main caption at once, else a
// visible unowned window of the program that has stayed a while (a window
// shown before the main one does not count). nullptr when the program ends
// first or the time runs out.
HWND AwaitMainWindow(const ProgramProcess& program) {
  constexpr ULONGLONG kSettleMs = 1000;
  const ULONGLONG deadline = GetTickCount64() + kStartTimeoutMs;
  HWND candidate = nullptr;
  ULONGLONG candidateSince = 0;
  while (GetTickCount64() < deadline) {
    const WindowSearch found = SearchTopLevel(program.id());
    if (found.titled) return found.titled;
    if (found.first != candidate) {
      candidate = found.first;
      candidateSince = GetTickCount64();
    } else if (candidate && GetTickCount64() - candidateSince >= kSettleMs) {
      return candidate;
    }
    if (program.HasEnded(50)) return nullptr;
  }
  return nullptr;
}

TEST(Startup, MainWindowAppearsAndClosingEndsTheProgram) {
  const char* path = std::getenv("TV_PROGRAM");
  ASSERT_NE(path, nullptr) << "TV_PROGRAM names the program to start";
  ProgramProcess program(path);
  ASSERT_TRUE(program.started()) << "cannot start " << path << ", error " << GetLastError();

  HWND window = AwaitMainWindow(program);
  ASSERT_NE(window, nullptr) << (program.HasEnded(0) ? "the program ended without a window, exit code "
                                                     : "no main window within the time, still running; code ")
                             << program.ExitCode();
  RECT bounds{};
  ASSERT_TRUE(GetWindowRect(window, &bounds));
  EXPECT_GT(bounds.right - bounds.left, 0);
  EXPECT_GT(bounds.bottom - bounds.top, 0);

  ASSERT_TRUE(PostMessageA(window, WM_CLOSE, 0, 0));
  ASSERT_TRUE(program.HasEnded(kExitTimeoutMs)) << "still running after its main window was closed";
  EXPECT_EQ(program.ExitCode(), 0u);
  EXPECT_FALSE(IsWindow(window));
}

}  // namespace
