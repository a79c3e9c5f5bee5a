// Frame composition: the background bitmap (skin, key colour), the back
// buffer (background plus caption, controls, frame and shadow), its
// presentation, and the frame settings.
#include "toolkit/window/frame_composition.h"

#include <algorithm>
#include <string>

#include "toolkit/core/colour.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/geometry.h"
#include "toolkit/core/text.h"
#include "toolkit/core/timer.h"
#include "toolkit/window/ex_window.h"
#include "toolkit/window/frame_primitives.h"
#include "toolkit/window/input_routing.h"

namespace tk {
namespace {

// Alpha 0 with white colour channels: clearing with it leaves every pixel that the background
// drawing does not cover fully transparent.
constexpr ARGB kTransparentWhite = 0x00FFFFFF;

// Keeps the colours and scales alpha by a / 255.
ImageAttributesPtr AlphaScaling(int alpha) {
  // Builds an identity colour matrix whose alpha factor is alpha / 255. For example, alpha 128
  // gives a factor of about 0.502, so an opaque skin pixel is drawn with alpha of about 128. The
  // returned ImageAttributesPtr owns the attributes.
  ImageAttributesPtr attributes;
  GdipCreateImageAttributes(Out(attributes));
  ColorMatrix matrix{};
  for (int i = 0; i < 5; ++i) matrix.m[i][i] = 1.0f;
  matrix.m[3][3] = static_cast<REAL>(alpha) / 255.0f;
  GdipSetImageAttributesColorMatrix(attributes.get(), ColorAdjustTypeDefault, TRUE, &matrix, nullptr,
                                    ColorMatrixFlagsDefault);
  return attributes;
}

// The skin's base colour: its pixel at 85 % of width and height.
COLORREF SkinKeyColour(const Ex_Image& skin) {
  // For a 200 x 100 skin this reads the pixel at (170, 85); Trunc drops the fraction, so a 7 x 7
  // skin reads (5, 5).
  return ColorRefFromArgb(skin.Pixel(Trunc(0.85 * skin.Width()), Trunc(0.85 * skin.Height())));
}

// The width of the faded band for a skin side. It is half the side up to 100 pixels and 100 above
// that, so 80 gives 40 and 150 gives 100.
int EdgeFade(UINT size) { return size > 100 ? 100 : static_cast<int>(size / 2); }

bool MakeSurface(DibSurface& surface, HDC compatibleWith, int width, int height) {
  // On failure the surface is left as Make left it and the rendering modes are not set.
  if (!surface.Make(compatibleWith, width, height)) return false;
  GdipSetSmoothingMode(surface.Graphics(), SmoothingModeAntiAlias);
  GdipSetTextRenderingHint(surface.Graphics(), TextRenderingHintAntiAliasGridFit);
  return true;
}

}  // namespace

void FrameComposer::Configure(const Settings& settings) {
  skinImage_.LoadFromBytes(settings.skin);  // empty bytes leave it empty
  // Not given, the key colour comes from the skin in the first Redraw, or
  // is 0 without one: nothing of a previous window carries over.
  keyColourGiven_ = settings.keyColour.has_value();
  keyColour_ = settings.keyColour.value_or(0);
  fadeSkinEdges_ = settings.fadeSkinEdges;
  cornerRadius_ = settings.cornerRadius;
  // The nine-grid centre is taken only in frameless mode; otherwise nineGridCentre_ keeps the
  // value it already had.
  if (Frameless()) nineGridCentre_ = settings.nineGridCentre;
}

void FrameComposer::CopySettingsFrom(const FrameComposer& other) {
  // Opacity, stretching and size are not copied here; Attach sets them.
  keyColour_ = other.keyColour_;
  cornerRadius_ = other.cornerRadius_;
  nineGridCentre_ = other.nineGridCentre_;
  fadeSkinEdges_ = other.fadeSkinEdges_;
  // Shared, not cloned: a GDI+ clone may still read the encoded bytes that
  // only the original's record keeps alive.
  skinImage_ = other.skinImage_.Copy();
}

void FrameComposer::Attach(HWND window, int stretchSkin, int opacity) {
  stretchSkin_ = stretchSkin;
  opacity_ = opacity;
  GetWindowRect(window, &windowRect_);
  // The size is taken from the window rectangle. For example, (100, 50)-(500, 350) gives 400 x
  // 300.
  size_ = {windowRect_.right - windowRect_.left, windowRect_.bottom - windowRect_.top};
}

void FrameComposer::UpdateWindowRect(HWND window) { GetWindowRect(window, &windowRect_); }

void FrameComposer::MakeSurfaces(WindowEntry& entry, bool withBackBuffer) {
  HDC dc = entry.windowDc.get();
  if (withBackBuffer) {
    // The back buffer has the maximum tracking size, so it never has to grow with the window.
    // OnSize passes false and keeps it.
    MakeSurface(entry.backBuffer, dc, GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK));
  }
  MakeSurface(entry.background, dc, size_.cx, size_.cy);
  // Only a layered window gets the present surface, which PresentFrame copies into before
  // PushLayered.
  if (entry.Layered()) MakeSurface(entry.present, dc, size_.cx, size_.cy);
}

