#pragma once
// Paints the closed field of a skinned combo box: the two-band gradient, the
// drop-down button with its arrow, the rounded 1-pixel frame and the text.
#include <windows.h>

namespace skin {

// Draws into one memory bitmap of the area's size and copies it to the
// target at (0, 0) in one BitBlt, so the field never flickers.
void PaintCombo(HWND window, HDC target, const RECT& area);

// Paints at once on the control's own device context.
void PaintComboNow(HWND window);

}  // namespace skin
