// The caption: its parts, title, button layout and actions, icon and
// system menu.
#include "toolkit/window/caption_bar.h"

#include <string>

#include "toolkit/core/colour.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/geometry.h"
#include "toolkit/core/globals.h"
#include "toolkit/core/window_icon.h"
#include "toolkit/window/ex_window.h"
#include "toolkit/window/frame_composition.h"
#include "toolkit/window/frame_primitives.h"
#include "toolkit/window/input_routing.h"

namespace tk {
namespace {

// The close button's width beyond an ordinary button: CloseButtonWidth 39 = CaptionButtonWidth 28
// + 11. A caption with close and two more buttons therefore reserves 3 × 28 + 11 = 95.
constexpr int kCloseReserve = 11;  // room beside the close button

// Placed leftwards in this order after the close button, each only if its bit is set, so buttons_
// runs close, maximise, minimise and so on.
constexpr int kButtonKindsRightToLeft[] = {CaptionMaximiseBit, CaptionMinimiseBit, CaptionMenuBit,
                                           CaptionSkinBit,     CaptionFeedbackBit, CaptionSettingsBit};

}  // namespace

void CaptionBar::CreateParts(HWND window) {
  // With no caption bits there are no parts and no system menu either.
  if (bits_ == 0) return;
  // Margin is 0 while maximised, else 5. Buttons sit at y = m + 1 and the icon at (m + 6, m + 6).
  const int m = IsZoomed(window) ? 0 : 5;
  const CaptionFactory& factory = InstalledCaptionFactory();
  // Example: a frame 800 wide, not maximised, so x starts at 792. Close lands at 753, maximise at
  // 725, minimise at 697. A slot is used up even when no factory or no part is made, so later
  // buttons keep their places.
  int x = window_.frame_.Size().cx - m - 3;
  if (Has(CaptionCloseBit)) {
    x -= CloseButtonWidth;
    if (factory.createButton) {
      if (auto button = factory.createButton(window, x, m + 1, CloseButtonWidth, CaptionButtonHeight,
                                             CaptionCloseBit)) {
        buttons_.push_back(std::move(button));
      }
    }
  }
  for (int kind : kButtonKindsRightToLeft) {
    if (!Has(kind)) continue;
    x -= CaptionButtonWidth;
    if (factory.createButton) {
      if (auto button = factory.createButton(window, x, m + 1, CaptionButtonWidth, CaptionButtonHeight, kind)) {
        buttons_.push_back(std::move(button));
      }
    }
  }
  if (Has(CaptionIconBit) && factory.createIcon) {
    icon_ = factory.createIcon(window, m + 6, m + 6, CaptionIconSize, CaptionIconSize);
  }
  systemMenu_ = GetSystemMenu(window, FALSE);
}

void CaptionBar::ReleaseParts() {
  // Taken out of the members first: nothing reaches a part through the
  // window once it is let go.
  std::vector<std::unique_ptr<CaptionPart>> buttons = std::move(buttons_);
  // A moved-from vector is valid but not surely empty; clearing it makes the member empty.
  buttons_.clear();
  std::unique_ptr<CaptionPart> icon = std::move(icon_);
  for (auto& button : buttons) ReleaseCaptionPart(std::move(button));
  ReleaseCaptionPart(std::move(icon));
}

void CaptionBar::Detach() {
  // The parts' controls were removed with the window's; a later Create makes
  // new ones. A part whose paint closed the window is still running below.
  ReleaseParts();
  // The menu belongs to the window, so only the handle is dropped.
  systemMenu_ = nullptr;
}

RectF CaptionBar::TitleRect(int m) const {
  // Example: m = 5 with an icon, three buttons including close, frame 800 wide. Then x = 33 and
  // reserved = 5 + 5 + 84 + 11 = 105, so the title is 800 − 33 − 105 = 662 wide at y = 11. On a
  // narrow window the width reaches zero or below, which SetTitle checks.
  const float x = static_cast<float>(m + (Has(CaptionIconBit) ? 28 : 8));
  const int buttons = static_cast<int>(buttons_.size());
  const int reserved = m + 5 + CaptionButtonWidth * buttons + (Has(CaptionCloseBit) ? kCloseReserve : 0);
  const float width = static_cast<float>(window_.frame_.Size().cx);
  return RectF(x, static_cast<float>(m + 6), width - x - static_cast<float>(reserved), 17.0f);
}

int CaptionBar::MinTrackWidth() const {
  const int buttons = static_cast<int>(buttons_.size());
  // The close button is counted in buttons_, so close plus two more buttons gives 3 × 28 + 11 + 40
  // = 135.
  return CaptionButtonWidth * buttons + (Has(CaptionCloseBit) ? kCloseReserve : 0) + 40;
}

void CaptionBar::SetTitle(std::string_view text, bool restoreBackground, bool present) {
  WindowEntry* entry = window_.Entry();
  // Nothing is drawn for a window no longer listed, a frameless one, or one without the title bit.
  if (entry == nullptr || window_.frame_.Frameless() || !Has(CaptionTitleBit)) return;
  const RectF title = TitleRect(window_.frame_.Margin());
  if (title.Width <= 0) return;
  // Restoring the background first keeps the old title from showing under the new one.
  if (restoreBackground) CopyArea(entry->backBuffer.Dc(), entry->background.Dc(), title);

  bool drawn = false;
  // Glow text is tried only on OS major version 5; when it draws nothing, the styled text below is
  // used.
  if (OsMajorVersion == 5) drawn = DrawGlowText(entry->handle, entry->backBuffer.Dc(), text, title, 4);
  if (!drawn) {
    // Light text only where the background under the title is dark.
    const int y = Trunc(title.Y + title.Height / 2);
    bool dark = true;
    // Samples at 20%, 50% and 80% across, at mid-height. A single light sample is enough to choose
    // black text.
    for (double at : {0.2, 0.5, 0.8}) {
      const COLORREF pixel = GetPixel(entry->background.Dc(), Trunc(title.X + at * title.Width), y);
      dark = dark && IsDarkColour(pixel);
    }
    const ARGB colour = dark ? MakeArgb(0xFFFFFF, 225) : MakeArgb(0x000000, 225);
    DrawTextStyled(title, entry->backBuffer.Graphics(), text, DefaultFont, colour, AlignLeft,
                   StringTrimmingEllipsisCharacter, 0, 0, EffectHalo);
  }
  // Only the title rectangle is pushed to the screen.
  if (present) RedrawArea(window_.WindowIndex(), title, true, false);
}

void CaptionBar::LayoutButtons(int m) {
  if (bits_ == 0) return;
  // A move repaints, which may close the window and let the parts go: each
  // part stays whole until its move has returned, and the list is read
  // afresh after each.
  const ControlCallScope calls;
  // The close reserve plus one 28-wide step puts the first part, the close button, where
  // CreateParts put it: 800 − 5 − 3 − 11 − 28 = 753. Only left and top are passed, so sizes stay.
  int x = window_.frame_.Size().cx - m - 3 - (Has(CaptionCloseBit) ? kCloseReserve : 0);
  for (size_t i = 0; i < buttons_.size(); ++i) {
    x -= CaptionButtonWidth;
    buttons_[i]->Move(static_cast<float>(x), static_cast<float>(m + 1));
  }
}

CaptionPart* CaptionBar::ButtonOf(int kind) const {
  // The first part of that kind, or null. The icon is not in this list.
  for (const auto& button : buttons_) {
    if (button->ButtonKind() == kind) return button.get();
  }
  return nullptr;
}

int CaptionBar::SetButton(int kind, int what, const CaptionButtonValue& value) {
  // A value of the wrong type for the action, or an unknown action number, does nothing; the
  // result is always 0.
  switch (static_cast<CaptionButtonAction>(what)) {
    case CaptionButtonAction::Disable:
      if (const int* flag = std::get_if<int>(&value)) DisableButton(kind, *flag != 0);
      break;
    case CaptionButtonAction::SetTooltip:
      if (const std::string_view* text = std::get_if<std::string_view>(&value)) SetButtonTooltip(kind, *text);
      break;
    case CaptionButtonAction::Move:
      if (const RectF* r = std::get_if<RectF>(&value)) MoveButton(kind, *r);
      break;
  }
  return 0;
}

// Disabling and moving repaint the part (see LayoutButtons).
void CaptionBar::DisableButton(int kind, bool disabled) {
  const ControlCallScope calls;
  if (CaptionPart* button = ButtonOf(kind)) button->SetDisabled(disabled);
}

void CaptionBar::SetButtonTooltip(int kind, std::string_view text) {
  const ControlCallScope calls;
  if (CaptionPart* button = ButtonOf(kind)) button->SetTooltipText(text);
}

void CaptionBar::MoveButton(int kind, const RectF& rect) {
  const ControlCallScope calls;
  if (CaptionPart* button = ButtonOf(kind)) button->Move(rect.X, rect.Y, rect.Width, rect.Height);
}

int CaptionBar::ButtonId(int kind) const {
  CaptionPart* button = ButtonOf(kind);
  if (button == nullptr) return 0;
  // Also 0 when the part's control is no longer registered in the window.
  const ControlEntry* entry = button->Control().Ref().Resolve();
  return entry != nullptr ? entry->id : 0;
}

bool CaptionBar::IsIcon(ControlRef control) const {
  const ControlEntry* entry = control.Resolve();
  // Matched by the control's address in the resolved entry, so a reference that no longer resolves
  // never matches.
  return entry != nullptr && icon_ != nullptr && entry->control == &icon_->Control();
}

bool CaptionBar::DrawIcon(HWND window, int m) {
  // Taken before the query so that the window going away can be noticed; the entry is resolved
  // only afterwards.
  const WindowRef self(window, &window_);
  // The icon query sends the window messages.
  const HICON handle = GetWindowIcon(window);
  WindowEntry* entry = self.Resolve();
  if (entry == nullptr) return false;
  const float at = static_cast<float>(m + 6);
  const RectF area(at, at, CaptionIconSize, CaptionIconSize);
  Ex_Image icon;
  icon.LoadFromIcon(handle);
  if (GpImage* image = icon.Handle()) DrawWholeImage(entry->background.Graphics(), image, area);
  // Drawn into the background, then copied to the back buffer, so a later background restore keeps
  // the icon.
  CopyArea(entry->backBuffer.Dc(), entry->background.Dc(), area);
  if (icon_) icon_->Move(at, at);
  // Moving the icon part repaints, which may close the window, so it is resolved once more.
  return self.Resolve() != nullptr;
}

void CaptionBar::ShowSystemMenu(HWND window, LPARAM lParam) {
  const WindowRef self(window, &window_);
  if (self.Resolve() == nullptr) return;
  // The frame is read before the drag call. Each later step checks again, since the window may be
  // gone.
  const RECT frame = window_.frame_.WindowRect();
  StartWindowDrag(window);
  if (!self.Resolve()) return;
  // Placed from the frame's top-left plus the mouse coordinates in lParam, shifted 5 right and 10
  // down.
  TrackPopupMenu(systemMenu_, 0, frame.left + MouseX(lParam) + 5, frame.top + MouseY(lParam) + 10, 0, window,
                 nullptr);
  if (self.Resolve()) StartWindowDrag(window);
}

}  // namespace tk