std::optional<COLORREF> FrameComposer::FirstFrameKeyColour() const {
  return keyColourGiven_ ? std::optional<COLORREF>(keyColour_) : std::nullopt;
}

void FrameComposer::Detach() {
  skinImage_.Release();
  // A detach in the middle of composing does not leave mouse routing and control painting paused.
  redrawing_ = 0;
}

void FrameComposer::Release() {
  skinImage_.Release();
  // Unlike Detach, Release also drops the nine-grid centre.
  nineGridCentre_.reset();
}

int FrameComposer::Margin() const {
  const WindowEntry* entry = window_.Entry();
  // Without an entry the margin is also 5.
  return (entry != nullptr && IsZoomed(entry->handle)) ? 0 : 5;
}

FrameComposer* FrameComposer::Of(int windowIndex) {
  Ex_Window* owner = WindowAt(windowIndex);
  return owner != nullptr ? &owner->frame_ : nullptr;
}

// The branches are checked in order: frameless first, then non-layered, then layered. With m 5 and
// a 400 x 300 window, inner is (5, 5, 390, 290).
void FrameComposer::DrawBackground(WindowEntry& entry, int m) {
  GpGraphics* g = entry.background.Graphics();
  const int width = size_.cx;
  const int height = size_.cy;
  const RectF inner(static_cast<float>(m), static_cast<float>(m), static_cast<float>(width - 2 * m),
                    static_cast<float>(height - 2 * m));
  GpImage* image = skinImage_.Handle();
  const UINT iw = skinImage_.Width();
  const UINT ih = skinImage_.Height();
  // For a 300 x 80 skin, the right fade band is 100 wide and the bottom band is 40 high.
  const float fw = static_cast<float>(EdgeFade(iw));
  const float fh = static_cast<float>(EdgeFade(ih));

  if (Frameless()) {
    // The skin is the whole window.
    GdipGraphicsClear(g, kTransparentWhite);
    if (image == nullptr) return;
    // With no nine-grid, or one with zero or negative width or height, the skin is drawn at its
    // own size from the origin and is not stretched.
    const bool plain = !nineGridCentre_ || nineGridCentre_->Width <= 0 || nineGridCentre_->Height <= 0;
    if (plain) {
      DrawWholeImage(g, image, RectF(0, 0, static_cast<REAL>(iw), static_cast<REAL>(ih)));
    } else {
      DrawNineGrid(g, image, RectF(0, 0, static_cast<REAL>(width), static_cast<REAL>(height)), *nineGridCentre_);
    }
    return;
  }

  if (!entry.Layered()) {
    // The opaque key colour shows wherever the skin does not reach.
    GdipGraphicsClear(g, MakeArgb(keyColour_, 255));
    if (image == nullptr) return;
    if (stretchSkin_ == 0) {
      const float fm = static_cast<float>(m);
      DrawWholeImage(g, image, RectF(fm, fm, static_cast<REAL>(iw), static_cast<REAL>(ih)));
      if (fadeSkinEdges_ != 0) {
        const ARGB from = MakeArgb(keyColour_, 0);
        const ARGB to = MakeArgb(keyColour_, 255);
        // These two gradients run from transparent to opaque key colour over the bottom fh rows
        // and the right fw columns of the skin, blending its edges into the background. With m 5
        // and a 300 x 80 skin, the bottom band starts at y 46, is 40 high and 305 wide; the right
        // band starts at x 206 and is 85 high.
        FillGradient(g, RectF(fm, static_cast<REAL>(ih) + fm - fh + 1, static_cast<REAL>(iw) + fm, fh), from, to, 1);
        FillGradient(g, RectF(static_cast<REAL>(iw) + fm - fw + 1, fm, fw, static_cast<REAL>(ih) + fm), from, to, 0);
      }
    } else {
      DrawWholeImage(g, image, inner);
    }
    return;
  }

  // For example, opacity 300 is clamped to 255 and -5 to 0.
  const int alpha = std::clamp(opacity_, 0, 255);
  GdipGraphicsClear(g, kTransparentWhite);
  if (cornerRadius_ != SquareCorners) {
    // Rounded frames fill a rounded rectangle of radius 7 with the key colour at the window's
    // alpha; square frames fill the plain rectangle.
    DrawRoundRect(g, inner, 7, MakeArgb(keyColour_, alpha));
  } else {
    FillRectF(g, inner, MakeArgb(keyColour_, alpha));
  }
  if (image == nullptr) return;
  // The skin's alpha is scaled to the window opacity, so the skin fades with its backing fill.
  ImageAttributesPtr attributes = AlphaScaling(alpha);
  if (cornerRadius_ != SquareCorners) {
    DrawImageInRect(g, skinImage_, inner, 9, MakeArgb(keyColour_, alpha), stretchSkin_, attributes.get(),
                    fadeSkinEdges_ != 0);
  } else if (stretchSkin_ == 0) {
    DrawImageInRect(g, skinImage_, inner, 0, MakeArgb(keyColour_, alpha), 0, attributes.get(), fadeSkinEdges_ != 0);
  } else {
    DrawWholeImage(g, image, inner, attributes.get());
  }
}

