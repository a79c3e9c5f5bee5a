#pragma once
// Pumping and waiting on the test's thread: the queue dispatched while the
// thread waits for a condition (never for a fixed time where there is one),
// and work run on a second thread while this one dispatches, as a program's
// thread does in its message loop.
#include <windows.h>

#include <functional>

#include "toolkit/core/handles.h"

namespace tvtest {

// Empties the thread's queue so that posted leftovers do not land in the
// next action's record.
inline void FlushMessages() {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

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

// Dispatches messages until done() holds or the time is up; done()'s last
// value.
inline bool WaitUntil(const std::function<bool()>& done, DWORD timeoutMs = 5000) {
  const ULONGLONG end = GetTickCount64() + timeoutMs;
  while (!done()) {
    if (GetTickCount64() >= end) return false;
    PumpFor(10);
  }
  return true;
}

// Dispatches everything queued, then true when nothing more is waiting
// (input, posted messages, paints, timers due): a condition for WaitUntil.
inline bool QueueEmptied() {
  FlushMessages();
  return GetQueueStatus(QS_ALLINPUT) == 0;
}

// Runs work on a new thread while this thread keeps dispatching its
// messages, as a form's thread does in its message loop. False when the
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

}  // namespace tvtest
