#pragma once
// The order a window's children are read and tabbed in: the drawn controls
// in the order they were laid, each real child window before the first
// drawn control below it, or right of it on its line (real windows among
// themselves top to bottom, left to right). Tab and a screen reader's
// next and previous follow it.
#include <cstddef>
#include <vector>

#include "toolkit/core/gdiplus_api.h"

namespace tk {

struct PlacedChild {
  bool drawn;  // a drawn control; else a real child window
  LONG top;
  LONG left;
};

// The indices of children in reading order.
std::vector<size_t> ReadingOrder(const std::vector<PlacedChild>& children);

}  // namespace tk