void FrameComposer::PresentFrame(WindowEntry& entry) {
  const int width = size_.cx;
  const int height = size_.cy;
  if (!entry.Layered()) {
    // Only the window-size corner of the larger back buffer is copied.
    BitBlt(entry.windowDc.get(), 0, 0, width, height, entry.backBuffer.Dc(), 0, 0, SRCCOPY);
  } else {
    // A layered window cannot be painted through its DC, so the frame goes through the window-size
    // present surface and then PushLayered.
    BitBlt(entry.present.Dc(), 0, 0, width, height, entry.backBuffer.Dc(), 0, 0, SRCCOPY);
    PushLayered(entry.handle, entry.present.Dc(), width, height);
  }
}

// Steps: background, background routine, copy into the back buffer, caption, overlay routine,
// controls, region, frame and shadow, child invalidation, then the fade or the present. It returns
// 0 when there is no entry or DC, or when the window goes away part way through; otherwise it
// returns 1.
int FrameComposer::Redraw(std::span<const unsigned char> skin, std::optional<COLORREF> keyColour, bool fadeIn) {
  WindowEntry* entry = window_.Entry();
  if (entry == nullptr || !entry->windowDc) return 0;
  redrawing_ = 1;
  fadingIn_ = false;
  const HWND window = entry->handle;
  const WindowRef self(window, &window_);
  const WindowRoutines& routines = window_.routines_;
  CaptionBar& caption = window_.caption_;

  if (!skin.empty()) skinImage_.LoadFromBytes(skin);
  // A missing colour or -1 takes the colour from the skin. Without a skin image, keyColour_ keeps
  // its current value.
  if (!keyColour || *keyColour == static_cast<COLORREF>(-1)) {
    if (skinImage_.Handle() != nullptr) keyColour_ = SkinKeyColour(skinImage_);
  } else {
    keyColour_ = *keyColour;
  }

  // Routines, the icon and text queries and the region all reach the
  // application, which may close the window: after each the window is
  // resolved again, and the frame is dropped when it is gone.
  const int width = size_.cx;
  const int height = size_.cy;
  const int m = Margin();
  DrawBackground(*entry, m);
  CallRoutine(routines.onPaintBackground, window, entry->background.Graphics(), entry->background.Dc(), width,
              height);
  if ((entry = self.Resolve()) == nullptr) return 0;

  BitBlt(entry->backBuffer.Dc(), 0, 0, width, height, entry->background.Dc(), 0, 0, SRCCOPY);
  const bool framed = !Frameless();
  if (framed) {
    // If the icon cannot be drawn, the redraw stops there and returns 0.
    if (caption.Has(CaptionIconBit) && !caption.DrawIcon(window, m)) return 0;
    const std::string title = WindowGbkText(window);
    // WindowGbkText can reach the application, so the window is checked before the title is used.
    if (!self.Resolve()) return 0;
    caption.SetTitle(title, false, false);
    caption.LayoutButtons(m);
    if ((entry = self.Resolve()) == nullptr) return 0;
  }

  CallRoutine(routines.onPaintOverlay, window, entry->background.Graphics(), entry->background.Dc(), width, height);
  if (!self.Resolve()) return 0;

  // The controls paint into the back buffer only (present 0); their paint
  // protocol holds back while the window is busy, so the flag is lowered
  // for exactly this step.
  redrawing_ = 0;
  RedrawControls(std::nullopt, std::nullopt);
  if (!self.Resolve()) return 0;
  redrawing_ = 1;

  if (framed) {
    // The entry is read again here. Only non-layered windows get a region; layered ones get a drop
    // shadow instead while the margin is above 0.
    if (!window_.Entry()->Layered()) SetRoundRegion(window, width, height, m, cornerRadius_);
    if ((entry = self.Resolve()) == nullptr) return 0;
    DrawWindowFrame(window_.WindowIndex(), width, height, m, cornerRadius_);
    if (entry->Layered() && m > 0) {
      const RectF inner(static_cast<float>(m), static_cast<float>(m), static_cast<float>(width - 2 * m),
                        static_cast<float>(height - 2 * m));
      DrawShadow(entry->backBuffer.Graphics(), inner, cornerRadius_, 0);
    }
  }

  // Child windows over the whole frame repaint above the new frame.
  InvalidateChildWindowsOver(window, RectF(0, 0, static_cast<REAL>(width), static_cast<REAL>(height)));
  if (fadeIn) {
    // The fade-in ticks bring the frame to the screen and lower the flag; a
    // fade already running carries on from where it is.
    fadingIn_ = true;
    // The function returns before PresentFrame, so redrawing_ stays 1 until the fade ticks lower
    // it.
    StartTimer(window, FadeInTimerId);
    return 1;
  }
  PresentFrame(*entry);
  // PresentFrame can reach the application, so the flag is lowered only if the window still
  // exists.
  if (self.Resolve()) redrawing_ = 0;
  return 1;
}

