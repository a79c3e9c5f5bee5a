/*
 * Shared GDI+ drawing routines: a skin image stretched as a nine-grid, an image put into a clipped
 * or rounded rectangle with optional fades, the rounded-rectangle path, themed glow text, styled
 * text with a shadow or halo, and the gradient fill. Every image is drawn through PutImage with a
 * pixel source rectangle. Intermediate pictures (edge fades, halo) are composed on Scratch bitmaps
 * and then drawn onto the caller's graphics in one draw. No routine keeps state between calls.
 */
#include "toolkit/core/drawing.h"

#include <uxtheme.h>
#include <vssym32.h>

#include "toolkit/core/string_format.h"
#include "toolkit/core/colour.h"
#include "toolkit/core/geometry.h"
#include "toolkit/core/text.h"

namespace tk {

namespace {

// Source rectangle in pixels, no callback: the one way images are drawn here.
void PutImage(GpGraphics* graphics, GpImage* image, const RectF& dest, const RectF& source,
              GpImageAttributes* attributes = nullptr) {
  GdipDrawImageRectRect(graphics, image, dest.X, dest.Y, dest.Width, dest.Height, source.X, source.Y, source.Width,
                        source.Height, UnitPixel, attributes, nullptr, nullptr);
}

// A 32-bit ARGB scratch bitmap with a graphics on it; both freed together.
struct Scratch {
  BitmapPtr bitmap;
  GraphicsPtr graphics;

