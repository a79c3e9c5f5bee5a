// The ticker's worker thread: the worker of app/ticker_worker.h moving the
// clones' windows, and a stop that never blocks the form's thread against it.
#include <memory>
#include <utility>

#include "app/ticker_worker.h"
#include "app/win/link_ticker.h"

namespace app {

struct TickerThread::Shared {
  std::vector<HWND> labels;  // the clones' windows; the form owns them
  int pauseMs = 0;
  tk::KernelHandle stop;  // manual-reset event: set once, when the worker must end
};

namespace {

// Where a child window stands in its parent's client area.
RECT PlaceOf(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  MapWindowPoints(HWND_DESKTOP, GetParent(window), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

class WindowMotion : public TickerMotion {
 public:
  explicit WindowMotion(const TickerThread::Shared& shared) : shared_(shared) {}

  int LabelCount() const override { return static_cast<int>(shared_.labels.size()); }
  int Top(int label) const override { return PlaceOf(Window(label)).top; }
  int Height(int label) const override {
    const RECT r = PlaceOf(Window(label));
    return r.bottom - r.top;
  }
  bool MoveTo(int label, int top) override {
    const HWND window = Window(label);
    if (Stopping() || !IsWindow(window)) return false;
    // Carried out by the form's thread while this one waits.
    SetWindowPos(window, nullptr, PlaceOf(window).left, top, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
    return true;
  }
  bool Sleep(int milliseconds) override {
    return WaitForSingleObject(shared_.stop.get(), static_cast<DWORD>(milliseconds)) == WAIT_TIMEOUT;
  }
  void ProcessMessages() override {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
  }

 private:
  HWND Window(int label) const { return shared_.labels[static_cast<size_t>(label - 1)]; }
  bool Stopping() const { return WaitForSingleObject(shared_.stop.get(), 0) != WAIT_TIMEOUT; }

  const TickerThread::Shared& shared_;
};

DWORD WINAPI WorkerMain(void* parameter) {
  const std::unique_ptr<std::shared_ptr<TickerThread::Shared>> shared(
      static_cast<std::shared_ptr<TickerThread::Shared>*>(parameter));
  WindowMotion motion(**shared);
  TickerWorker((*shared)->pauseMs, motion);
  return 0;
}

}  // namespace

TickerThread::~TickerThread() { Stop(); }

bool TickerThread::Start(std::vector<HWND> labels, int pauseMs) {
  if (thread_) return false;
  auto shared = std::make_shared<Shared>();
  shared->labels = std::move(labels);
  shared->pauseMs = pauseMs;
  shared->stop.reset(CreateEventA(nullptr, TRUE, FALSE, nullptr));
  if (!shared->stop) return false;
  auto* share = new std::shared_ptr<Shared>(shared);
  const HANDLE thread = CreateThread(nullptr, 0, &WorkerMain, share, 0, nullptr);
  if (thread == nullptr) {
    delete share;
    return false;
  }
  thread_.reset(thread);
  shared_ = std::move(shared);
  return true;
}

bool TickerThread::Stop(DWORD boundMs) {
  if (!thread_) return true;
  SetEvent(shared_->stop.get());
  HANDLE thread = thread_.get();
  const ULONGLONG end = GetTickCount64() + boundMs;
  bool ended = false;
  for (;;) {
    // Answers the moves the worker has sent (and is blocked in) without
    // taking posted messages, WM_QUIT among them, off the queue.
    MSG message;
    PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    const ULONGLONG now = GetTickCount64();
    const DWORD left = now >= end ? 0 : static_cast<DWORD>(end - now);
    const DWORD wait = MsgWaitForMultipleObjectsEx(1, &thread, left, QS_SENDMESSAGE, MWMO_INPUTAVAILABLE);
    if (wait == WAIT_OBJECT_0) {
      ended = true;
      break;
    }
    if (wait != WAIT_OBJECT_0 + 1) break;  // the bound is reached: the worker ends on its own
  }
  thread_.reset();
  shared_.reset();
  return ended;
}

}  // namespace app
