#pragma once
// Caption buttons and the caption icon are drawn controls made by the
// controls library. The window creates and drives them only through this
// interface, so it works without them until that library installs its
// factory.
#include <memory>
#include <optional>
#include <string_view>

#include "toolkit/window/drawn_control.h"

namespace tk {

// Caption bits of a window.
inline constexpr int CaptionIconBit = 1;
inline constexpr int CaptionTitleBit = 2;
inline constexpr int CaptionCloseBit = 4;
inline constexpr int CaptionMaximiseBit = 8;
inline constexpr int CaptionMinimiseBit = 16;
inline constexpr int CaptionMenuBit = 32;
inline constexpr int CaptionSkinBit = 64;
inline constexpr int CaptionFeedbackBit = 128;
inline constexpr int CaptionSettingsBit = 256;
inline constexpr int CaptionAutomaticBit = 1024;

inline constexpr int CloseButtonWidth = 39;
inline constexpr int CaptionButtonWidth = 28;
inline constexpr int CaptionButtonHeight = 19;
inline constexpr int CaptionIconSize = 16;

class CaptionPart {
 public:
  virtual ~CaptionPart() = default;
  // The registered control behind the part.
  virtual DrawnControl& Control() = 0;
  // 4 close ... 256; 0 for the caption icon.
  virtual int ButtonKind() const = 0;
  virtual void Move(std::optional<float> left, std::optional<float> top, std::optional<float> width = std::nullopt,
                    std::optional<float> height = std::nullopt) = 0;
  virtual void SetDisabled(bool disabled) = 0;
  virtual void SetTooltipText(std::string_view text) = 0;
};

struct CaptionFactory {
  // A caption button of the given kind at (x, y), registered in the window.
  std::unique_ptr<CaptionPart> (*createButton)(HWND window, int x, int y, int width, int height, int kind) = nullptr;
  // The empty 16 x 16 caption icon control.
  std::unique_ptr<CaptionPart> (*createIcon)(HWND window, int x, int y, int width, int height) = nullptr;
};

// Windows attached afterwards get their caption parts from this factory.
void InstallCaptionFactory(const CaptionFactory& factory);
const CaptionFactory& InstalledCaptionFactory();

// A call into the drawn controls is under way while one of these lives: a
// delivery to a control (SendToControl) opens one, and so does the window
// around its own calls on its caption parts. A part's paint can reach the
// application (a bound paint handler of a control above it, a layered
// update), which may close the window and so let the part go while the
// part's own code still runs below: the part is then kept whole until the
// outermost call has returned.
class ControlCallScope {
 public:
  ControlCallScope();
  ~ControlCallScope();
  ControlCallScope(const ControlCallScope&) = delete;
  ControlCallScope& operator=(const ControlCallScope&) = delete;
};

// Frees a part the window lets go: at once, or when the outermost
// ControlCallScope ends if a call into the controls is under way.
void ReleaseCaptionPart(std::unique_ptr<CaptionPart> part);

}  // namespace tk
