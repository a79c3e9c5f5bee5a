#pragma once
// Window-level fades: the fade-in after a redraw, FadeIn, close animations.
#include "toolkit/core/gdiplus_api.h"

namespace tk {

// Called with the constant alpha of every frame a window fade blends, in
// order (fade-in ticks, close animations, FadeIn). For tests and tracing; null
// by default.
using FadeStepHook = void (*)(HWND window, int alpha);
void SetFadeStepHook(FadeStepHook hook);

namespace detail {
void ReportFadeStep(HWND window, int alpha);
}

}  // namespace tk
