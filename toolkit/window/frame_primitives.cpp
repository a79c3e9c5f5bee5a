/*
 * Drawing and presentation helpers for the window frame and the controls: per-pixel-alpha layered
 * updates, rounded window regions, ring shadows, bevelled or plain rectangle frames, rounded
 * paths, clip save and restore, and a few GDI blits. The GDI+ routines each build their pen, brush
 * or path in a smart pointer for one call, so nothing outlives the call. ClipScope saves the
 * caller's clip when it is built and puts it back when it is destroyed.
 */
#include "toolkit/window/frame_primitives.h"

#include "toolkit/core/colour.h"
#include "toolkit/core/geometry.h"

namespace tk {

// A null destination point keeps the window where it is; AC_SRC_ALPHA blends with each pixel's own
// alpha, so source is expected to hold premultiplied alpha.
void PushLayered(HWND window, HDC source, int width, int height) {
  SIZE size{width, height};
  POINT origin{0, 0};
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  UpdateLayeredWindow(window, nullptr, nullptr, &size, source, &origin, 0, &blend, ULW_ALPHA);
}

void SetRoundRegion(HWND window, int width, int height, int inset, int corner) {
  // The +1 stretches the region to width - inset and height - inset, so with width 200 and inset 0
  // the right coordinate passed is 201.
  HRGN region = CreateRoundRectRgn(inset, inset, width - inset + 1, height - inset + 1, corner, corner);
  if (region != nullptr) SetWindowRgn(window, region, TRUE);  // the system owns it now
}

void DrawShadow(GpGraphics* graphics, const RectF& rect, int corner, COLORREF colour) {
  static constexpr int kSquare[] = {4, 7, 11, 14};
  static constexpr int kRound[] = {11, 14, 17, 20};
  static constexpr int kAlpha[] = {75, 55, 25, 15};
  RectF ring = rect;
  // Each pass grows the ring by one pixel on every side, so rect 10,10,100,50 gives 9,9,102,52
  // first and 6,6,108,58 last; each later ring is larger and fainter.
  for (int i = 0; i < 4; ++i) {
    OffsetRectF(-1, -1, 2, 2, ring);
    DrawRoundRect(graphics, ring, static_cast<float>(corner == 0 ? kSquare[i] : kRound[i]), std::nullopt,
                  MakeArgb(colour, kAlpha[i]));
  }
}

namespace {

void Line(GpGraphics* graphics, ARGB colour, float width, float x1, float y1, float x2, float y2) {
  PenPtr pen;
  GdipCreatePen1(colour, width, UnitPixel, Out(pen));
  GdipDrawLine(graphics, pen.get(), x1, y1, x2, y2);
}

void Outline(GpGraphics* graphics, ARGB colour, float width, const RectF& r, bool dashed) {
  PenPtr pen;
  GdipCreatePen1(colour, width, UnitPixel, Out(pen));
  if (dashed) GdipSetPenDashStyle(pen.get(), DashStyleDash);
  // One pixel less in each direction keeps the outline on r's own last row and column.
  GdipDrawRectangle(graphics, pen.get(), r.X, r.Y, r.Width - 1, r.Height - 1);
}

}  // namespace

void DrawRectFrame(GpGraphics* graphics, const RectF& r, ARGB style, std::optional<ARGB> colour, float b) {
  // The last pixel column and row inside r; the lines below run on these edges.
  const float right = r.X + r.Width - 1;
  const float bottom = r.Y + r.Height - 1;
  switch (style) {
    // Dark top and left at full pen width, light bottom and right at half width; raised swaps them
    // and stops its lines one pixel short of the far corner.
    case FrameSunken:
      Line(graphics, MakeArgb(0x000000, 160), b, r.X, r.Y, right, r.Y);
      Line(graphics, MakeArgb(0x000000, 160), b, r.X, r.Y, r.X, bottom);
      Line(graphics, MakeArgb(0xFFFFFF, 245), b / 2, r.X, bottom, right, bottom);
      Line(graphics, MakeArgb(0xFFFFFF, 245), b / 2, right, r.Y, right, bottom);
      break;
    case FrameRaised:
      Line(graphics, MakeArgb(0xFFFFFF, 245), b / 2, r.X, r.Y, right - 1, r.Y);
      Line(graphics, MakeArgb(0xFFFFFF, 245), b / 2, r.X, r.Y, r.X, bottom - 1);
      Line(graphics, MakeArgb(0x000000, 168), b, r.X, bottom, right, bottom);
      Line(graphics, MakeArgb(0x000000, 168), b, right, r.Y, right, bottom - 1);
      break;
    case FramePlain:
      Outline(graphics, colour.value_or(0xFF646464), b, r, false);
      break;
    case FrameFocus:
      Outline(graphics, colour.value_or(MakeArgb(0x000000, 90)), b, r, true);
      break;
    // Any style outside the four named ones is taken as the pen colour itself.
    default:
      Outline(graphics, style, b, r, false);
      break;
  }
}

void DrawRoundRect(GpGraphics* graphics, const RectF& r, float d, std::optional<ARGB> fill, std::optional<ARGB> pen,
                   float penWidth) {
  PathPtr path;
  GdipCreatePath(FillModeAlternate, Out(path));
  // Four arcs of diameter d, clockwise from the top-left corner, each kept inside the last pixel
  // by the -1; closing the figure joins them with the straight sides.
  GdipAddPathArc(path.get(), r.X, r.Y, d, d, 180, 90);
  GdipAddPathArc(path.get(), r.X + r.Width - d - 1, r.Y, d, d, 270, 90);
  GdipAddPathArc(path.get(), r.X + r.Width - d - 1, r.Y + r.Height - d - 1, d, d, 0, 90);
  GdipAddPathArc(path.get(), r.X, r.Y + r.Height - d - 1, d, d, 90, 90);
  GdipClosePathFigure(path.get());
  // The fill goes first, so the outline is drawn over it.
  if (fill) {
    SolidBrushPtr brush;
    GdipCreateSolidFill(*fill, Out(brush));
    GdipFillPath(graphics, brush.get(), path.get());
  }
  if (pen) {
    PenPtr outline;
    GdipCreatePen1(*pen, penWidth, UnitPixel, Out(outline));
    GdipDrawPath(graphics, outline.get(), path.get());
  }
}

void FillRectF(GpGraphics* graphics, const RectF& r, ARGB colour) {
  SolidBrushPtr brush;
  GdipCreateSolidFill(colour, Out(brush));
  GdipFillRectangle(graphics, brush.get(), r.X, r.Y, r.Width, r.Height);
}

// Origin and size move separately: (-1, -1, 2, 2) grows the rectangle by one pixel on every side.
void OffsetRectF(float dx, float dy, float dwidth, float dheight, RectF& rect) {
  rect.X += dx;
  rect.Y += dy;
  rect.Width += dwidth;
  rect.Height += dheight;
}

void SetClipRect(GpGraphics* graphics, const RectF& rect, CombineMode mode) {
  GdipSetClipRect(graphics, rect.X, rect.Y, rect.Width, rect.Height, mode);
}

void ResetClip(GpGraphics* graphics) { GdipResetClip(graphics); }

ClipScope::ClipScope(GpGraphics* graphics) : graphics_(graphics) {
  GdipCreateRegion(Out(saved_));
  // When the region cannot be made or the clip cannot be read, saved_ stays empty and the
  // destructor clears the clip instead.
  if (saved_ && GdipGetClip(graphics_, saved_.get()) != Ok) saved_.reset();
}

ClipScope::~ClipScope() {
  if (saved_) {
    GdipSetClipRegion(graphics_, saved_.get(), CombineModeReplace);
  } else {
    GdipResetClip(graphics_);
  }
}

void BlendConstant(HDC target, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                   int sourceWidth, int sourceHeight, int alpha) {
  // AlphaFormat 0 applies only the constant alpha; the value is cast to BYTE.
  BLENDFUNCTION blend{AC_SRC_OVER, 0, static_cast<BYTE>(alpha), 0};
  AlphaBlend(target, x, y, width, height, source, sourceX, sourceY, sourceWidth, sourceHeight, blend);
}

void ClearSurface(DibSurface& surface) {
  // GDI writes zero into all four bytes: fully transparent black.
  PatBlt(surface.Dc(), 0, 0, surface.Width(), surface.Height(), BLACKNESS);
}

void CopyArea(HDC target, HDC source, const RectF& r) {
  // The same truncated rectangle is used in both DCs, so width 5.9 copies 5 pixels.
  BitBlt(target, Trunc(r.X), Trunc(r.Y), Trunc(r.Width), Trunc(r.Height), source, Trunc(r.X), Trunc(r.Y), SRCCOPY);
}

void DrawWholeImage(GpGraphics* graphics, GpImage* image, const RectF& dest, GpImageAttributes* attributes) {
  UINT width = 0;
  UINT height = 0;
  GdipGetImageWidth(image, &width);
  GdipGetImageHeight(image, &height);
  // The source rectangle is the image's full size, so the whole image is scaled into dest.
  GdipDrawImageRectRect(graphics, image, dest.X, dest.Y, dest.Width, dest.Height, 0, 0, static_cast<REAL>(width),
                        static_cast<REAL>(height), UnitPixel, attributes, nullptr, nullptr);
}

}  // namespace tk
