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
  // A control's timer (window index in the low word, position in the high
  // word) goes only to the control that started it.
  const ControlSerial owner = TimerOwner(windowIndex_, timerId);
  const int position = PositionOfSerial(windowIndex_, owner);
  const ControlEntry* entry = ControlEntryAt(windowIndex_, position);
  if (entry == nullptr) return;
  if (entry->visible == 0 || entry->control->state.autoRedraw == 0) {
    // A hidden or suspended control hears no tick: its fade, blink or film
    // stops here rather than ticking on unheard, and its next paint starts
    // it again.
    StopControlTimer(*entry->control);
    return;
  }
  SendToControl(windowIndex_, position, window, WM_TIMER, timerId, lParam);
}

void Ex_Window::FadeInTick(HWND window) {
  WindowEntry* entry = EntryFor(window);
  if (entry == nullptr) return;
  const int width = size_.cx;
  const int height = size_.cy;
  if (entry->Layered()) {
    // The previous tick's blend becomes visible now.
    PushLayered(window, entry->present.Dc(), width, height);
    if ((entry = EntryFor(window)) == nullptr) return;
  }
  if (fadeAlpha_ > 254) {
    redrawing_ = 0;
    fadingIn_ = false;
    KillTimer(window, FadeInTimerId);
    fadeAlpha_ = 0;
    return;
  }
  fadeAlpha_ += kFadeInStep;
  HDC target = entry->Layered() ? entry->present.Dc() : entry->windowDc.get();
  BlendConstant(target, 0, 0, width, height, entry->backBuffer.Dc(), 0, 0, width, height, fadeAlpha_);
  detail::ReportFadeStep(window, fadeAlpha_);
}

void Ex_Window::SlideFrame(HWND window, DibSurface& source, DibSurface& target, int alpha, int offset, int type,
                           int span) {
  const int width = target.Width();
  const int height = target.Height();
  const int lines = span - offset;
  for (int l = 1; l <= lines; ++l) {
    // The last 100 lines fade out.
    const int a = l < lines - 100 ? alpha : Trunc(alpha / 100.0 * (lines - l));
    switch (type) {
      case 3: BlendConstant(target.Dc(), width - l, 0, 1, height, source.Dc(), width - l, 0, 1, height, a); break;
      case 4: BlendConstant(target.Dc(), l, 0, 1, height, source.Dc(), l, 0, 1, height, a); break;
      case 5: BlendConstant(target.Dc(), 0, height - l, width, 1, source.Dc(), 0, height - l, width, 1, a); break;
      default: BlendConstant(target.Dc(), 0, l, width, 1, source.Dc(), 0, l, width, 1, a); break;
    }
  }
  detail::ReportFadeStep(window, alpha);
  PushLayered(window, target.Dc(), width, height);
}

