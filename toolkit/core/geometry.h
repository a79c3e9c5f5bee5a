#pragma once
// Rectangles are GDI+ RectF {X, Y, Width, Height}; floats become integers by
// truncation toward zero.
#include "toolkit/core/gdiplus_api.h"

namespace tk {

RectF MakeRectF(float left, float top, float width, float height, RectF* out = nullptr);

constexpr int Trunc(double value) { return static_cast<int>(value); }

}  // namespace tk
