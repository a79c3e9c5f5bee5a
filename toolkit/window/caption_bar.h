#pragma once
// The caption part of a skinned window: which decorations it has (the
// caption bits of caption_parts.h), its caption buttons and icon (drawn
// controls made by the installed CaptionFactory), the title, and the
// system menu shown from the icon.
#include <memory>
#include <string_view>
#include <vector>

#include "toolkit/window/caption_parts.h"
#include "toolkit/window/window_modes.h"
#include "toolkit/window/window_ref.h"

namespace tk {

class Ex_Window;

class CaptionBar {
 public:
  explicit CaptionBar(Ex_Window& window) : window_(window) {}
  CaptionBar(const CaptionBar&) = delete;
  CaptionBar& operator=(const CaptionBar&) = delete;

  // ---- Settings and lifetime -------------------------------------------
  void Configure(int captionBits) { bits_ = captionBits; }
  void CopySettingsFrom(const CaptionBar& other) { bits_ = other.bits_; }
  // The caption buttons (right to left) and the icon the bits ask for, and
  // the system menu.
  void CreateParts(HWND window);
  // Lets the parts go (see ReleaseCaptionPart); nothing reaches a part
  // through the window afterwards.
  void ReleaseParts();
  void Detach();

  // ---- Operations ------------------------------------------------------
  void SetTitle(std::string_view text, bool restoreBackground, bool present);
  void LayoutButtons(int margin);
  // SetCaptionButton: one of the named actions below by its number.
  int SetButton(int kind, int what, const CaptionButtonValue& value);
  void DisableButton(int kind, bool disabled);
  void SetButtonTooltip(int kind, std::string_view text);
  void MoveButton(int kind, const RectF& rect);
  int ButtonId(int kind) const;

  // ---- For the frame and the input parts -------------------------------
  bool Has(int bit) const { return (bits_ & bit) != 0; }
  // Draws the window's small icon into the background; false when the
  // window went away during the icon query.
  bool DrawIcon(HWND window, int margin);
  bool IsIcon(ControlRef control) const;
  void ShowSystemMenu(HWND window, LPARAM lParam);
  // The narrowest the window may be made: room for the caption buttons.
  int MinTrackWidth() const;
  // Where the title goes for a margin: after the icon (if any), before the
  // caption buttons.
  RectF TitleRect(int margin) const;

  // ---- State -----------------------------------------------------------
  int Bits() const { return bits_; }
  const std::vector<std::unique_ptr<CaptionPart>>& Buttons() const { return buttons_; }
  CaptionPart* Icon() const { return icon_.get(); }
  HMENU SystemMenu() const { return systemMenu_; }

 private:
  CaptionPart* ButtonOf(int kind) const;

  Ex_Window& window_;
  int bits_ = 0;
  std::vector<std::unique_ptr<CaptionPart>> buttons_;  // right to left
  std::unique_ptr<CaptionPart> icon_;
  HMENU systemMenu_ = nullptr;  // the system's menu of the window, not owned
};

}  // namespace tk
