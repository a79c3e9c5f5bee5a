#pragma once
// Message delivery to drawn controls and the hit-testing and sizing-border
// geometry of the window procedure.
#include "toolkit/core/gdiplus_api.h"
#include "toolkit/window/window_ref.h"

namespace tk {

// Mouse position from lParam: low word sign-extended, high word shifted
// arithmetically.
inline int MouseX(LPARAM lParam) { return static_cast<short>(LOWORD(lParam)); }
inline int MouseY(LPARAM lParam) { return static_cast<int>(static_cast<LONG>(lParam)) >> 16; }

// Delivers a message to one control: its class handler, then a bound user
// handler of the same code. Unless force is set, only visible controls whose
// autoRedraw is on receive it. 0 for invalid indices.
LRESULT SendToControl(int windowIndex, int position, HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                      int present = 1, int force = 0);
// The same to the control where it is now; 0 once it has gone.
LRESULT SendToControl(ControlRef control, UINT message, WPARAM wParam, LPARAM lParam, int present = 1,
                      int force = 0);

// Topmost visible control containing the point of lParam; 0 if none.
int HitTest(int windowIndex, LPARAM lParam, int* id = nullptr);

// Win32 sizing edge (WMSZ_*) under the point, 0 for none; sets the sizing
// cursor of that edge. Borders: 8 px top and left, 10 px right and bottom.
int SizingEdge(int x, int y, int width, int height);

// Sends the control WM_DESTROY unless it has heard it or must not (its
// object is going): every control hears it once, whichever of its removal
// and its window's end comes first.
void TellDestroyOnce(ControlRef control);

// Starts the system's window drag, as a press on a caption would.
void StartWindowDrag(HWND window);

// The thread's filter of queued input (queued_input_filter.cpp): drops
// input for windows that take none now and sends Tab pressed in a real child
// window to its skinned window. There while the thread has skinned windows:
// each attached window is enrolled once, and leaving again changes nothing.
void EnrolQueuedInputFilter(HWND window);
void LeaveQueuedInputFilter(HWND window);

}  // namespace tk
