#include "toolkit/controls/paint_protocol.h"

#include <algorithm>
#include <vector>

#include "toolkit/core/geometry.h"
#include "toolkit/window/ex_window.h"
#include "toolkit/window/frame_composition.h"
#include "toolkit/window/frame_primitives.h"
#include "toolkit/window/input_routing.h"

namespace tk {
namespace {

bool Meets(const RectF& a, const RectF& b) {
  return a.X < b.X + b.Width && b.X < a.X + a.Width && a.Y < b.Y + b.Height && b.Y < a.Y + a.Height;
}

// Repaints into the back buffer (present 0) the visible controls beneath
// (below) or above the painting control that meet rect, each clipped to
// rect: a neighbour's own drawing may move or drop the clip. The targets are
// taken first as references, since any paint may remove controls or close
// windows.
void PaintNeighbours(PaintContext& at, const RectF& rect, bool below) {
  std::vector<ControlRef> targets;
  if (const WindowEntry* window = at.Window()) {
    const auto& controls = window->controls;
    const size_t self = static_cast<size_t>(at.position - 1);
    const size_t from = below ? 0 : self + 1;
    const size_t to = below ? self : controls.size();
    for (size_t i = from; i < to; ++i) {
      if (controls[i].visible != 0 && Meets(controls[i].rect, rect)) {
        targets.emplace_back(at.window, controls[i].serial);
      }
    }
  }
  const WindowRef owner(at.window);
  for (ControlRef target : targets) {
    const WindowEntry* window = owner.Resolve();
    if (window == nullptr) break;
    SetClipRect(window->backBuffer.Graphics(), rect);
    SendToControl(target, WM_PAINT, 0, PaintNormal, 0);
  }
  at.Refresh();
}

}  // namespace

bool PaintContext::Refresh() {
  const ControlRef control(window, serial);
  position = control.Position();
  windowIndex = position > 0 ? control.WindowIndex() : 0;
  return position > 0;
}

WindowEntry* PaintContext::Window() const { return EntryAt(windowIndex); }

ControlEntry* PaintContext::Control() const {
  ControlEntry* entry = ControlEntryAt(windowIndex, position);
  return (entry != nullptr && entry->serial == serial) ? entry : nullptr;
}

GpGraphics* PaintContext::Graphics() const {
  const WindowEntry* entry = Window();
  return entry != nullptr ? entry->backBuffer.Graphics() : nullptr;
}

bool BeginControlPaint(PaintContext& at, const RectF& rect, int fadeAlpha) {
  if (!at.Refresh()) return false;
  const Ex_Window* owner = WindowAt(at.windowIndex);
  // While the window composes a frame it paints every control itself; while
  // that frame fades in, a control paints into it and the fade brings it in.
  if (owner == nullptr || (owner->Redrawing() != 0 && !owner->FadingIn())) return false;
  // Composing a larger area: the caller has restored it and paints in order.
  if (at.present != 1) return true;

  // A fade still running over this area ends on its final state first.
  // (A layered update may reach the application.)
  if (fadeAlpha != 0) {
    PresentRect(at.windowIndex, rect, 255);
    if (!at.Refresh()) return false;
  }
  const WindowEntry* window = at.Window();
  BitBlt(window->backBuffer.Dc(), Trunc(rect.X), Trunc(rect.Y), Trunc(rect.Width), Trunc(rect.Height),
         window->background.Dc(), Trunc(rect.X), Trunc(rect.Y), SRCCOPY);
  PaintNeighbours(at, rect, true);
  if (at.position == 0) return false;
  SetClipRect(at.Graphics(), rect);
  return true;
}

void EndControlPaint(PaintContext& at, const RectF& rect, int fadeAlpha, bool noFade, bool noPresent) {
  if (!at.Refresh()) return;
  if (at.present != 1) {
    RestoreFrameEdge(at.windowIndex, rect, false);
    return;
  }
  const Ex_Window* owner = WindowAt(at.windowIndex);
  if (owner == nullptr) return;
  // The dotted frame marks a focus that came by keyboard only.
  if (owner->FocusedPosition() == at.position && owner->FocusCue() == 1) {
    SetClipRect(at.Graphics(), rect);
    DrawRectFrame(at.Graphics(), rect, FrameFocus);
  }
  PaintNeighbours(at, rect, false);
  if (at.position == 0) return;
  ResetClip(at.Graphics());
  RestoreFrameEdge(at.windowIndex, rect, true);
  if (noPresent || WindowAt(at.windowIndex)->Redrawing() != 0) return;

  DrawnControl* control = ControlAt(at.windowIndex, at.position);
  if (!noFade && WindowAt(at.windowIndex)->ControlFades() != 0 && fadeAlpha != 1 && control != nullptr) {
    // The kind's fade steps (WM_TIMER) bring the new look over the old one.
    StartControlTimer(*control, 0);
    return;
  }
  PresentRect(at.windowIndex, rect, 255);
}

void PresentRect(int windowIndex, const RectF& rect, int alpha) {
  WindowEntry* window = EntryAt(windowIndex);
  // A frame being composed or fading in reaches the screen as a whole.
  if (window == nullptr || window->owner == nullptr || window->owner->Redrawing() != 0) return;
  const SIZE size = window->owner->Size();
  // Only the part inside the window: a blend reaching outside its source or
  // target draws nothing at all.
  const int left = std::max(0, Trunc(rect.X));
  const int top = std::max(0, Trunc(rect.Y));
  const int right = std::min<int>(size.cx, Trunc(rect.X) + Trunc(rect.Width));
  const int bottom = std::min<int>(size.cy, Trunc(rect.Y) + Trunc(rect.Height));
  if (right <= left || bottom <= top) return;
  HDC target = window->Layered() ? window->present.Dc() : window->windowDc.get();
  if (target == nullptr) return;
  BlendConstant(target, left, top, right - left, bottom - top, window->backBuffer.Dc(), left, top, right - left,
                bottom - top, std::clamp(alpha, 0, 255));
  if (window->Layered()) PushLayered(window->handle, window->present.Dc(), size.cx, size.cy);
}

bool DrawImagePart(GpGraphics* graphics, GpImage* image, const RectF& dest, std::optional<RectF> source) {
  if (graphics == nullptr || image == nullptr) return false;
  RectF from;
  if (source) {
    from = *source;
  } else {
    UINT width = 0, height = 0;
    GdipGetImageWidth(image, &width);
    GdipGetImageHeight(image, &height);
    from = RectF(0, 0, static_cast<REAL>(width), static_cast<REAL>(height));
  }
  return GdipDrawImageRectRect(graphics, image, dest.X, dest.Y, dest.Width, dest.Height, from.X, from.Y, from.Width,
                               from.Height, UnitPixel, nullptr, nullptr, nullptr) == Ok;
}

}  // namespace tk