void FrameComposer::RedrawControls(std::optional<int> controlId, std::optional<int> state) {
  const WindowEntry* entry = window_.Entry();
  if (entry == nullptr) return;
  const HWND window = entry->handle;
  // Without a state the paint goes into the back buffer only.
  const int present = state.value_or(0);
  if (controlId) {
    const int index = window_.WindowIndex();
    const int position = FindControlPosition(index, *controlId);
    const ControlEntry* control = ControlEntryAt(index, position);
    // An unknown id or a hidden control gets no paint.
    if (control != nullptr && control->visible != 0) {
      SendToControl(index, position, window, WM_PAINT, 0, PaintNormal, present);
    }
    return;
  }
  const RectF whole(0, 0, static_cast<REAL>(size_.cx), static_cast<REAL>(size_.cy));
  // Without an id, every control over the whole window repaints.
  RepaintControlsIn(window, whole, present);
}

GpImage* FrameComposer::SkinImageHandle(std::optional<GpImage*> image) {
  // SetHandle lets the previous image go and keeps one handed back to it.
  if (image) skinImage_.SetHandle(*image);
  return skinImage_.Handle();
}

void FrameComposer::OnSize(HWND window, int width, int height) {
  // A minimised window reports 0 x 0; its surfaces stay as they are.
  if (width == 0 && height == 0) return;
  const WindowRef self(window, &window_);
  WindowEntry* entry = self.Resolve();
  if (entry == nullptr) return;
  size_ = {width, height};
  // The back buffer already has the maximum size, so only the window-size surfaces are made again.
  MakeSurfaces(*entry, false);
  CallRoutine(window_.routines_.onResize, window, width, height);
  // Passing keyColour_ keeps the current key colour instead of deriving it from the skin again.
  if (self.Resolve()) Redraw({}, keyColour_, false);
}

int FrameComposer::Opacity(std::optional<int> value) {
  // Without an entry the answer is OpaqueWindow. The value is not clamped here; DrawBackground
  // clamps it when drawing.
  if (window_.Entry() == nullptr) return OpaqueWindow;
  // An opaque window stays opaque.
  if (value && opacity_ != OpaqueWindow) {
    opacity_ = *value;
    Redraw({}, keyColour_, false);
    if (window_.Entry() == nullptr) return OpaqueWindow;
  }
  return opacity_;
}

int FrameComposer::StretchSkin(std::optional<int> flag) {
  if (window_.Entry() == nullptr) return 0;
  // The frame is repainted only when the flag actually changes.
  if (flag && *flag != stretchSkin_) {
    stretchSkin_ = *flag;
    Redraw({}, keyColour_, false);
    if (window_.Entry() == nullptr) return 0;
  }
  return stretchSkin_;
}

int FrameComposer::CornerRadius(std::optional<int> value, bool repaint) {
  // The value is stored even without an entry; Redraw then returns 0 and paints nothing.
  if (value) {
    cornerRadius_ = *value;
    if (repaint) Redraw({}, keyColour_, false);
  }
  return cornerRadius_;
}

}  // namespace tk
