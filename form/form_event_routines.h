#pragma once
// The form's event routines. Each event has its own typed signature; null
// means "no routine", and CallRoutine then returns without calling anything.
#include <windows.h>

#include <string>

#include "toolkit/core/call_routine.h"

namespace form {

class Control;

// The form's "created" event: runs once, before the form is first shown.
using CreatedRoutine = void (*)();
// Left mouse button pressed on a label; source is the label that was pressed
// (a clone raises it with itself as the source).
using MouseDownRoutine = void (*)(Control& source);
// Files dropped: one path, or every path followed by CR LF when several; in
// Unicode, so a name in any script arrives whole.
using FileDropRoutine = void (*)(const std::wstring& text);
// Whether a window of the form takes input now. The form asks it before it
// raises an event from input (a label pressed, files dropped); the program
// hands it the toolkit's one rule.
using InputGateRoutine = bool (*)(HWND window);

// The gate of a form given none: the window and its top-level window are
// enabled.
inline bool EnabledInputGate(HWND window) {
  if (!IsWindow(window)) return false;
  const HWND topLevel = GetAncestor(window, GA_ROOT);
  return IsWindowEnabled(window) && (topLevel == nullptr || IsWindowEnabled(topLevel));
}

using tk::CallRoutine;

}  // namespace form
