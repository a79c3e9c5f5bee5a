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

// Posted by a default action: wParam and lParam carry the control's serial
// (low and high 32 bits); the window clicks the control if it is still
// there, visible and enabled; with AccessibleFocusFlag in lParam it focuses
// the control instead.
inline constexpr UINT WM_TK_ACCESSIBLEACTION = 10243;
inline constexpr LPARAM AccessibleFocusFlag = 0x40000000;

// The answer to WM_GETOBJECT(wParam, OBJID_CLIENT) for a skinned window;
// 0 when the object could not be handed over.
LRESULT AnswerClientObject(HWND window, const Ex_Window* owner, WPARAM wParam);

// Raises a WinEvent (EVENT_OBJECT_FOCUS, NAMECHANGE, VALUECHANGE,
// STATECHANGE ...) for one control, with its current child id. Nothing when
// the control is not registered or is hidden.
void NotifyControlEvent(ControlRef control, DWORD event);
inline void NotifyControlEvent(const DrawnControl& control, DWORD event) { NotifyControlEvent(control.Ref(), event); }

// A real child window is described by its window class (a combo box with
// its selection as value, an edit box, a button, otherwise static text).
// This gives one child window another role, for what only the application
// knows (a label that is a link, a picture). 0 goes back to the class's.
void SetChildWindowRole(HWND child, LONG role);

}  // namespace tk
