// Stopping the link strip's worker: a stop while the worker waits in a move
// for this thread, during a rest, and after its label window has gone; and
// the program (ticker_demo) closed while its strip rests and while it moves
// ends, with its worker ended. The bounds are generous hang checks, not
// timings.
#include "app/link_ticker.h"
#include "tests/form/form_fixture.h"

namespace tvtest {
namespace {

constexpr DWORD kHangBound = 20000;

// A top-level window with one 14-pixel child standing in for a caption.
class PlainStrip {
 public:
  explicit PlainStrip(int top) {
    static const bool registered = [] {
      WNDCLASSA windowClass{};
      windowClass.lpfnWndProc = DefWindowProcA;
      windowClass.hInstance = GetModuleHandleA(nullptr);
      windowClass.lpszClassName = "TvPlainStrip";
      return RegisterClassA(&windowClass) != 0;
    }();
    (void)registered;
    top_ = CreateWindowExA(0, "TvPlainStrip", "", WS_POPUP | WS_CLIPCHILDREN, 0, 0, 100, 50, nullptr, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
    caption = CreateWindowExA(0, "TvPlainStrip", "", WS_CHILD | WS_VISIBLE, 0, top, 100, 14, top_, nullptr,
                              GetModuleHandleA(nullptr), nullptr);
  }
  ~PlainStrip() { DestroyWindow(top_); }
  PlainStrip(const PlainStrip&) = delete;
  PlainStrip& operator=(const PlainStrip&) = delete;

  int Top() const {
    RECT r{};
    GetWindowRect(caption, &r);
    MapWindowPoints(HWND_DESKTOP, top_, reinterpret_cast<POINT*>(&r), 2);
    return r.top;
  }

  HWND caption = nullptr;

 private:
  HWND top_ = nullptr;
};

TEST(TickerStop, AStopWhileTheWorkerWaitsInAMoveForThisThreadEndsIt) {
  PlainStrip strip(0);
  app::TickerThread thread;
  ASSERT_TRUE(thread.Start({strip.caption}, 2000));
  // The worker's first move after 100 ms is a call into this thread, which
  // does not take it: the worker waits in it, a sent message waiting in this
  // thread's queue.
  const ULONGLONG end = GetTickCount64() + 5000;
  while ((HIWORD(GetQueueStatus(QS_SENDMESSAGE)) & QS_SENDMESSAGE) == 0 && GetTickCount64() < end) Sleep(10);
  EXPECT_EQ(strip.Top(), 0);
  EXPECT_TRUE(thread.Stop(kHangBound)) << "the worker did not end: it was left running";
  EXPECT_FALSE(thread.Running());
  const int stopped = strip.Top();
  PumpFor(300);
  EXPECT_EQ(strip.Top(), stopped) << "no move after the stop";
}

TEST(TickerStop, AStopDuringARestEndsItWithoutWaitingForTheRest) {
  // One caption about to leave: its first move takes it out, it goes to the
  // bottom (0 for a single caption) and the strip rests for a minute.
  PlainStrip strip(-13);
  app::TickerThread thread;
  ASSERT_TRUE(thread.Start({strip.caption}, 60000));
  ASSERT_TRUE(WaitUntil([&] { return strip.Top() == 0; }));
  PumpFor(200);
  const ULONGLONG start = GetTickCount64();
  EXPECT_TRUE(thread.Stop(kHangBound));
  EXPECT_LT(GetTickCount64() - start, 30000u) << "the rest was waited out";
}

TEST(TickerStop, ALabelWindowThatHasGoneEndsTheWorker) {
  app::TickerThread thread;
  {
    PlainStrip strip(0);
    ASSERT_TRUE(thread.Start({strip.caption}, 2000));
    PumpFor(200);
  }
  // Not stopped: it ends by itself at its next move.
  ASSERT_TRUE(WaitUntil([&] { return WaitForSingleObject(thread.Handle(), 0) == WAIT_OBJECT_0; }, kHangBound));
  EXPECT_TRUE(thread.Stop(0));
}

// ---- The program closed while its strip rests or moves ------------------

struct Program {
  PROCESS_INFORMATION process{};
  HWND form = nullptr;
  HWND viewport = nullptr;
  std::vector<HWND> captions;

  ~Program() {
    if (process.hProcess != nullptr) {
      if (WaitForSingleObject(process.hProcess, 0) != WAIT_OBJECT_0) TerminateProcess(process.hProcess, 99);
      CloseHandle(process.hProcess);
      CloseHandle(process.hThread);
    }
  }
  std::vector<int> Tops() const {
    std::vector<int> tops;
    for (HWND caption : captions) {
      RECT r{};
      GetWindowRect(caption, &r);
      MapWindowPoints(HWND_DESKTOP, viewport, reinterpret_cast<POINT*>(&r), 2);
      tops.push_back(r.top);
    }
    return tops;
  }
};

BOOL CALLBACK FindFormOf(HWND window, LPARAM lParam) {
  auto* program = reinterpret_cast<Program*>(lParam);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process == program->process.dwProcessId && ClassOf(window) == form::FormClassName) {
    program->form = window;
    return FALSE;
  }
  return TRUE;
}

// Starts ticker_demo and finds its strip: the label holding eight others.
bool Launch(Program& program) {
  STARTUPINFOA startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_SHOWNOACTIVATE;
  std::string command = "\"" TV_TICKER_DEMO "\"";
  if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &program.process)) {
    return false;
  }
  return WaitUntil(
      [&] {
        program.form = nullptr;
        EnumWindows(FindFormOf, reinterpret_cast<LPARAM>(&program));
        if (program.form == nullptr) return false;
        for (HWND child = GetWindow(program.form, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
          std::vector<HWND> inside;
          for (HWND c = GetWindow(child, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT)) inside.push_back(c);
          if (inside.size() == 8) {
            program.viewport = child;
            program.captions = inside;
            return true;
          }
        }
        return false;
      },
      kHangBound);
}

// Closes the program's window; true when the program ended with its worker
// ended (exit code 0).
bool CloseAndWait(Program& program) {
  PostMessageA(program.form, WM_CLOSE, 0, 0);
  if (WaitForSingleObject(program.process.hProcess, kHangBound) != WAIT_OBJECT_0) return false;
  DWORD code = 1;
  GetExitCodeProcess(program.process.hProcess, &code);
  return code == 0;
}

TEST(TickerExit, ClosingTheProgramWhileItsStripRestsEndsIt) {
  Program program;
  ASSERT_TRUE(Launch(program));
  // A rest: the same places 300 ms apart, with a caption at the top.
  ASSERT_TRUE(WaitUntil(
      [&] {
        const std::vector<int> before = program.Tops();
        PumpFor(300);
        const std::vector<int> after = program.Tops();
        return before == after && std::count_if(after.begin(), after.end(), [](int t) { return t == 0 || t == 1; }) == 1;
      },
      kHangBound));
  EXPECT_TRUE(CloseAndWait(program));
}

TEST(TickerExit, ClosingTheProgramWhileItsStripMovesEndsIt) {
  Program program;
  ASSERT_TRUE(Launch(program));
  ASSERT_TRUE(WaitUntil(
      [&] {
        const std::vector<int> before = program.Tops();
        PumpFor(60);
        return program.Tops() != before;
      },
      kHangBound));
  EXPECT_TRUE(CloseAndWait(program));
}

}  // namespace
}  // namespace tvtest
