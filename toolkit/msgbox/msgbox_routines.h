#pragma once
// The routines the message box installs on its window object: background,
// resize, clicks and keys, and the window messages it watches.
#include "toolkit/window/window_event_routines.h"

namespace tk {

// The three bands, the separator above the buttons and the icon cell.
void MsgBoxPaint(HWND window, GpGraphics* graphics, HDC dc, int width, int height);
// Keeps the push buttons at the bottom right of the new size.
void MsgBoxResize(HWND window, int width, int height);
// A push button closes the box with its result code (a layout hook's
// button with the code in its tag, when it has one); the caption close
// button gives the owner back before it closes the box.
int MsgBoxClick(HWND window, int controlId, DrawnControl* owner, int kind);
// Esc closes the box; every other key is the window's.
int MsgBoxKey(HWND window, int controlId, WPARAM key, LPARAM keyData);
// Esc on a box whose focus is on no control; WM_CLOSE however it comes
// (Alt+F4 included) gives the owner back first; WM_DESTROY drops "msg_wnd".
LRESULT MsgBoxMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Enables the owner's window again if the box disabled it, once.
void ReleaseOwner();

}  // namespace tk
