#pragma once
// Partial repaints and the frame drawing that the controls' paint protocol
// calls back into, addressed by window index.
#include "toolkit/core/gdiplus_api.h"

namespace tk {

// Repaints a rectangle of the window: background (unless restoreBackground
// is false), intersecting controls, frame edge; to the screen when present.
void RedrawArea(int windowIndex, const RectF& rect, bool present, bool restoreBackground = true);

// Child windows that show what the window composed beneath them (see
// WM_PRINTCLIENT) are told to paint again where rect met them: invalidated
// only, never erased, so they change in one step at their next paint.
void InvalidateChildWindowsOver(HWND window, const RectF& rect);

// Paint requests (present as given) to every visible control of the window
// whose rectangle meets rect, in z-order.
void RepaintControlsIn(HWND window, const RectF& rect, int present);

// After a control painted near the window edge: redraws the frame ring (when
// redrawFrame) and, for layered windows, the transparent margin and shadow.
void RestoreFrameEdge(int windowIndex, const RectF& rect, bool redrawFrame);

// The two frame rings on the back buffer.
void DrawWindowFrame(int windowIndex, int width, int height, int margin, int corner);

}  // namespace tk
