#pragma once
// How a transparent label shows what its top-level window composed beneath
// it (for a skinned window: its back buffer, skin and drawn controls).
//
// The label paints into a memory DC of its own size. It moves that DC's
// viewport origin to minus its own position in the top-level window's client
// coordinates and sends the top-level window WM_PRINTCLIENT (wParam the DC,
// lParam PRF_CLIENT). The top-level window answers by drawing its client area
// as it last composed it, at (0, 0) of the DC, without its child windows; the
// label's part of it lands in the bitmap. The label then draws its text over
// it and copies the bitmap to the screen in one piece, so no frame ever shows
// an erased background.
//
// The question is sent on the label's thread, which is the thread of the
// top-level window. A window that does not answer leaves the button-face
// colour the bitmap starts with. A window whose composition changes under its
// labels invalidates them (RedrawWindow with RDW_INVALIDATE | RDW_ALLCHILDREN).
#include <windows.h>

namespace form {

// Fills (0, 0, width, height) of dc with what child's top-level window
// composed beneath child's client area.
void PaintComposedBackground(HWND child, HDC dc, int width, int height);

}  // namespace form
