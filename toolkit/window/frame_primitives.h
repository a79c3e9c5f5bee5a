#pragma once
// Small drawing and presentation helpers of the window frame, also used by
// the controls (frame styles, rounded rectangles, layered updates).
#include <optional>

#include "toolkit/core/handles.h"
#include "toolkit/core/surface.h"

namespace tk {

// Frame styles of DrawRectFrame; any other value is an ARGB pen colour.
inline constexpr ARGB FrameSunken = 1;
inline constexpr ARGB FrameRaised = 2;
inline constexpr ARGB FramePlain = 3;
inline constexpr ARGB FrameFocus = 4;

// Per-pixel-alpha update of a layered window from a DC, at its current position.
void PushLayered(HWND window, HDC source, int width, int height);

// Rounded window region; the system owns the region afterwards.
void SetRoundRegion(HWND window, int width, int height, int inset, int corner);

// Four rings outside the rectangle, diameters by corner (0 or not), alphas 75,
// 55, 25, 15 of the colour (a Windows colour).
void DrawShadow(GpGraphics* graphics, const RectF& rect, int corner, COLORREF colour);

void DrawRectFrame(GpGraphics* graphics, const RectF& rect, ARGB style, std::optional<ARGB> colour = std::nullopt,
                   float penWidth = 1.0f);

void DrawRoundRect(GpGraphics* graphics, const RectF& rect, float diameter, std::optional<ARGB> fill = std::nullopt,
                   std::optional<ARGB> pen = std::nullopt, float penWidth = 1.0f);

void FillRectF(GpGraphics* graphics, const RectF& rect, ARGB colour);

void OffsetRectF(float dx, float dy, float dwidth, float dheight, RectF& rect);

void SetClipRect(GpGraphics* graphics, const RectF& rect, CombineMode mode = CombineModeReplace);
void ResetClip(GpGraphics* graphics);

// Narrows the clip for a while and gives back the caller's clip afterwards:
// a control painted as a neighbour under another control's clip must stay
// within it, or it draws its translucent face over itself.
class ClipScope {
 public:
  explicit ClipScope(GpGraphics* graphics);
  ~ClipScope();
  ClipScope(const ClipScope&) = delete;
  ClipScope& operator=(const ClipScope&) = delete;

 private:
  GpGraphics* graphics_;
  RegionPtr saved_;
};

// AlphaBlend of a rectangle with a constant source alpha; the source's own
// alpha channel is not used.
void BlendConstant(HDC target, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                   int sourceWidth, int sourceHeight, int alpha);

// Clears a whole surface to transparent (all four bytes zero).
void ClearSurface(DibSurface& surface);

// Copies rect (truncated to whole pixels) between two DCs of the same layout.
void CopyArea(HDC target, HDC source, const RectF& rect);

// The whole image stretched into dest, in pixel units.
void DrawWholeImage(GpGraphics* graphics, GpImage* image, const RectF& dest,
                    GpImageAttributes* attributes = nullptr);

}  // namespace tk
