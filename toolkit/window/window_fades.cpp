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

int WindowFades::ControlFades(std::optional<int> flag) {
  if (window_.Entry() == nullptr) return 0;
  if (flag) controlFades_ = *flag;
  return controlFades_;
}

void WindowFades::FadeInTick(HWND window) {
  const WindowRef self(window, &window_);
  FrameComposer& frame = window_.frame_;
  WindowEntry* entry = self.Resolve();
  if (entry == nullptr) return;
  const int width = frame.Size().cx;
  const int height = frame.Size().cy;
  if (entry->Layered()) {
    // The previous tick's blend becomes visible now.
    PushLayered(window, entry->present.Dc(), width, height);
    if ((entry = self.Resolve()) == nullptr) return;
  }
  if (fadeAlpha_ > 254) {
    frame.SetRedrawing(0);
    frame.SetFadingIn(false);
    KillTimer(window, FadeInTimerId);
    fadeAlpha_ = 0;
    // A control that painted after the last step painted into the back
    // buffer only: the frame as it is now is what stays on the screen.
    frame.PresentFrame(*entry);
    return;
  }
  fadeAlpha_ += kFadeInStep;
  HDC target = entry->Layered() ? entry->present.Dc() : entry->windowDc.get();
  BlendConstant(target, 0, 0, width, height, entry->backBuffer.Dc(), 0, 0, width, height, fadeAlpha_);
  detail::ReportFadeStep(window, fadeAlpha_);
}

void WindowFades::OnClose(HWND window) {
  if (closeFade_ != CloseAtOnce) RunCloseAnimation(window);
}

void WindowFades::SlideFrame(HWND window, DibSurface& source, DibSurface& target, int alpha, int offset, int span) {
  const int width = target.Width();
  const int height = target.Height();
  const int lines = span - offset;
  for (int l = 1; l <= lines; ++l) {
    // The last 100 lines fade out.
    const int a = l < lines - 100 ? alpha : Trunc(alpha / 100.0 * (lines - l));
    switch (closeFade_) {
      case CloseSlideKeepRight:
        BlendConstant(target.Dc(), width - l, 0, 1, height, source.Dc(), width - l, 0, 1, height, a);
        break;
      case CloseSlideKeepLeft: BlendConstant(target.Dc(), l, 0, 1, height, source.Dc(), l, 0, 1, height, a); break;
      case CloseSlideKeepBottom:
        BlendConstant(target.Dc(), 0, height - l, width, 1, source.Dc(), 0, height - l, width, 1, a);
        break;
      default: BlendConstant(target.Dc(), 0, l, width, 1, source.Dc(), 0, l, width, 1, a); break;
    }
  }
  detail::ReportFadeStep(window, alpha);
  PushLayered(window, target.Dc(), width, height);
}

void WindowFades::RunCloseAnimation(HWND window) {
  const WindowRef self(window, &window_);
  FrameComposer& composer = window_.frame_;
  WindowEntry* entry = self.Resolve();
  if (entry == nullptr) return;
  const RECT bounds = composer.WindowRect();
  const int width = bounds.right - bounds.left;
  const int height = bounds.bottom - bounds.top;
  composer.SetRedrawing(1);

  if (!entry->Layered()) {
    // An opaque window becomes layered for the animation; the style change
    // reaches the application, which may close the window there and then.
    entry->present.Make(entry->windowDc.get(), width, height);
    SetWindowLongPtrA(window, GWL_EXSTYLE, GetWindowLongPtrA(window, GWL_EXSTYLE) | WS_EX_LAYERED);
    if ((entry = self.Resolve()) == nullptr) return;
    BlendConstant(entry->present.Dc(), 5, 5, width - 10, height - 10, entry->backBuffer.Dc(), 5, 5, width - 10,
                  height - 10, 255);
    composer.BecomeLayered(255);
  }

  DibSurface frame;
  frame.Make(entry->windowDc.get(), width, height);
  const int a = composer.Opacity(std::nullopt);
  // Every push may reach the application too; the animation ends with the window.
  const auto step = [&](int alpha, auto draw) {
    WindowEntry* now = self.Resolve();
    if (now == nullptr) return false;
    ClearSurface(frame);
    draw(now->present, alpha);
    return self.Resolve() != nullptr;
  };

  bool alive = true;
  if (closeFade_ == CloseFadeOut) {
    for (int j = 1; alive && j <= kSteps; ++j) {
      alive = step(a - (a / kSteps) * (j - 1), [&](DibSurface& source, int alpha) {
        BlendWhole(frame, source.Dc(), width, height, alpha, window);
        PushLayered(window, frame.Dc(), width, height);
      });
      Sleep(kStepPause);
    }
  } else if (closeFade_ == CloseZoomOut) {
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
    const bool horizontal = closeFade_ == CloseSlideKeepRight || closeFade_ == CloseSlideKeepLeft;
    const int span = horizontal ? width : height;
    const int stride = span / kSteps;
    for (int j = 1; alive && j <= kSteps; ++j) {
      alive = step(a - (a / kSteps) * (j - 1), [&](DibSurface& source, int alpha) {
        SlideFrame(window, source, frame, alpha, (j - 1) * stride, span);
      });
      Sleep(kStepPause);
    }
  }
  if (!alive) return;

  ClearSurface(frame);
  PushLayered(window, frame.Dc(), width, height);
  frame.Release();
  if (self.Resolve()) composer.SetRedrawing(0);
}

