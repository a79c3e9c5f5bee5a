#pragma once
// The down arrow of the drop-down button.
#include <windows.h>

namespace skin {

inline constexpr char ArrowFontFace[] = "Wingdings 3";

// True when the font selected into dc is really the named face, not a
// stand-in that the font mapper picked because the face is missing.
bool SelectedFaceIs(HDC dc, const char* face);

// The letter "q" of "Wingdings 3" (a down triangle) centred in cell. Where
// that font is missing (Wine on Linux has none) the letter would show as a
// plain "q", so the same triangle is filled as a polygon instead: 7 pixels
// wide at the top, 4 rows high, centred in the cell.
void DrawDownTriangle(HDC dc, const RECT& cell, COLORREF colour);

}  // namespace skin
