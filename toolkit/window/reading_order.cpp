/*
 * Merges real child windows into the list order of the drawn controls, which keep their relative
 * order. The real windows are stably sorted by top, then left. Each one goes just before the first
 * drawn control that comes after it by that same rule, or at the end if none does.
 */
#include "toolkit/window/reading_order.h"

#include <algorithm>

namespace tk {

std::vector<size_t> ReadingOrder(const std::vector<PlacedChild>& children) {
  const auto before = [&](size_t a, size_t b) {
    const PlacedChild& x = children[a];
    const PlacedChild& y = children[b];
    return x.top != y.top ? x.top < y.top : x.left < y.left;
  };
  std::vector<size_t> order;
  std::vector<size_t> real;
  for (size_t i = 0; i < children.size(); ++i) (children[i].drawn ? order : real).push_back(i);
  std::stable_sort(real.begin(), real.end(), before);
  for (const size_t r : real) {
    const auto at = std::find_if(order.begin(), order.end(),
                                 [&](size_t placed) { return children[placed].drawn && before(r, placed); });
    order.insert(at, r);
  }
  return order;
}

}  // namespace tk
