#pragma once
// The paint protocol every control kind draws itself with: begin paint
// (restore the background and the controls beneath), draw into the back
// buffer, end paint (focus frame, the controls above, frame edge), then
// present the rectangle at once or fade it in through the control's timer.
#include <optional>

#include "toolkit/core/handles.h"
#include "toolkit/window/window_list.h"

namespace tk {

// Where a control stands while its window has it handle one message: the
// control's reference (window handle and serial) with the window index and
// position it resolved to. Those are true when OnEvent is called; any call
// that reaches the application or sends a message may make them stale. The
// protocol's calls below repaint other controls and so refresh the context
// themselves; a kind that calls out on its own refreshes it with Refresh()
// before it uses them again.
struct PaintContext {
  HWND window = nullptr;  // the owning window
  int windowIndex = 0;
  int position = 0;
  int present = 1;  // 1 = bring the result to the screen now; 0 = back buffer only, the caller composes
  ControlSerial serial = 0;  // the control's registration: its identity

  // Resolves the reference again; false (index and position 0) when the
  // control or its window has gone.
  bool Refresh();
  // The window's entry and the control's entry as they are now; null when
  // gone. Valid only until the next call that can reach the application or
  // send a message.
  WindowEntry* Window() const;
  ControlEntry* Control() const;
  // The back buffer's graphics, null when the window has gone.
  GpGraphics* Graphics() const;
};

// True when painting may proceed: the control is still there and its window
// is not composing a whole frame (while that frame fades in, a control paints
// into it and the window's fade presents it). With present 1 it first ends a
// fade still running over rect (when fadeAlpha is non-zero), restores rect
// from the background, clips the back buffer to it and repaints the
// controls beneath that meet it.
bool BeginControlPaint(PaintContext& at, const RectF& rect, int fadeAlpha);

// With present 0 only the window's post-paint step runs. With present 1:
// the focus frame (keyboard focus only), the controls above that meet rect,
// the post-paint step; then, unless noPresent, either the control's timer
// is restarted so that its fade steps bring the new look in (fades on,
// noFade false, fadeAlpha not 1) or rect is presented at once.
void EndControlPaint(PaintContext& at, const RectF& rect, int fadeAlpha, bool noFade = false, bool noPresent = false);

// Blends rect of the back buffer onto what the window shows with a constant
// alpha (the back buffer's own alpha is not used); a layered window is then
// updated on the screen. Nothing while the window composes or fades a frame.
void PresentRect(int windowIndex, const RectF& rect, int alpha);

// Draws source (the whole image when not given) of image into dest in pixel
// units; false when nothing could be drawn.
bool DrawImagePart(GpGraphics* graphics, GpImage* image, const RectF& dest, std::optional<RectF> source = std::nullopt);

}  // namespace tk
