#pragma once
// The window class of the form's labels: a single line of text in the
// control's font and colour, on the form's button face or, for a transparent
// label, on what the top-level window composed beneath it (see
// composed_background.h). Painted in one piece from a memory bitmap; erasing
// paints nothing, and a moved transparent label is painted again whole, so
// neither a move nor a repaint shows an intermediate frame.
#include <windows.h>

namespace form {

class Control;

inline constexpr char LabelClassName[] = "TvFormLabel";

// Registers the class once per process; true when it exists.
bool RegisterLabelClass();

// The control a label window shows (null until the form binds it).
void BindLabel(HWND label, Control* control);

}  // namespace form
