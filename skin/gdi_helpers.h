#pragma once
// Small GDI pieces of the skin painters.
#include <windows.h>

namespace skin {

// A two-colour gradient over (x1, y1)-(x2, y2): from the left edge to the
// right when horizontal, else from the top to the bottom.
void GradientRect(HDC dc, int x1, int y1, int x2, int y2, COLORREF from, COLORREF to, bool horizontal);

// Rounds a 1-pixel frame of w x h: at each corner the three outermost
// pixels take outer, the diagonal one inside them takes inner.
void RoundCorners(HDC dc, int width, int height, COLORREF outer, COLORREF inner);

// Clears then sets style bits; false when the style stays as it was. A
// non-zero extraPositionFlags also refreshes the window with SetWindowPos.
bool ChangeStyle(HWND window, DWORD clearBits, DWORD setBits, UINT extraPositionFlags = 0);

}  // namespace skin
