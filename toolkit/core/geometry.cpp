/*
 * Builds a RectF, also storing it through out when given.
 */
#include "toolkit/core/geometry.h"

namespace tk {

RectF MakeRectF(float left, float top, float width, float height, RectF* out) {
  const RectF rect(left, top, width, height);
  if (out) *out = rect;
  return rect;
}

}  // namespace tk
