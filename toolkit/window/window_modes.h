#pragma once
// Names for the modes a skinned window's operations take as plain ints.
// The operations keep accepting the numbers; the window's own code uses
// these names.
#include <string_view>
#include <variant>

#include "toolkit/core/gdiplus_api.h"

namespace tk {

// Opacity: a window that is not layered; composed frames are copied to it.
// 0-255 make it a per-pixel-alpha layered window of that constant opacity.
inline constexpr int OpaqueWindow = -1;

// Corner radius: square frame corners, the default rounding, and the value
// that selects the frameless skin mode (the skin is the whole window: no
// frame, title, caption parts or region).
inline constexpr int SquareCorners = 0;
inline constexpr int DefaultCornerRadius = 5;
inline constexpr int FramelessSkin = 1;

// NoDrag bits: a press on the window's own background (no control, or one
// that takes no focus) starts the system's window drag unless this is set.
inline constexpr int NoBackgroundDrag = 1;

// What SetCaptionButton does to the caption button of a kind.
enum class CaptionButtonAction : int {
  Disable = 1,     // value: int, non-zero disables
  SetTooltip = 2,  // value: text
  Move = 3,        // value: rectangle
};
// The value it takes for each action.
using CaptionButtonValue = std::variant<int, std::string_view, RectF>;

// Close animations run on WM_CLOSE (SetCloseFade). The slides keep the
// named part of the picture while the rest goes; any other non-zero type
// slides keeping the top.
enum CloseAnimation : int {
  CloseAtOnce = 0,
  CloseFadeOut = 1,
  CloseZoomOut = 2,
  CloseSlideKeepRight = 3,
  CloseSlideKeepLeft = 4,
  CloseSlideKeepBottom = 5,
};

// FadeIn types: the picture comes in over 25 steps, or (any other type)
// appears at once.
inline constexpr int AppearFading = 1;

}  // namespace tk
