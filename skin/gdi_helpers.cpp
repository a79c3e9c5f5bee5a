/*
 * GDI helpers for the skin painters: a two-vertex GradientFill, pixel rounding of a frame's
 * corners, and a style-bit change with an optional SetWindowPos refresh.
 */
#include "skin/gdi_helpers.h"

namespace skin {
namespace {

TRIVERTEX Vertex(int x, int y, COLORREF colour) {
  TRIVERTEX vertex{};
  vertex.x = x;
  vertex.y = y;
  // GradientFill takes 16-bit channels: the byte goes to the high half.
  vertex.Red = static_cast<COLOR16>(GetRValue(colour) << 8);
  vertex.Green = static_cast<COLOR16>(GetGValue(colour) << 8);
  vertex.Blue = static_cast<COLOR16>(GetBValue(colour) << 8);
  vertex.Alpha = 0;
  return vertex;
}

}  // namespace

void GradientRect(HDC dc, int x1, int y1, int x2, int y2, COLORREF from, COLORREF to, bool horizontal) {
  TRIVERTEX vertices[2] = {Vertex(x1, y1, from), Vertex(x2, y2, to)};
  // Vertex 0 is the upper-left corner and vertex 1 the lower-right.
  GRADIENT_RECT rect{0, 1};
  GradientFill(dc, vertices, 2, &rect, 1, horizontal ? GRADIENT_FILL_RECT_H : GRADIENT_FILL_RECT_V);
}

void RoundCorners(HDC dc, int width, int height, COLORREF outer, COLORREF inner) {
  const int right = width - 1;
  const int bottom = height - 1;
  struct Corner {
    int x, y, dx, dy;  // the corner pixel and the direction towards the inside
  };
  // Example: for the corner (right, bottom) of a 100 x 21 frame, (99, 20), (98, 20) and (99, 19)
  // take outer and (98, 19) takes inner.
  const Corner corners[] = {{0, 0, 1, 1}, {0, bottom, 1, -1}, {right, 0, -1, 1}, {right, bottom, -1, -1}};
  for (const Corner& c : corners) {
    SetPixel(dc, c.x, c.y, outer);
    SetPixel(dc, c.x + c.dx, c.y, outer);
    SetPixel(dc, c.x, c.y + c.dy, outer);
    SetPixel(dc, c.x + c.dx, c.y + c.dy, inner);
  }
}

bool ChangeStyle(HWND window, DWORD clearBits, DWORD setBits, UINT extraPositionFlags) {
  const DWORD current = static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE));
  // Clearing comes first, so a bit named in both masks ends set.
  const DWORD changed = (current & ~clearBits) | setBits;
  if (changed == current) return false;
  SetWindowLongA(window, GWL_STYLE, static_cast<LONG>(changed));
  if (extraPositionFlags != 0) {
    SetWindowPos(window, nullptr, 0, 0, 0, 0,
                 SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | extraPositionFlags);
  }
  // True also when no refresh was asked for.
  return true;
}

}  // namespace skin
