#pragma once
// The combo box's redraw switch: the state the application set, and the
// skin's calls of the control's own procedure with the control's painting
// held back, so its standard look never reaches the screen.
#include <windows.h>

namespace skin {

// WM_SETREDRAW from anyone but the skin, taken as the application's choice.
// Turned on while a held-back call runs, the control's redraw stays off
// until the outermost call ends, which turns it on; turned on otherwise,
// a paint of the field that was held back meanwhile is made now.
LRESULT SetRedrawForApplication(HWND window, WPARAM on, LPARAM lParam);

// False while the application has redraw off; the paint is then owed to
// the moment it turns redraw on again.
bool MayPaintField(HWND window);

// Passes a message on to the control's own procedure with the control's
// redraw off, then turns it on and paints the field once. Only the
// outermost of nested calls switches redraw, and only where the
// application has it on; a hidden control is left as it is, since turning
// redraw on can make a window visible.
LRESULT CallPreviousWithoutItsPainting(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Drops the bookkeeping from the control's properties.
void ForgetRedrawState(HWND window);

}  // namespace skin
