#pragma once
// Whether a window takes input now: the one rule every input channel asks,
// when the input arrives and again where an action posted for later is
// finally run. Mouse and keys (accelerators and Tab among them) on a
// skinned window, input queued for any window inside one, a screen reader's
// default actions and focus requests, close requests, and the form's drops
// and label presses (handed this rule as their gate) all ask it here.
//
// A window takes input while it and its top-level window are enabled, no
// modal box or dialog holds its top-level window, and it is not closing.
// The hold is kept for the whole modal loop: a box re-enables its owner a
// moment before it goes (so the owner becomes active), and input queued for
// the owner in that moment must not act while the box is still up.
#include "toolkit/core/gdiplus_api.h"

namespace tk {

enum class InputRefusal {
  None,      // takes input
  NoWindow,  // not a window (any more)
  Disabled,  // the window or its top-level window is disabled
  Held,      // a modal box or dialog holds its top-level window
  Closing,   // a close was asked for and is under way
};

// For any window of this thread: a skinned window, a real child window of
// one, a box.
InputRefusal WhyNoInput(HWND window);
inline bool TakesInput(HWND window) { return WhyNoInput(window) == InputRefusal::None; }

// Holds the top-level window of owner for as long as it lives, for a modal
// box or dialog that runs its own loop over it. Holds nest. A null owner,
// or one that is not a window, holds nothing.
class ModalHold {
 public:
  explicit ModalHold(HWND owner);
  ~ModalHold();
  ModalHold(const ModalHold&) = delete;
  ModalHold& operator=(const ModalHold&) = delete;

 private:
  HWND held_ = nullptr;
};

// From now until it is destroyed, the window takes no input: its close was
// asked for (a box whose button was pressed, a window in its WM_CLOSE).
void MarkClosing(HWND window);
// A close that was refused after all: the window takes input again.
void UnmarkClosing(HWND window);
// The window is being destroyed: its marks go with it.
void ForgetInputMarks(HWND window);

}  // namespace tk
