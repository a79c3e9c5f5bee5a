// Frame composition: the background bitmap (skin, key colour, icon), the
// back buffer (background plus controls, title, frame, shadow) and its
// presentation, partial repaints, title and caption-button layout.
#include "toolkit/window/frame_composition.h"

#include <algorithm>
#include <string>
#include <vector>

#include "toolkit/core/colour.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/geometry.h"
#include "toolkit/core/globals.h"
#include "toolkit/core/timer.h"
#include "toolkit/core/window_icon.h"
#include "toolkit/window/ex_window.h"
#include "toolkit/window/frame_primitives.h"
#include "toolkit/window/input_routing.h"

namespace tk {
namespace {

constexpr ARGB kTransparentWhite = 0x00FFFFFF;

bool Intersects(const RectF& a, const RectF& b) {
  return a.X < b.X + b.Width && b.X < a.X + a.Width && a.Y < b.Y + b.Height && b.Y < a.Y + a.Height;
}

void BlitArea(HDC target, HDC source, const RectF& r) {
  BitBlt(target, Trunc(r.X), Trunc(r.Y), Trunc(r.Width), Trunc(r.Height), source, Trunc(r.X), Trunc(r.Y), SRCCOPY);
}

void DrawImageAt(GpGraphics* graphics, GpImage* image, const RectF& dest, GpImageAttributes* attributes = nullptr) {
  UINT width = 0;
  UINT height = 0;
  GdipGetImageWidth(image, &width);
  GdipGetImageHeight(image, &height);
  GdipDrawImageRectRect(graphics, image, dest.X, dest.Y, dest.Width, dest.Height, 0, 0, static_cast<REAL>(width),
                        static_cast<REAL>(height), UnitPixel, attributes, nullptr, nullptr);
}

// Keeps the colours and scales alpha by a / 255.
ImageAttributesPtr AlphaScaling(int alpha) {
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
  return ColorRefFromArgb(skin.Pixel(Trunc(0.85 * skin.Width()), Trunc(0.85 * skin.Height())));
}

int EdgeFade(UINT size) { return size > 100 ? 100 : static_cast<int>(size / 2); }

}  // namespace

RectF Ex_Window::TitleRect(int m) const {
  const float x = static_cast<float>(m + ((captionButtons_ & CaptionIconBit) ? 28 : 8));
  const int buttons = static_cast<int>(captionButtonList_.size());
  const int reserved = m + 5 + CaptionButtonWidth * buttons + ((captionButtons_ & CaptionCloseBit) ? 11 : 0);
  return RectF(x, static_cast<float>(m + 6), static_cast<float>(size_.cx) - x - static_cast<float>(reserved), 17.0f);
}

void Ex_Window::DrawBackground(WindowEntry& entry, int m) {
  GpGraphics* g = entry.background.Graphics();
  const int width = size_.cx;
  const int height = size_.cy;
  const RectF inner(static_cast<float>(m), static_cast<float>(m), static_cast<float>(width - 2 * m),
                    static_cast<float>(height - 2 * m));
  GpImage* image = skinImage_.Handle();
  const UINT iw = skinImage_.Width();
  const UINT ih = skinImage_.Height();
  const float fw = static_cast<float>(EdgeFade(iw));
  const float fh = static_cast<float>(EdgeFade(ih));

  if (cornerRadius_ == 1) {
    // Frameless skin mode: the skin is the whole window.
    GdipGraphicsClear(g, kTransparentWhite);
    if (image == nullptr) return;
    const bool plain = !nineGridCentre_ || nineGridCentre_->Width <= 0 || nineGridCentre_->Height <= 0;
    if (plain) {
      DrawImageAt(g, image, RectF(0, 0, static_cast<REAL>(iw), static_cast<REAL>(ih)));
    } else {
      DrawNineGrid(g, image, RectF(0, 0, static_cast<REAL>(width), static_cast<REAL>(height)), *nineGridCentre_);
    }
    return;
  }

  if (!entry.Layered()) {
    GdipGraphicsClear(g, MakeArgb(keyColour_, 255));
    if (image == nullptr) return;
    if (entry.stretchSkin == 0) {
      const float fm = static_cast<float>(m);
      DrawImageAt(g, image, RectF(fm, fm, static_cast<REAL>(iw), static_cast<REAL>(ih)));
      if (fadeSkinEdges_ != 0) {
        const ARGB from = MakeArgb(keyColour_, 0);
        const ARGB to = MakeArgb(keyColour_, 255);
        FillGradient(g, RectF(fm, static_cast<REAL>(ih) + fm - fh + 1, static_cast<REAL>(iw) + fm, fh), from, to, 1);
        FillGradient(g, RectF(static_cast<REAL>(iw) + fm - fw + 1, fm, fw, static_cast<REAL>(ih) + fm), from, to, 0);
      }
    } else {
      DrawImageAt(g, image, inner);
    }
    return;
  }

  const int alpha = std::clamp(entry.opacity, 0, 255);
  GdipGraphicsClear(g, kTransparentWhite);
  if (cornerRadius_ != 0) {
    DrawRoundRect(g, inner, 7, MakeArgb(keyColour_, alpha));
  } else {
    FillRectF(g, inner, MakeArgb(keyColour_, alpha));
  }
  if (image == nullptr) return;
  ImageAttributesPtr attributes = AlphaScaling(alpha);
  if (cornerRadius_ != 0) {
    DrawImageInRect(g, skinImage_, inner, 9, MakeArgb(keyColour_, alpha), entry.stretchSkin, attributes.get(),
                    fadeSkinEdges_ != 0);
  } else if (entry.stretchSkin == 0) {
    DrawImageInRect(g, skinImage_, inner, 0, MakeArgb(keyColour_, alpha), 0, attributes.get(), fadeSkinEdges_ != 0);
  } else {
    DrawImageAt(g, image, inner, attributes.get());
  }
}

bool Ex_Window::DrawCaptionIcon(HWND window, int m) {
  // The icon query sends the window messages.
  const HICON handle = GetWindowIcon(window);
  WindowEntry* entry = EntryFor(window);
  if (entry == nullptr) return false;
  const float at = static_cast<float>(m + 6);
  Ex_Image icon;
  icon.LoadFromIcon(handle);
  if (GpImage* image = icon.Handle()) {
    DrawImageAt(entry->background.Graphics(), image, RectF(at, at, CaptionIconSize, CaptionIconSize));
  }
  BlitArea(entry->backBuffer.Dc(), entry->background.Dc(), RectF(at, at, CaptionIconSize, CaptionIconSize));
  if (captionIcon_) captionIcon_->Move(at, at);
  return Alive(window);
}

void Ex_Window::PresentFrame(WindowEntry& entry) {
  const int width = size_.cx;
  const int height = size_.cy;
  if (!entry.Layered()) {
    BitBlt(entry.windowDc.get(), 0, 0, width, height, entry.backBuffer.Dc(), 0, 0, SRCCOPY);
  } else {
    BitBlt(entry.present.Dc(), 0, 0, width, height, entry.backBuffer.Dc(), 0, 0, SRCCOPY);
    PushLayered(entry.handle, entry.present.Dc(), width, height);
  }
}

int Ex_Window::Redraw(std::span<const unsigned char> skin, std::optional<COLORREF> keyColour, bool fadeIn) {
  WindowEntry* entry = Entry();
  if (entry == nullptr || !entry->windowDc) return 0;
  redrawing_ = 1;
  fadingIn_ = false;
  const HWND window = entry->handle;

  if (!skin.empty()) skinImage_.LoadFromBytes(skin);
  if (!keyColour || *keyColour == static_cast<COLORREF>(-1)) {
    if (skinImage_.Handle() != nullptr) keyColour_ = SkinKeyColour(skinImage_);
  } else {
    keyColour_ = *keyColour;
  }

  // Routines, the icon and text queries and the region all reach the
  // application, which may close the window: after each the entry is found
  // again by the window's handle, and the frame is dropped when it is gone.
  const int width = size_.cx;
  const int height = size_.cy;
  const int m = Margin();
  DrawBackground(*entry, m);
  CallRoutine(onPaintBackground_, window, entry->background.Graphics(), entry->background.Dc(), width, height);
  if ((entry = EntryFor(window)) == nullptr) return 0;

  BitBlt(entry->backBuffer.Dc(), 0, 0, width, height, entry->background.Dc(), 0, 0, SRCCOPY);
  const bool framed = cornerRadius_ != 1;
  if (framed) {
    if ((captionButtons_ & CaptionIconBit) && !DrawCaptionIcon(window, m)) return 0;
    std::string title(static_cast<size_t>(GetWindowTextLengthA(window)) + 1, '\0');
    title.resize(static_cast<size_t>(GetWindowTextA(window, title.data(), static_cast<int>(title.size()))));
    if (!Alive(window)) return 0;
    SetTitle(title, false, false);
    LayoutCaptionButtons(m);
    if ((entry = EntryFor(window)) == nullptr) return 0;
  }

  CallRoutine(onPaintOverlay_, window, entry->background.Graphics(), entry->background.Dc(), width, height);
  if (!Alive(window)) return 0;

  // The controls paint into the back buffer only (present 0); their paint
  // protocol holds back while the window is busy, so the flag is lowered
  // for exactly this step.
  redrawing_ = 0;
  RedrawControls();
  if (!Alive(window)) return 0;
  redrawing_ = 1;

  if (framed) {
    if (!Entry()->Layered()) SetRoundRegion(window, width, height, m, cornerRadius_);
    if ((entry = EntryFor(window)) == nullptr) return 0;
    DrawWindowFrame(windowIndex_, width, height, m, cornerRadius_);
    if (entry->Layered() && m > 0) {
      const RectF inner(static_cast<float>(m), static_cast<float>(m), static_cast<float>(width - 2 * m),
                        static_cast<float>(height - 2 * m));
      DrawShadow(entry->backBuffer.Graphics(), inner, cornerRadius_, 0);
    }
  }

  InvalidateChildWindowsOver(window, RectF(0, 0, static_cast<REAL>(width), static_cast<REAL>(height)));
  if (fadeIn) {
    // The fade-in ticks bring the frame to the screen and lower the flag; a
    // fade already running carries on from where it is.
    fadingIn_ = true;
    StartTimer(window, FadeInTimerId);
    return 1;
  }
  PresentFrame(*entry);
  if (Alive(window)) redrawing_ = 0;
  return 1;
}

void Ex_Window::RedrawControls(std::optional<int> controlId, std::optional<int> state) {
  const WindowEntry* entry = Entry();
  if (entry == nullptr) return;
  const HWND window = entry->handle;
  const int present = state.value_or(0);
  if (controlId) {
    const int position = FindControlPosition(windowIndex_, *controlId);
    const ControlEntry* control = ControlEntryAt(windowIndex_, position);
    if (control != nullptr && control->visible != 0) {
      SendToControl(windowIndex_, position, window, WM_PAINT, 0, PaintNormal, present);
    }
    return;
  }
  const RectF whole(0, 0, static_cast<REAL>(size_.cx), static_cast<REAL>(size_.cy));
  RepaintControlsIn(window, whole, present);
}

void Ex_Window::SetTitle(std::string_view text, bool restoreBackground, bool present) {
  WindowEntry* entry = Entry();
  if (entry == nullptr || cornerRadius_ == 1 || (captionButtons_ & CaptionTitleBit) == 0) return;
  const RectF title = TitleRect(Margin());
  if (title.Width <= 0) return;
  if (restoreBackground) BlitArea(entry->backBuffer.Dc(), entry->background.Dc(), title);

  bool drawn = false;
  if (OsMajorVersion == 5) drawn = DrawGlowText(entry->handle, entry->backBuffer.Dc(), text, title, 4);
  if (!drawn) {
    // Light text only where the background under the title is dark.
    const int y = Trunc(title.Y + title.Height / 2);
    bool dark = true;
    for (double at : {0.2, 0.5, 0.8}) {
      const COLORREF pixel = GetPixel(entry->background.Dc(), Trunc(title.X + at * title.Width), y);
      dark = dark && IsDarkColour(pixel);
    }
    const ARGB colour = dark ? MakeArgb(0xFFFFFF, 225) : MakeArgb(0x000000, 225);
    DrawTextStyled(title, entry->backBuffer.Graphics(), text, DefaultFont, colour, AlignLeft,
                   StringTrimmingEllipsisCharacter, 0, 0, EffectHalo);
  }
  if (present) RedrawArea(windowIndex_, title, true, false);
}

void Ex_Window::LayoutCaptionButtons(int m) {
  if (captionButtons_ == 0) return;
  // A move repaints, which may close the window and let the parts go: each
  // part stays whole until its move has returned, and the list is read
  // afresh after each.
  const ControlCallScope calls;
  int x = size_.cx - m - 3 - ((captionButtons_ & CaptionCloseBit) ? 11 : 0);
  for (size_t i = 0; i < captionButtonList_.size(); ++i) {
    x -= CaptionButtonWidth;
    captionButtonList_[i]->Move(static_cast<float>(x), static_cast<float>(m + 1));
  }
}

int Ex_Window::SetCaptionButton(int kind, int what, const CaptionButtonValue& value) {
  // Disabling and moving repaint the part (see LayoutCaptionButtons).
  const ControlCallScope calls;
  for (const auto& button : captionButtonList_) {
    if (button->ButtonKind() != kind) continue;
    if (what == 1) {
      if (const int* flag = std::get_if<int>(&value)) button->SetDisabled(*flag != 0);
    } else if (what == 2) {
      if (const std::string_view* text = std::get_if<std::string_view>(&value)) button->SetTooltipText(*text);
    } else if (what == 3) {
      if (const RectF* r = std::get_if<RectF>(&value)) button->Move(r->X, r->Y, r->Width, r->Height);
    }
    return 0;
  }
  return 0;
}

int Ex_Window::CaptionButtonId(int kind) const {
  for (const auto& button : captionButtonList_) {
    if (button->ButtonKind() == kind) return button->Control().Id();
  }
  return 0;
}

void Ex_Window::OnSize(HWND window, int width, int height) {
  // A minimised window reports 0 x 0; its surfaces stay as they are.
  if (width == 0 && height == 0) return;
  WindowEntry* entry = EntryFor(window);
  if (entry == nullptr) return;
  size_ = {width, height};
  MakeWindowSurfaces(*entry);
  CallRoutine(onResize_, window, width, height);
  if (Alive(window)) Redraw({}, keyColour_, false);
}

void RepaintControlsIn(HWND window, const RectF& rect, int present) {
  // Taken first: a control's paint may remove or add controls, or close
  // windows; each is found again by identity before it paints.
  std::vector<ControlSerial> targets;
  if (const WindowEntry* entry = EntryAt(FindWindowIndex(window))) {
    for (const ControlEntry& control : entry->controls) {
      if (control.visible != 0 && Intersects(control.rect, rect)) targets.push_back(control.serial);
    }
  }
  for (ControlSerial serial : targets) {
    const int index = FindWindowIndex(window);
    if (index == 0) return;
    SendToControl(index, PositionOfSerial(index, serial), window, WM_PAINT, 0, PaintNormal, present);
  }
}

void RedrawArea(int windowIndex, const RectF& rect, bool present, bool restoreBackground) {
  WindowEntry* entry = EntryAt(windowIndex);
  if (entry == nullptr || entry->owner == nullptr || entry->owner->Redrawing() == 1) return;
  const HWND window = entry->handle;
  if (restoreBackground) BlitArea(entry->backBuffer.Dc(), entry->background.Dc(), rect);
  // Only the area is composed again: a control reaching out of it is already
  // drawn there, and its translucent face drawn twice would darken.
  SetClipRect(entry->backBuffer.Graphics(), rect);
  RepaintControlsIn(window, rect, 0);
  // The window is found again by its handle: the paints may have closed an
  // earlier window and moved this one down the list.
  windowIndex = FindWindowIndex(window);
  if ((entry = EntryAt(windowIndex)) == nullptr) return;
  ResetClip(entry->backBuffer.Graphics());
  RestoreFrameEdge(windowIndex, rect, false);
  if (entry->Layered()) {
    BlitArea(entry->present.Dc(), entry->backBuffer.Dc(), rect);
    if (present) {
      const SIZE size = entry->owner->Size();
      PushLayered(window, entry->present.Dc(), size.cx, size.cy);
    }
  } else if (present) {
    BlitArea(entry->windowDc.get(), entry->backBuffer.Dc(), rect);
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
  if (entry == nullptr || entry->owner == nullptr) return;
  Ex_Window& owner = *entry->owner;
  const int corner = owner.CornerRadius();
  if (corner == 1) return;
  const int m = owner.Margin();
  const float width = static_cast<float>(entry->windowRect.right - entry->windowRect.left);
  const float height = static_cast<float>(entry->windowRect.bottom - entry->windowRect.top);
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
  if (corner != 0) {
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