bool WindowFades::AppearStep(HWND window, int type) {
  const WindowRef self(window, &window_);
  FrameComposer& composer = window_.frame_;
  WindowEntry* entry = self.Resolve();
  if (entry == nullptr) return false;
  const int width = composer.Size().cx;
  const int height = composer.Size().cy;
  composer.SetRedrawing(1);
  DibSurface frame;
  frame.Make(entry->windowDc.get(), width, height);
  BlendWhole(frame, entry->backBuffer.Dc(), width, height, 1, window);
  PushLayered(window, frame.Dc(), width, height);
  if (!self.Resolve()) return false;
  ShowWindow(window, SW_SHOWNORMAL);
  // Showing activates the window, and its routines may close it.
  if ((entry = self.Resolve()) == nullptr) return false;
  HDC source = entry->backBuffer.Dc();
  const int u = entry->Layered() ? composer.Opacity(std::nullopt) : 255;
  if (type == AppearFading) {
    for (int i = 1; i <= kSteps; ++i) {
      ClearSurface(frame);
      BlendWhole(frame, source, width, height, (u / kSteps) * (i - 1), window);
      PushLayered(window, frame.Dc(), width, height);
      if (!self.Resolve()) return false;
      Sleep(kStepPause);
    }
  }
  // Every type ends on the full picture; without it the window would stay
  // at alpha 1.
  ClearSurface(frame);
  BlendWhole(frame, source, width, height, 254, window);
  PushLayered(window, frame.Dc(), width, height);
  frame.Release();
  if (!self.Resolve()) return false;
  composer.SetRedrawing(0);
  return true;
}

void WindowFades::FadeIn(int type) {
  WindowEntry* entry = window_.Entry();
  if (entry == nullptr) return;
  const HWND window = entry->handle;
  const SIZE size = window_.frame_.Size();
  if (entry->Layered()) {
    BlendConstant(entry->present.Dc(), 0, 0, size.cx, size.cy, entry->backBuffer.Dc(), 0, 0, size.cx, size.cy, 1);
    PushLayered(window, entry->present.Dc(), size.cx, size.cy);
    AppearStep(window, type);  // resolves the window again itself
    return;
  }
  // The opaque window is layered just for the animation.
  const LONG_PTR exStyle = GetWindowLongPtrA(window, GWL_EXSTYLE);
  SetWindowLongPtrA(window, GWL_EXSTYLE, exStyle | WS_EX_LAYERED);
  if (!AppearStep(window, type)) return;  // false too when the style change closed it
  SetWindowLongPtrA(window, GWL_EXSTYLE, GetWindowLongPtrA(window, GWL_EXSTYLE) & ~static_cast<LONG_PTR>(WS_EX_LAYERED));
  if (WindowEntry* shown = WindowRef(window, &window_).Resolve()) shown->present.Release();
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

}  // namespace tk
