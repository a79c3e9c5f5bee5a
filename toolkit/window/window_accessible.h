#pragma once
// What screen readers and UI automation see of a skinned window (MSAA). The
// window answers WM_GETOBJECT for OBJID_CLIENT with an IAccessible whose
// children are its visible drawn controls, in z-order, followed by its
// visible real child windows. Child ids are 1-based places in that list as
// it is at the moment of the call.
//
// The objects hold only identities: the window's handle (and the object
// that skinned it), a control's serial, a child window's handle. Every call
// resolves them again; once the window or control has gone, every method
// answers CO_E_OBJNOTCONNECTED, and a child id that no longer names a child
// answers E_INVALIDARG. No object keeps a control alive, and none calls
// anything that can reach the application: a default action is posted to
// the window and done after the client's call has returned, as a click.
#include "toolkit/core/gdiplus_api.h"
#include "toolkit/window/drawn_control.h"

namespace tk {

class Ex_Window;

// Posted by a default action or a focus request: the window asks its input
// gate again, then clicks or focuses the control if it is still there,
// visible and enabled, or runs a child window's default action. For a
// control, wParam and lParam carry its serial (low and high 32 bits), with
// AccessibleFocusFlag in lParam for a focus request; for a real child
// window, wParam is its handle and lParam AccessibleChildWindowFlag.
inline constexpr UINT WM_TK_ACCESSIBLEACTION = 10243;
inline constexpr LPARAM AccessibleFocusFlag = 0x40000000;
inline constexpr LPARAM AccessibleChildWindowFlag = 0x20000000;

// What a client is told when it asks a control or window that takes no
// input now (a disabled control, a window a box holds) to act or take the
// focus: an error, never S_OK or S_FALSE, which clients read as done.
inline constexpr HRESULT AccessibleActionRefused = E_ACCESSDENIED;

// The answer to WM_GETOBJECT(wParam, OBJID_CLIENT) for a skinned window;
// 0 when the object could not be handed over.
LRESULT AnswerClientObject(HWND window, const Ex_Window* owner, WPARAM wParam);

// Raises a WinEvent (EVENT_OBJECT_FOCUS, NAMECHANGE, VALUECHANGE,
// STATECHANGE ...) for one control, with its current child id. Nothing when
// the control is not registered or is hidden.
void NotifyControlEvent(ControlRef control, DWORD event);
// The control's child id in its window's object now; 0 when it has none
// (hidden, or gone).
LONG AccessibleChildId(ControlRef control);
// A WinEvent for one child id of a window's client object (CHILDID_SELF:
// the object itself): a hidden control's former id, the children reordered.
void NotifyClientEvent(HWND window, DWORD event, LONG childId);
inline void NotifyControlEvent(const DrawnControl& control, DWORD event) { NotifyControlEvent(control.Ref(), event); }

// A real child window's posted default action or focus request, run by
// its skinned window: if the child is still there and takes input.
void RunChildWindowAction(HWND window, HWND child);
void FocusChildWindow(HWND window, HWND child);

}  // namespace tk