  // When the bitmap cannot be created, the graphics is never made and the object tests false, so
  // each user checks it before drawing.
  Scratch(int width, int height) {
    GdipCreateBitmapFromScan0(width, height, 0, PixelFormat32bppARGB, nullptr, Out(bitmap));
    if (bitmap) GdipGetImageGraphicsContext(bitmap.get(), Out(graphics));
  }
  ~Scratch() {
    graphics.reset();  // before the bitmap it draws into
    bitmap.reset();
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  explicit operator bool() const { return bitmap && graphics; }
};

// A fresh solid brush for each call, freed on return.
void DrawWide(GpGraphics* graphics, const WCHAR* text, INT length, GpFont* font, const RectF& layout,
              GpStringFormat* format, ARGB colour) {
  SolidBrushPtr brush;
  GdipCreateSolidFill(colour, Out(brush));
  GdipDrawString(graphics, text, length, font, &layout, format, brush.get());
}

}  // namespace

// centre is the stretchable middle cell in image pixels; the margins around it keep their size.
// Example: a 30x30 image with centre {10,10,10,10} gives R = B = 10; into a 100x50 dest, midW = 80
// and midH = 30, so the corners stay 10x10 and the top edge stretches from 10 to 80 wide.
void DrawNineGrid(GpGraphics* graphics, GpImage* image, const RectF& dest, const RectF& centre) {
  if (!image) return;
  UINT imageWidth = 0, imageHeight = 0;
  GdipGetImageWidth(image, &imageWidth);
  GdipGetImageHeight(image, &imageHeight);
  const double W = imageWidth, H = imageHeight;
  const double dx = dest.X, dy = dest.Y, dw = dest.Width, dh = dest.Height;
  const double ml = centre.X, mt = centre.Y, mw = centre.Width, mh = centre.Height;
  const double R = W - ml - mw;  // right column
  const double B = H - mt - mh;  // bottom row
  const double midW = dw - ml - R, midH = dh - mt - B;
  auto rect = [](double x, double y, double w, double h) {
    return RectF(static_cast<REAL>(x), static_cast<REAL>(y), static_cast<REAL>(w), static_cast<REAL>(h));
  };
  const struct {
    RectF dest, source;
  } cells[] = {
      {rect(dx, dy, ml, mt), rect(0, 0, ml, mt)},
      {rect(dx + ml, dy, midW, mt), rect(ml, 0, mw, mt)},
      {rect(dx + dw - R, dy, R, mt), rect(W - R, 0, R, mt)},
      {rect(dx, dy + mt, ml, midH), rect(0, mt, ml, mh)},
      {rect(dx + ml, dy + mt, midW, midH), centre},
      {rect(dx + dw - R, dy + mt, R, midH), rect(W - R, mt, R, mh)},
      {rect(dx, dy + dh - B, ml, B), rect(0, H - B, ml, B)},
      {rect(dx + ml, dy + dh - B, midW, B), rect(ml, H - B, mw, B)},
      {rect(dx + dw - R, dy + dh - B, R, B), rect(W - R, H - B, R, B)},
  };
  for (const auto& cell : cells) PutImage(graphics, image, cell.dest, cell.source);
}

void DrawImageInRect(GpGraphics* graphics, const Ex_Image& image, const RectF& rect, int diameter, ARGB back,
                     int mode, GpImageAttributes* attributes, bool fadeEdges) {
  GpImage* handle = image.Handle();
  if (!handle) return;

  // Holds the rounded clip path until the image has been drawn.
  PathPtr path;
  if (diameter == 0) {
    GdipSetClipRect(graphics, rect.X, rect.Y, rect.Width, rect.Height, CombineModeReplace);
  } else {
    CreateRoundRectPath(rect, diameter, path);
    GdipSetClipPath(graphics, path.get(), CombineModeReplace);
  }

  const REAL w = static_cast<REAL>(image.Width()), h = static_cast<REAL>(image.Height());
  const RectF whole(0, 0, w, h);
  // Mode 1 stretches the whole image over rect; any other mode draws it at its own size from
  // rect's top-left, cut off by the clip.
  if (mode == 1) {
    PutImage(graphics, handle, rect, whole, attributes);
  } else if (!fadeEdges) {
    PutImage(graphics, handle, RectF(rect.X, rect.Y, w, h), whole, attributes);
  } else {
    // Compose image and fades on a scratch bitmap of the rectangle's size,
    // then put that down in one draw.
    Scratch scratch(Trunc(rect.Width), Trunc(rect.Height));
    if (scratch) {
      // The attributes apply once, when the composed picture is put down:
      // applied here as well, a fading alpha would mix the back colour into
      // the image before the whole is faded again.
      GdipGraphicsClear(scratch.graphics.get(), WithAlpha(back, 255));
      PutImage(scratch.graphics.get(), handle, whole, whole);
      // The fade band is 100 pixels on an image over 100 pixels and half the image below that: 150
      // wide gives 100, 80 wide gives 40.
      const int fw = Trunc(w > 100 ? 100 : w / 2);
      const int fh = Trunc(h > 100 ? 100 : h / 2);
      // The fades run from transparent to opaque back colour toward the right and bottom edges, so
      // the image melts into the back colour.
      const ARGB clear = WithAlpha(back, 0), solid = WithAlpha(back, 255);
      // FillGradient stops one pixel short of its rectangle in both directions;
      // each fade reaches one pixel further along the edge it runs down, or the
      // image's bottom-right pixel would be left unfaded.
      FillGradient(scratch.graphics.get(), RectF(0, h - static_cast<REAL>(fh), w + 1, static_cast<REAL>(fh + 1)), clear, solid,
                   LinearGradientModeVertical);
      FillGradient(scratch.graphics.get(), RectF(w - static_cast<REAL>(fw), 0, static_cast<REAL>(fw + 1), h + 1), clear, solid,
                   LinearGradientModeHorizontal);
      // The scratch is rect-sized and the source is the same size, so the composed picture lands
      // one-to-one; any scratch area outside the image stays back colour from the clear.
      PutImage(graphics, scratch.bitmap.get(), rect, RectF(0, 0, rect.Width, rect.Height), attributes);
    }
  }

  path.reset();
  // The clip is reset so later drawing on this graphics is not confined to rect.
  GdipResetClip(graphics);
}

// Arcs run clockwise from the top-right corner and the figure is closed between them. If the path
// cannot be created, it stays null. Example: rect {0,0,100,40} with diameter 10 puts the top-right
// arc's box at (90,0) and the bottom-right one at (90,29).
void CreateRoundRectPath(const RectF& rect, int diameter, PathPtr& path) {
  const REAL d = static_cast<REAL>(diameter);
  const REAL left = rect.X, top = rect.Y;
  const REAL right = rect.X + rect.Width, bottom = rect.Y + rect.Height;
  path.reset();
  GdipCreatePath(FillModeAlternate, Out(path));
  if (!path) return;
  // The -1 and -0.5 nudges shape the lower and left corners; they are part of
  // the look every skinned frame is drawn with.
  GdipAddPathArc(path.get(), right - d, top, d, d, 270, 90);
  GdipAddPathArc(path.get(), right - d, bottom - d - 1, d, d, 0, 90);
  GdipAddPathArc(path.get(), left, bottom - d - 0.5f, d, d, 90, 90);
  GdipAddPathArc(path.get(), left, top - 0.5f, d, d, 180, 90);
  GdipClosePathFigure(path.get());
}

bool DrawGlowText(HWND window, HDC dc, std::string_view text, const RectF& rect, int glowSize) {
  struct ThemeDeleter {
    void operator()(void* theme) const noexcept { CloseThemeData(static_cast<HTHEME>(theme)); }
  };
  // The theme handle is closed when the function returns.
  const std::unique_ptr<void, ThemeDeleter> theme(OpenThemeData(window, L"TextStyle"));
  if (!theme) return false;

  const int x = Trunc(rect.X), y = Trunc(rect.Y), w = Trunc(rect.Width), h = Trunc(rect.Height);
  const MemoryDc memory(CreateCompatibleDC(dc));
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = w;
  info.bmiHeader.biHeight = -h;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  const BitmapHandle dib(CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (memory && dib) {
    const SelectedObject selected(memory.get(), dib.get());
    // The DIB first takes what the DC already shows under rect, so the composited glow is blended
    // over the real background before it is copied back.
    BitBlt(memory.get(), 0, 0, w, h, dc, x, y, SRCCOPY);
    const WideText wide = ToWide(text);
    // The layout starts glowSize pixels in from the left, leaving room for the glow on that side.
    RECT layout{glowSize, 0, w, h};
    DTTOPTS options{};
    options.dwSize = sizeof(options);
    options.dwFlags = DTT_GLOWSIZE | DTT_COMPOSITED;
    options.iGlowSize = glowSize;
    DrawThemeTextEx(static_cast<HTHEME>(theme.get()), memory.get(), TEXT_LABEL, 0, WidePtr(wide), -1,
                    DT_SINGLELINE, &layout, &options);
    BitBlt(dc, x, y, w, h, memory.get(), 0, 0, SRCCOPY);
  }
  return true;
}

// Dark unless at least two of the three channels are 126 or more; alpha is ignored. (200,200,50)
// is light; (200,50,50) is dark.
bool IsDarkColour(ARGB colour) {
  const bool red = ((colour >> 16) & 0xFF) >= 126;
  const bool green = ((colour >> 8) & 0xFF) >= 126;
  const bool blue = (colour & 0xFF) >= 126;
  return !((red && green) || (red && blue) || (green && blue));
}

void DrawTextStyled(const RectF& rect, GpGraphics* graphics, std::string_view text, GpFont* font, ARGB colour,
                    int align, int trimming, int hotkeyPrefix, int flags, int effect,
                    std::optional<ARGB> effectColour) {
  RectF box = rect;
  const WideText wide = ToWideLines(text);
  const INT length = wide.empty() ? 0 : lstrlenW(wide.data());

  Ex_StringFormat format;
  format.CreateTypographic();
  // Codes 3-5 use the same horizontal alignment as 0-2 and are centred vertically below.
  format.SetAlign(align > 2 ? align - 3 : align);
  format.SetTrimming(trimming);
  format.SetHotkeyPrefix(hotkeyPrefix);
  format.SetFlags(flags);

  if (align > 2) {
    const RectF zero(0, 0, 0, 0);
    RectF measured{};
    // A zero layout rectangle measures the text unbounded. The box then shrinks to that height and
    // is centred: a 40-high box with 14-high text gets Y += 13 and height 14.
    GdipMeasureString(graphics, WidePtr(wide), length, font, &zero, format.Handle(), &measured, nullptr, nullptr);
    const int textHeight = Trunc(measured.Height);
    box.Y += (box.Height - static_cast<REAL>(textHeight)) / 2;
    box.Height = static_cast<REAL>(textHeight);
  }

  if (effect != EffectNone) {
    // Both an omitted colour and 0xFFFFFFFF choose the shade by contrast: white at alpha 90 behind
    // dark text, black at alpha 70 behind light text.
    ARGB shade = effectColour.value_or(0xFFFFFFFFu);
    if (shade == 0xFFFFFFFFu) shade = IsDarkColour(colour) ? MakeArgb(0xFFFFFF, 90) : MakeArgb(0x000000, 70);
    switch (effect) {
      case EffectShadowUpLeft:
      case EffectShadowDownRight: {
        // The shadow is the same text moved one pixel along both axes.
        const REAL offset = effect == EffectShadowUpLeft ? -1.0f : 1.0f;
        const RectF moved(box.X + offset, box.Y + offset, box.Width, box.Height);
        DrawWide(graphics, WidePtr(wide), length, font, moved, format.Handle(), shade);
        break;
      }
      case EffectHalo:
        DrawHaloText(box, graphics, WidePtr(wide), format.Handle(), font, shade);
        break;
      default:
        break;
    }
  }

  // The text itself is drawn last so it lies over its shadow or halo.
  DrawWide(graphics, WidePtr(wide), length, font, box, format.Handle(), colour);
}

void DrawHaloText(const RectF& rect, GpGraphics* graphics, const WCHAR* text, GpStringFormat* format, GpFont* font,
                  ARGB colour) {
  // The text is laid out two pixels larger so that the shifted copies still fit.
  const REAL width = rect.Width + 2, height = rect.Height + 2;

  // Draw the text slightly spread out, shrink it to a third with a smooth
  // filter, and stretch it back under the real text: a soft halo.
  Scratch spread(Trunc(width), Trunc(height));
  if (!spread) return;
  GdipSetSmoothingMode(spread.graphics.get(), SmoothingModeAntiAlias);
  GdipSetTextRenderingHint(spread.graphics.get(), TextRenderingHintAntiAliasGridFit);
  SolidBrushPtr brush;
  GdipCreateSolidFill(colour, Out(brush));
  // Four copies at offsets 1 and 2 in x and y thicken the glyphs before the blur.
  for (int i = 1; i <= 2; ++i) {
    for (int j = 1; j <= 2; ++j) {
      const RectF layout(static_cast<REAL>(i), static_cast<REAL>(j), width, height);
      GdipDrawString(spread.graphics.get(), text, -1, font, &layout, format, brush.get());
    }
  }

  // Example: a 60x18 rect gives a 62x20 spread bitmap and a 20x6 small one.
  const int smallWidth = Trunc(width / 3), smallHeight = Trunc(height / 3);
  Scratch small(smallWidth, smallHeight);
  if (!small) return;
  GdipSetSmoothingMode(small.graphics.get(), SmoothingModeAntiAlias);
  GdipSetCompositingQuality(small.graphics.get(), CompositingQualityGammaCorrected);
  // The high-quality bilinear shrink to a third is what blurs the thickened text.
  GdipSetInterpolationMode(small.graphics.get(), InterpolationModeHighQualityBilinear);
  const RectF smallWhole(0, 0, static_cast<REAL>(smallWidth), static_cast<REAL>(smallHeight));
  PutImage(small.graphics.get(), spread.bitmap.get(), smallWhole, RectF(0, 0, width, height));

  // Stretched back over rect, moved up and left by 2 and grown by 2 and 3, so the halo spills past
  // the text on every side.
  PutImage(graphics, small.bitmap.get(), RectF(rect.X - 2, rect.Y - 2, rect.Width + 2, rect.Height + 3),
                smallWhole);
}

void FillGradient(GpGraphics* graphics, const RectF& rect, ARGB colour1, ARGB colour2, int mode) {
  LineBrushPtr brush;
  // mode is passed straight through as a LinearGradientMode.
  GdipCreateLineBrushFromRect(&rect, colour1, colour2, static_cast<LinearGradientMode>(mode), WrapModeTileFlipXY,
                              Out(brush));
  // If the brush cannot be created, nothing is filled.
  if (brush) GdipFillRectangle(graphics, brush.get(), rect.X, rect.Y, rect.Width - 1, rect.Height - 1);
}

}  // namespace tk
