#pragma once
// The message box's shared state: the objects bound to each box in turn,
// the result of the box being shown and the icon strip it draws from.
#include <array>
#include <span>

#include "toolkit/controls/ex_button.h"
#include "toolkit/controls/ex_label.h"
#include "toolkit/msgbox/msgbox_tables.h"
#include "toolkit/window/ex_window.h"

namespace tk {

struct MsgBoxObjects {
  Ex_Window window;
  // Its tag holds the owner's handle as decimal text, for whoever reads the
  // box; the box itself keeps the owner as heldOwner below.
  Ex_Label label;
  // Each tag holds the button's result code as decimal text, as a push
  // button that a layout hook adds carries its own; the box itself goes by
  // codes below.
  std::array<Ex_Button, MsgBoxButtonCount> buttons;
  // The result code of each of the open box's own buttons, NoButton where
  // its set has none.
  ButtonSetCodes codes = {NoButton, NoButton, NoButton};
  int result = MsgBoxResultClosed;
  bool open = false;  // a box is being shown
  // The owner's top-level window while the box holds it disabled; null when
  // the box disabled nothing (no owner, the desktop, or a window that was
  // disabled already: that one stays as it was).
  HWND heldOwner = nullptr;
  std::span<const unsigned char> iconStrip;  // not owned: built-in data
};

// Made on first use, destroyed at exit.
MsgBoxObjects& SharedMsgBox();

}  // namespace tk
