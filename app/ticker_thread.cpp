// The ticker's worker thread: the worker of app/ticker_worker.h moving the
// clones' windows, and a stop that never blocks the form's thread against it.
#include <memory>
#include <utility>

#include "app/ticker_worker.h"
#include "app/link_ticker.h"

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

// Keeps the labels' places itself and moves a label's window only while it
// is in view or comes into view or leaves it: the captions stacked out of
// view wait where they are, and reach their place as they come in. What
// the strip shows is the same; the form's thread is called for two or
// three windows a pass instead of all of them.
class WindowMotion : public TickerMotion {
 public:
  explicit WindowMotion(const TickerThread::Shared& shared) : shared_(shared) {
    for (const HWND label : shared_.labels) {
      const RECT r = PlaceOf(label);
      tops_.push_back(r.top);
      heights_.push_back(r.bottom - r.top);
    }
    RECT view{};
    if (!shared_.labels.empty()) GetClientRect(GetParent(shared_.labels.front()), &view);
    viewHeight_ = view.bottom;
  }

  int LabelCount() const override { return static_cast<int>(shared_.labels.size()); }
  int Top(int label) const override { return tops_[Index(label)]; }
  int Height(int label) const override { return heights_[Index(label)]; }
  bool MoveTo(int label, int top) override {
    const size_t i = Index(label);
    if (InView(tops_[i], heights_[i]) || InView(top, heights_[i])) {
      const HWND window = shared_.labels[i];
      if (Stopping() || !IsWindow(window)) return false;
      // Carried out by the form's thread while this one waits.
      SetWindowPos(window, nullptr, PlaceOf(window).left, top, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
    }
    tops_[i] = top;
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
  static size_t Index(int label) { return static_cast<size_t>(label - 1); }
  bool InView(int top, int height) const { return top < viewHeight_ && top + height > 0; }
  bool Stopping() const { return WaitForSingleObject(shared_.stop.get(), 0) != WAIT_TIMEOUT; }

  const TickerThread::Shared& shared_;
  std::vector<int> tops_;
  std::vector<int> heights_;
  int viewHeight_ = 0;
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