void Ex_Window::RunCloseAnimation(HWND window) {
  WindowEntry* entry = EntryFor(window);
  if (entry == nullptr) return;
  const int width = entry->windowRect.right - entry->windowRect.left;
  const int height = entry->windowRect.bottom - entry->windowRect.top;
  redrawing_ = 1;

  if (!entry->Layered()) {
    // An opaque window becomes layered for the animation; the style change
    // reaches the application, which may close the window there and then.
    entry->present.Make(entry->windowDc.get(), width, height);
    SetWindowLongPtrA(window, GWL_EXSTYLE, GetWindowLongPtrA(window, GWL_EXSTYLE) | WS_EX_LAYERED);
    if ((entry = EntryFor(window)) == nullptr) return;
    BlendConstant(entry->present.Dc(), 5, 5, width - 10, height - 10, entry->backBuffer.Dc(), 5, 5, width - 10,
                  height - 10, 255);
    entry->opacity = 255;
  }

  DibSurface frame;
  frame.Make(entry->windowDc.get(), width, height);
  const int a = entry->opacity;
  // Every push may reach the application too; the animation ends with the window.
  const auto step = [&](int alpha, auto draw) {
    WindowEntry* now = EntryFor(window);
    if (now == nullptr) return false;
    ClearSurface(frame);
    draw(now->present, alpha);
    return Alive(window);
  };

  bool alive = true;
  if (closeFade_ == 1) {
    for (int j = 1; alive && j <= kSteps; ++j) {
      alive = step(a - (a / kSteps) * (j - 1), [&](DibSurface& source, int alpha) {
        BlendWhole(frame, source.Dc(), width, height, alpha, window);
        PushLayered(window, frame.Dc(), width, height);
      });
      Sleep(kStepPause);
    }
  } else if (closeFade_ == 2) {
    const int e = a / kZoomSteps;
    int c = 0;
    for (int i = 1; alive && i <= kZoomSteps; ++i) {
      const double g = 1.5 * i;
      int x, y, w, h;
      if (g > 5) {
        c += 2;
        x = c / 2 - 5, y = c / 2 - 5, w = width + 10 - c, h = height + 10 - c;
      } else {
        x = Trunc(-g / 2), y = Trunc(-g / 2), w = Trunc(width + g), h = Trunc(height + g);
      }
      alive = step(a - e * (i - 1), [&](DibSurface& source, int alpha) {
        BlendConstant(frame.Dc(), x, y, w, h, source.Dc(), 0, 0, width, height, alpha);
        detail::ReportFadeStep(window, alpha);
        PushLayered(window, frame.Dc(), width, height);
      });
      Sleep(static_cast<DWORD>(std::max(15 - i, 1)));
    }
  } else {
    const bool horizontal = closeFade_ == 3 || closeFade_ == 4;
    const int span = horizontal ? width : height;
    const int stride = span / kSteps;
    for (int j = 1; alive && j <= kSteps; ++j) {
      alive = step(a - (a / kSteps) * (j - 1), [&](DibSurface& source, int alpha) {
        SlideFrame(window, source, frame, alpha, (j - 1) * stride, closeFade_, span);
      });
      Sleep(kStepPause);
    }
  }
  if (!alive) return;

  ClearSurface(frame);
  PushLayered(window, frame.Dc(), width, height);
  frame.Release();
  if (Alive(window)) redrawing_ = 0;
}

bool Ex_Window::AppearStep(HWND window, int type) {
  WindowEntry* entry = EntryFor(window);
  if (entry == nullptr) return false;
  const int width = size_.cx;
  const int height = size_.cy;
  redrawing_ = 1;
  DibSurface frame;
  frame.Make(entry->windowDc.get(), width, height);
  BlendWhole(frame, entry->backBuffer.Dc(), width, height, 1, window);
  PushLayered(window, frame.Dc(), width, height);
  if (!Alive(window)) return false;
  ShowWindow(window, SW_SHOWNORMAL);
  // Showing activates the window, and its routines may close it.
  if ((entry = EntryFor(window)) == nullptr) return false;
  HDC source = entry->backBuffer.Dc();
  const int u = entry->Layered() ? entry->opacity : 255;
  if (type == 1) {
    for (int i = 1; i <= kSteps; ++i) {
      ClearSurface(frame);
      BlendWhole(frame, source, width, height, (u / kSteps) * (i - 1), window);
      PushLayered(window, frame.Dc(), width, height);
      if (!Alive(window)) return false;
      Sleep(kStepPause);
    }
  }
  // Every type ends on the full picture; without it the window would stay
  // at alpha 1.
  ClearSurface(frame);
  BlendWhole(frame, source, width, height, 254, window);
  PushLayered(window, frame.Dc(), width, height);
  frame.Release();
  if (!Alive(window)) return false;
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
    AppearStep(window, type);  // finds the window again itself
    return;
  }
  // The opaque window is layered just for the animation.
  const LONG_PTR exStyle = GetWindowLongPtrA(window, GWL_EXSTYLE);
  SetWindowLongPtrA(window, GWL_EXSTYLE, exStyle | WS_EX_LAYERED);
  if (!AppearStep(window, type)) return;  // false too when the style change closed it
  SetWindowLongPtrA(window, GWL_EXSTYLE, GetWindowLongPtrA(window, GWL_EXSTYLE) & ~static_cast<LONG_PTR>(WS_EX_LAYERED));
  if (WindowEntry* shown = EntryFor(window)) shown->present.Release();
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

}  // namespace tk
