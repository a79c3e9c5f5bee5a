/*
 * Decides whether a window may take input now and keeps the marks that decision reads: a nesting
 * count of modal holds and a closing flag, both stored as properties on the window. WhyNoInput
 * checks in a fixed order: whether the window exists, whether it or its top-level window is
 * disabled, any hold on the top-level window, and finally the closing flag on either window.
 */
#include "toolkit/window/input_gate.h"

namespace tk {
namespace {

// Both live on the window itself; its skinned window removes them when it is
// destroyed (ForgetInputMarks), a hold when it ends.
constexpr char kHoldsProperty[] = "tk_modal_holds";
constexpr char kClosingProperty[] = "tk_closing";

// An absent property reads as zero holds.
INT_PTR Holds(HWND window) { return reinterpret_cast<INT_PTR>(GetPropA(window, kHoldsProperty)); }

void SetHolds(HWND window, INT_PTR count) {
  // Dropping the property at zero keeps absent and zero the same.
  if (count <= 0) {
    RemovePropA(window, kHoldsProperty);
  } else {
    SetPropA(window, kHoldsProperty, reinterpret_cast<HANDLE>(count));
  }
}

HWND TopLevelOf(HWND window) {
  const HWND root = GetAncestor(window, GA_ROOT);
  // Falls back to the window itself when it has no root.
  return root != nullptr ? root : window;
}

}  // namespace

InputRefusal WhyNoInput(HWND window) {
  if (window == nullptr || !IsWindow(window)) return InputRefusal::NoWindow;
  const HWND root = TopLevelOf(window);
  if (!IsWindowEnabled(window) || !IsWindowEnabled(root)) return InputRefusal::Disabled;
  if (Holds(root) > 0) return InputRefusal::Held;
  if (GetPropA(window, kClosingProperty) != nullptr || GetPropA(root, kClosingProperty) != nullptr) {
    return InputRefusal::Closing;
  }
  return InputRefusal::None;
}

ModalHold::ModalHold(HWND owner) {
  if (owner == nullptr || !IsWindow(owner)) return;
  held_ = TopLevelOf(owner);
  SetHolds(held_, Holds(held_) + 1);
}

ModalHold::~ModalHold() {
  // A window destroyed meanwhile has no count left.
  if (held_ != nullptr && IsWindow(held_)) SetHolds(held_, Holds(held_) - 1);
}

void MarkClosing(HWND window) {
  // Any non-null value marks it; WhyNoInput only tests for presence.
  if (IsWindow(window)) SetPropA(window, kClosingProperty, reinterpret_cast<HANDLE>(1));
}

void UnmarkClosing(HWND window) {
  if (IsWindow(window)) RemovePropA(window, kClosingProperty);
}

void ForgetInputMarks(HWND window) {
  UnmarkClosing(window);
  if (IsWindow(window)) RemovePropA(window, kHoldsProperty);
}

}  // namespace tk
