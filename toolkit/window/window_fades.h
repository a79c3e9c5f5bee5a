#pragma once
// The fades part of a skinned window: the fade-in of a new frame, FadeIn on
// show, the close animations, and whether the window's controls fade into
// their new looks.
#include <optional>

#include "toolkit/core/gdiplus_api.h"
#include "toolkit/window/window_modes.h"

namespace tk {

class DibSurface;
class Ex_Window;

// Called with the constant alpha of every frame a window fade blends, in
// order (fade-in ticks, close animations, FadeIn). For tests and tracing; null
// by default.
using FadeStepHook = void (*)(HWND window, int alpha);
void SetFadeStepHook(FadeStepHook hook);

namespace detail {
void ReportFadeStep(HWND window, int alpha);
}

class WindowFades {
 public:
  explicit WindowFades(Ex_Window& window) : window_(window) {}
  WindowFades(const WindowFades&) = delete;
  WindowFades& operator=(const WindowFades&) = delete;

  void Attach(int controlFades) { controlFades_ = controlFades; }
  // What a clone carries over: the close animation.
  void CopySettingsFrom(const WindowFades& other) { closeFade_ = other.closeFade_; }
  void Detach() { fadeAlpha_ = 0; }

  // One tick of the fade-in timer: the next of five blends, then the end.
  void FadeInTick(HWND window);
  // On WM_CLOSE: the close animation, if one is set.
  void OnClose(HWND window);
  void SetCloseFade(int type) { closeFade_ = type; }
  void FadeIn(int type);
  int ControlFades(std::optional<int> flag);

  int FadeAlpha() const { return fadeAlpha_; }
  int CloseFade() const { return closeFade_; }

 private:
  void RunCloseAnimation(HWND window);
  void SlideFrame(HWND window, DibSurface& source, DibSurface& target, int alpha, int offset, int span);
  // False when the window went away while it was being shown.
  bool AppearStep(HWND window, int type);

  Ex_Window& window_;
  int fadeAlpha_ = 0;             // the fade-in's last alpha
  int closeFade_ = CloseAtOnce;   // CloseAnimation
  int controlFades_ = 1;          // 0: controls change their look at once
};

}  // namespace tk
