#pragma once
// Shared pieces of the form tests: message pumping while the form's thread
// waits, work on a second thread, pixels read back from the screen, and a
// hook that records what the form's windows receive.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "form/form.h"
#include "toolkit/core/handles.h"
#include "drag_source.h"

namespace tvtest {

// Dispatches this thread's messages for ms milliseconds (at least once).
inline void PumpFor(DWORD ms) {
  const ULONGLONG end = GetTickCount64() + ms;
  do {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) continue;
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  } while (GetTickCount64() < end);
}

// Dispatches messages until done() holds or the time is up; done()'s last value.
inline bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 5000) {
  const ULONGLONG end = GetTickCount64() + timeoutMs;
  while (!done()) {
    if (GetTickCount64() >= end) return false;
    PumpFor(10);
  }
  return true;
}

// Runs work on a new thread while this thread keeps dispatching its
// messages, as the form's thread does in its message loop. False when the
// work did not finish within the time.
inline bool RunOnWorker(std::function<void()> work, DWORD timeoutMs = 20000) {
  struct Job {
    std::function<void()> work;
    static DWORD WINAPI Run(void* self) {
      static_cast<Job*>(self)->work();
      return 0;
    }
  } job{std::move(work)};
  tk::KernelHandle thread(CreateThread(nullptr, 0, &Job::Run, &job, 0, nullptr));
  if (!thread) return false;
  const ULONGLONG end = GetTickCount64() + timeoutMs;
  for (;;) {
    const DWORD wait = MsgWaitForMultipleObjects(1, reinterpret_cast<HANDLE*>(&thread), FALSE, 50, QS_ALLINPUT);
    if (wait == WAIT_OBJECT_0) return true;
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) continue;
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
    if (GetTickCount64() >= end) {
      // The job lives on this stack: wait for it whatever happens.
      WaitForSingleObject(thread.get(), INFINITE);
      return false;
    }
  }
}

// What OLE reported of one drag.
struct DragOutcome {
  HRESULT result = E_FAIL;
  DWORD effect = 0xFFFF;
  DWORD lastFeedback = 0xFFFF;  // the effect the target answered last
};

// A real OLE drag of files (or, with no paths, of text only) from far away
// to target (screen coordinates), run from a second thread in its own OLE
// apartment while this thread dispatches its messages, as the form's thread
// does in its message loop or in a box's. onStep runs on that thread at the
// start of each round of the drag (ScriptedSource).
inline DragOutcome DragFilesTo(POINT target, std::vector<std::wstring> paths,
                               ScriptedSource::StepRoutine onStep = {}) {
  std::vector<POINT> path;
  for (int i = 0; i <= 8; ++i) {
    path.push_back({900 + (target.x - 900) * i / 8, 700 + (target.y - 700) * i / 8});
  }
  DragOutcome outcome;
  EXPECT_TRUE(RunOnWorker([&] {
    form::OleSession ole;
    if (!ole.Start()) return;
    tk::ComPtr<DraggedData> data;
    *data.Put() = new DraggedData(std::move(paths));
    tk::ComPtr<ScriptedSource> source;
    *source.Put() = new ScriptedSource(path, std::move(onStep));
    outcome.result = DoDragDrop(data.get(), source.get(), DROPEFFECT_COPY | DROPEFFECT_MOVE, &outcome.effect);
    outcome.lastFeedback = source->lastFeedback;
  }));
  return outcome;
}

// A rectangle of the screen as the X server shows it, 0x00RRGGBB per pixel.
class ScreenPixels {
 public:
  explicit ScreenPixels(const RECT& area)
      : left_(area.left), top_(area.top), width_(area.right - area.left), height_(area.bottom - area.top) {
    pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), 0);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width_;
    info.bmiHeader.biHeight = -height_;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    tk::WindowDc screen(nullptr);
    tk::MemoryDc dc(CreateCompatibleDC(screen.get()));
    void* bits = nullptr;
    tk::BitmapHandle bitmap(CreateDIBSection(screen.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!dc || !bitmap || bits == nullptr) return;
    {
      tk::SelectedObject selected(dc.get(), bitmap.get());
      BitBlt(dc.get(), 0, 0, width_, height_, screen.get(), left_, top_, SRCCOPY);
      GdiFlush();
    }
    const auto* source = static_cast<const std::uint32_t*>(bits);
    for (size_t i = 0; i < pixels_.size(); ++i) pixels_[i] = source[i] & 0xFFFFFF;
  }
  // Screen coordinates.
  std::uint32_t Pixel(int x, int y) const {
    x -= left_;
    y -= top_;
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0xFF000000;
    return pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
  }

 private:
  int left_, top_, width_, height_;
  std::vector<std::uint32_t> pixels_;
};

inline RECT ScreenRect(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  return r;
}

inline POINT Centre(HWND window) {
  const RECT r = ScreenRect(window);
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// Moves the real pointer (through the system's input queue) and presses the left button there.
inline void ClickAt(POINT at) {
  SetCursorPos(at.x, at.y);
  INPUT input[2]{};
  input[0].type = INPUT_MOUSE;
  input[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  input[1].type = INPUT_MOUSE;
  input[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  SendInput(2, input, sizeof(INPUT));
}

// Records the messages sent to this thread's windows (WH_CALLWNDPROC) that
// the filter keeps, one recorder at a time.
class SentMessages {
 public:
  using Filter = std::function<bool(const CWPSTRUCT&)>;
  explicit SentMessages(Filter keep) : keep_(std::move(keep)) {
    Current() = this;
    hook_ = SetWindowsHookExA(WH_CALLWNDPROC, &SentMessages::Hook, nullptr, GetCurrentThreadId());
  }
  ~SentMessages() {
    if (hook_ != nullptr) UnhookWindowsHookEx(hook_);
    Current() = nullptr;
  }
  SentMessages(const SentMessages&) = delete;
  SentMessages& operator=(const SentMessages&) = delete;

  bool Installed() const { return hook_ != nullptr; }
  const std::vector<CWPSTRUCT>& Messages() const { return messages_; }
  void Clear() { messages_.clear(); }

 private:
  static SentMessages*& Current() {
    static SentMessages* current = nullptr;
    return current;
  }
  static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION && Current() != nullptr) {
      const auto& sent = *reinterpret_cast<const CWPSTRUCT*>(lParam);
      if (Current()->keep_(sent)) Current()->messages_.push_back(sent);
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
  }

  Filter keep_;
  HHOOK hook_ = nullptr;
  std::vector<CWPSTRUCT> messages_;
};

inline std::string ClassOf(HWND window) {
  char name[64] = {};
  GetClassNameA(window, name, sizeof(name));
  return name;
}

}  // namespace tvtest
