// Window-level animations: the five-step fade-in of a new frame, FadeIn on
// show, and the close animations (fade, zoom, slides). All but the fade-in
// run synchronously; while any runs, Redrawing holds mouse routing and
// control painting back.
#include "toolkit/window/window_fades.h"

#include <algorithm>

#include "toolkit/core/geometry.h"
#include "toolkit/window/ex_window.h"
#include "toolkit/window/frame_primitives.h"
#include "toolkit/window/input_routing.h"

namespace tk {
namespace {

constexpr int kFadeInStep = 51;
constexpr int kSteps = 25;
constexpr int kZoomSteps = 20;
constexpr DWORD kStepPause = 8;

FadeStepHook& Hook() {
  static FadeStepHook hook = nullptr;
  return hook;
}

void BlendWhole(DibSurface& target, HDC source, int width, int height, int alpha, HWND window) {
  BlendConstant(target.Dc(), 0, 0, width, height, source, 0, 0, width, height, alpha);
  detail::ReportFadeStep(window, alpha);
}

}  // namespace

void SetFadeStepHook(FadeStepHook hook) { Hook() = hook; }

namespace detail {
void ReportFadeStep(HWND window, int alpha) {
  if (Hook() != nullptr) Hook()(window, alpha);
}
}  // namespace detail

void Ex_Window::OnTimer(HWND window, UINT_PTR timerId, LPARAM lParam) {
  if (timerId == FadeInTimerId) {
    FadeInTick(window);
    return;
  }
  if (redrawing_ & 1) return;
  // A control's timer: window index in the low word, position in the high word.
  const int index = static_cast<int>(timerId & 0xFFFF);
  const int position = static_cast<int>((timerId >> 16) & 0xFFFF);
  if (IsValidIndex(index, position, true)) {
    SendToControl(index, position, window, WM_TIMER, timerId, lParam);
  }
}

void Ex_Window::FadeInTick(HWND window) {
  WindowEntry* entry = Entry();
  if (entry == nullptr) return;
  const int width = size_.cx;
  const int height = size_.cy;
  HDC target = entry->windowDc.get();
  if (entry->Layered()) {
    // The previous tick's blend becomes visible now.
    target = entry->present.Dc();
    PushLayered(window, target, width, height);
  }
  if (fadeAlpha_ > 254) {
    redrawing_ = 0;
    KillTimer(window, FadeInTimerId);
    fadeAlpha_ = 0;
    return;
  }
  fadeAlpha_ += kFadeInStep;
  BlendConstant(target, 0, 0, width, height, entry->backBuffer.Dc(), 0, 0, width, height, fadeAlpha_);
  detail::ReportFadeStep(window, fadeAlpha_);
}

void Ex_Window::SlideFrame(WindowEntry& entry, DibSurface& target, int alpha, int offset, int type, int span) {
  const int width = target.Width();
  const int height = target.Height();
  const int lines = span - offset;
  HDC source = entry.present.Dc();
  for (int l = 1; l <= lines; ++l) {
    // The last 100 lines fade out.
    const int a = l < lines - 100 ? alpha : Trunc(alpha / 100.0 * (lines - l));
    switch (type) {
      case 3: BlendConstant(target.Dc(), width - l, 0, 1, height, source, width - l, 0, 1, height, a); break;
      case 4: BlendConstant(target.Dc(), l, 0, 1, height, source, l, 0, 1, height, a); break;
      case 5: BlendConstant(target.Dc(), 0, height - l, width, 1, source, 0, height - l, width, 1, a); break;
      default: BlendConstant(target.Dc(), 0, l, width, 1, source, 0, l, width, 1, a); break;
    }
  }
  detail::ReportFadeStep(entry.handle, alpha);
  PushLayered(entry.handle, target.Dc(), width, height);
}

void Ex_Window::RunCloseAnimation(HWND window) {
  WindowEntry* entry = Entry();
  if (entry == nullptr) return;
  const int width = entry->windowRect.right - entry->windowRect.left;
  const int height = entry->windowRect.bottom - entry->windowRect.top;
  redrawing_ = 1;

  if (!entry->Layered()) {
    // An opaque window becomes layered for the animation.
    entry->present.Make(entry->windowDc.get(), width, height);
    SetWindowLongPtrA(window, GWL_EXSTYLE, GetWindowLongPtrA(window, GWL_EXSTYLE) | WS_EX_LAYERED);
    BlendConstant(entry->present.Dc(), 5, 5, width - 10, height - 10, entry->backBuffer.Dc(), 5, 5, width - 10,
                  height - 10, 255);
    entry->opacity = 255;
  }

  DibSurface frame;
  frame.Make(entry->windowDc.get(), width, height);
  const int a = entry->opacity;
  HDC source = entry->present.Dc();

  if (closeFade_ == 1) {
    for (int j = 1; j <= kSteps; ++j) {
      ClearSurface(frame);
      BlendWhole(frame, source, width, height, a - (a / kSteps) * (j - 1), window);
      PushLayered(window, frame.Dc(), width, height);
      Sleep(kStepPause);
    }
  } else if (closeFade_ == 2) {
    const int e = a / kZoomSteps;
    int c = 0;
    for (int i = 1; i <= kZoomSteps; ++i) {
      const double g = 1.5 * i;
      ClearSurface(frame);
      int x, y, w, h;
      if (g > 5) {
        c += 2;
        x = c / 2 - 5, y = c / 2 - 5, w = width + 10 - c, h = height + 10 - c;
      } else {
        x = Trunc(-g / 2), y = Trunc(-g / 2), w = Trunc(width + g), h = Trunc(height + g);
      }
      const int alpha = a - e * (i - 1);
      BlendConstant(frame.Dc(), x, y, w, h, source, 0, 0, width, height, alpha);
      detail::ReportFadeStep(window, alpha);
      PushLayered(window, frame.Dc(), width, height);
      Sleep(static_cast<DWORD>(std::max(15 - i, 1)));
    }
  } else {
    const bool horizontal = closeFade_ == 3 || closeFade_ == 4;
    const int span = horizontal ? width : height;
    const int step = span / kSteps;
    for (int j = 1; j <= kSteps; ++j) {
      ClearSurface(frame);
      SlideFrame(*entry, frame, a - (a / kSteps) * (j - 1), (j - 1) * step, closeFade_, span);
      Sleep(kStepPause);
    }
  }

  ClearSurface(frame);
  PushLayered(window, frame.Dc(), width, height);
  frame.Release();
  redrawing_ = 0;
}

bool Ex_Window::AppearStep(HWND window, int type) {
  WindowEntry* entry = Entry();
  if (entry == nullptr) return false;
  const int width = size_.cx;
  const int height = size_.cy;
  redrawing_ = 1;
  DibSurface frame;
  frame.Make(entry->windowDc.get(), width, height);
  BlendWhole(frame, entry->backBuffer.Dc(), width, height, 1, window);
  PushLayered(window, frame.Dc(), width, height);
  ShowWindow(window, SW_SHOWNORMAL);
  // Showing activates the window, and its routines may close it.
  entry = Entry();
  if (entry == nullptr || entry->handle != window) return false;
  HDC source = entry->backBuffer.Dc();
  const int u = entry->Layered() ? entry->opacity : 255;
  if (type == 1) {
    for (int i = 1; i <= kSteps; ++i) {
      ClearSurface(frame);
      BlendWhole(frame, source, width, height, (u / kSteps) * (i - 1), window);
      PushLayered(window, frame.Dc(), width, height);
      Sleep(kStepPause);
    }
  }
  // Every type ends on the full picture; without it the window would stay
  // at alpha 1.
  ClearSurface(frame);
  BlendWhole(frame, source, width, height, 254, window);
  PushLayered(window, frame.Dc(), width, height);
  frame.Release();
  redrawing_ = 0;
  return true;
}

void Ex_Window::FadeIn(int type) {
  WindowEntry* entry = Entry();
  if (entry == nullptr) return;
  const HWND window = entry->handle;
  if (entry->Layered()) {
    BlendConstant(entry->present.Dc(), 0, 0, size_.cx, size_.cy, entry->backBuffer.Dc(), 0, 0, size_.cx, size_.cy,
                  1);
    PushLayered(window, entry->present.Dc(), size_.cx, size_.cy);
    AppearStep(window, type);
    return;
  }
  // The opaque window is layered just for the animation.
  const LONG_PTR exStyle = GetWindowLongPtrA(window, GWL_EXSTYLE);
  SetWindowLongPtrA(window, GWL_EXSTYLE, exStyle | WS_EX_LAYERED);
  if (!AppearStep(window, type)) return;
  SetWindowLongPtrA(window, GWL_EXSTYLE, GetWindowLongPtrA(window, GWL_EXSTYLE) & ~static_cast<LONG_PTR>(WS_EX_LAYERED));
  if (WindowEntry* shown = Entry()) shown->present.Release();
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

}  // namespace tk
