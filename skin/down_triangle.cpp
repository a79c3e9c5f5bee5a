/*
 * Draws the drop-down arrow. DrawDownTriangle selects the arrow font, checks with SelectedFaceIs
 * that this face really came, and otherwise fills a polygon of the same shape.
 */
#include "skin/down_triangle.h"

#include "toolkit/core/handles.h"

namespace skin {
namespace {

constexpr int kTriangleWidth = 7;
constexpr int kTriangleHeight = (kTriangleWidth + 1) / 2;

void FillTriangle(HDC dc, const RECT& cell, COLORREF colour) {
  // Example: an 18 x 17 cell puts the triangle 5 pixels in from the left and 6 down from the top,
  // with corners at (left, top), (left + 6, top) and (left + 3, top + 3).
  const int left = cell.left + (cell.right - cell.left - kTriangleWidth) / 2;
  const int top = cell.top + (cell.bottom - cell.top - kTriangleHeight) / 2;
  const int last = kTriangleWidth - 1;
  const POINT corners[3] = {{left, top}, {left + last, top}, {left + last / 2, top + kTriangleHeight - 1}};
  tk::PenHandle pen(CreatePen(PS_SOLID, 1, colour));
  tk::BrushHandle brush(CreateSolidBrush(colour));
  tk::SelectedObject penInDc(dc, pen.get());
  tk::SelectedObject brushInDc(dc, brush.get());
  Polygon(dc, corners, 3);
}

}  // namespace

bool SelectedFaceIs(HDC dc, const char* face) {
  char actual[LF_FACESIZE] = {};
  // A failed query counts as a different face; the comparison ignores case.
  if (GetTextFaceA(dc, LF_FACESIZE, actual) == 0) return false;
  return lstrcmpiA(actual, face) == 0;
}

void DrawDownTriangle(HDC dc, const RECT& cell, COLORREF colour) {
  tk::FontHandle font(CreateFontA(8, 9, 0, 0, 0, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0, 0, ArrowFontFace));
  tk::SelectedObject fontInDc(dc, font.get());
  // The face is read back from dc, so this check has to follow the selection.
  if (!SelectedFaceIs(dc, ArrowFontFace)) {
    FillTriangle(dc, cell, colour);
    return;
  }
  RECT box = cell;
  SetTextColor(dc, colour);
  DrawTextA(dc, "q", 1, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

}  // namespace skin
