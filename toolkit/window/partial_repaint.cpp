// Partial repaints of a window: an area composed again from the background
// and the controls over it, the frame edge restored after a control painted
// near it, and child windows told to show the new composition.
#include <vector>

#include "toolkit/core/colour.h"
#include "toolkit/core/geometry.h"
#include "toolkit/window/ex_window.h"
#include "toolkit/window/frame_composition.h"
#include "toolkit/window/frame_primitives.h"
#include "toolkit/window/input_routing.h"

namespace tk {
namespace {

constexpr ARGB kTransparentWhite = 0x00FFFFFF;

bool Intersects(const RectF& a, const RectF& b) {
  return a.X < b.X + b.Width && b.X < a.X + a.Width && a.Y < b.Y + b.Height && b.Y < a.Y + a.Height;
}

}  // namespace

void RepaintControlsIn(HWND window, const RectF& rect, int present) {
  // Taken first: a control's paint may remove or add controls, or close
  // windows; each paints only if it is still there.
  std::vector<ControlRef> targets;
  if (const WindowEntry* entry = WindowRef(window).Resolve()) {
    for (const ControlEntry& control : entry->controls) {
      if (control.visible != 0 && Intersects(control.rect, rect)) targets.emplace_back(window, control.serial);
    }
  }
  for (ControlRef target : targets) {
    if (WindowRef(window).Resolve() == nullptr) return;
    SendToControl(target, WM_PAINT, 0, PaintNormal, present);
  }
}

void RedrawArea(int windowIndex, const RectF& rect, bool present, bool restoreBackground) {
  WindowEntry* entry = EntryAt(windowIndex);
  if (entry == nullptr || entry->owner == nullptr || entry->owner->Redrawing() == 1) return;
  const HWND window = entry->handle;
  const WindowRef self(window);
  if (restoreBackground) CopyArea(entry->backBuffer.Dc(), entry->background.Dc(), rect);
  // Only the area is composed again: a control reaching out of it is already
  // drawn there, and its translucent face drawn twice would darken.
  SetClipRect(entry->backBuffer.Graphics(), rect);
  RepaintControlsIn(window, rect, 0);
  // The paints may have closed an earlier window and moved this one down
  // the list.
  if ((entry = self.Resolve()) == nullptr) return;
  ResetClip(entry->backBuffer.Graphics());
  RestoreFrameEdge(self.Index(), rect, false);
  if (entry->Layered()) {
    CopyArea(entry->present.Dc(), entry->backBuffer.Dc(), rect);
    if (present) {
      const SIZE size = entry->owner->Size();
      PushLayered(window, entry->present.Dc(), size.cx, size.cy);
    }
  } else if (present) {
    CopyArea(entry->windowDc.get(), entry->backBuffer.Dc(), rect);
  }
  InvalidateChildWindowsOver(window, rect);
}

void InvalidateChildWindowsOver(HWND window, const RectF& rect) {
  const RECT area{Trunc(rect.X), Trunc(rect.Y), Trunc(rect.X + rect.Width), Trunc(rect.Y + rect.Height)};
  for (HWND child = GetWindow(window, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    if (!IsWindowVisible(child)) continue;
    RECT bounds{};
    GetWindowRect(child, &bounds);
    MapWindowPoints(HWND_DESKTOP, window, reinterpret_cast<POINT*>(&bounds), 2);
    RECT part{};
    if (!IntersectRect(&part, &bounds, &area)) continue;
    // In the child's own coordinates; its children (labels stacked in a
    // label) show the same composition.
    OffsetRect(&part, -bounds.left, -bounds.top);
    RedrawWindow(child, &part, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
  }
}

void RestoreFrameEdge(int windowIndex, const RectF& rect, bool redrawFrame) {
  WindowEntry* entry = EntryAt(windowIndex);
  const FrameComposer* frame = FrameComposer::Of(windowIndex);
  if (entry == nullptr || frame == nullptr || frame->Frameless()) return;
  const int corner = entry->owner->CornerRadius();
  const int m = frame->Margin();
  const RECT bounds = frame->WindowRect();
  const float width = static_cast<float>(bounds.right - bounds.left);
  const float height = static_cast<float>(bounds.bottom - bounds.top);
  const float reach = static_cast<float>(m + 3);
  const bool nearEdge = rect.X < reach || rect.Y < reach || rect.X + rect.Width > width - reach ||
                        rect.Y + rect.Height > height - reach;
  if (!nearEdge) return;
  GpGraphics* g = entry->backBuffer.Graphics();
  // Called between the paints of a larger area too: the area's clip is given
  // back for the controls painted after this one.
  const ClipScope callers(g);
  if (redrawFrame) {
    SetClipRect(g, rect);
    DrawWindowFrame(windowIndex, Trunc(width), Trunc(height), m, corner);
  }
  if (entry->Layered() && m == 5) {
    const RectF inner(5, 5, width - 10, height - 10);
    // Only the window's part of the back buffer: clearing the rest of it
    // (it is as large as the screen allows) costs a frame's time for nothing.
    SetClipRect(g, RectF(0, 0, width, height));
    SetClipRect(g, inner, CombineModeExclude);
    GdipGraphicsClear(g, kTransparentWhite);
    if (redrawFrame) DrawShadow(g, inner, corner, 0);
  }
}

void DrawWindowFrame(int windowIndex, int width, int height, int m, int corner) {
  WindowEntry* entry = EntryAt(windowIndex);
  if (entry == nullptr) return;
  GpGraphics* g = entry->backBuffer.Graphics();
  RectF r(static_cast<float>(m), static_cast<float>(m), static_cast<float>(width - 2 * m),
          static_cast<float>(height - 2 * m));
  if (corner != SquareCorners) {
    DrawRoundRect(g, r, 6, std::nullopt, MakeArgb(0x000000, 120));
    OffsetRectF(1, 1, -2, -2, r);
    DrawRoundRect(g, r, 4, std::nullopt, MakeArgb(0xFFFFFF, 70));
  } else {
    DrawRectFrame(g, r, MakeArgb(0x000000, 110));
    OffsetRectF(1, 1, -2, -2, r);
    DrawRectFrame(g, r, MakeArgb(0xFFFFFF, 70));
  }
}

}  // namespace tk
