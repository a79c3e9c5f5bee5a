#pragma once
// The input part of a skinned window: which control has the focus, the
// mouse over it and the press (each by reference, never by position), the
// mouse capture, Tab order and Alt accelerators, the tooltip control, the
// sizing border and the window drag, and the delivery of input and timer
// ticks to the controls with the application's routines around them.
//
// Every routine and message may close the window or remove controls: after
// each, the window is resolved again by its handle and the controls by
// their references, and routing stops when the window has gone.
#include <optional>
#include <vector>

#include "toolkit/window/window_event_routines.h"
#include "toolkit/window/window_modes.h"
#include "toolkit/window/window_ref.h"

namespace tk {

class Ex_Window;

struct Accelerator {
  int character = 0;
  int controlId = 0;
};

class InputRouter {
 public:
  explicit InputRouter(Ex_Window& window) : window_(window) {}
  InputRouter(const InputRouter&) = delete;
  InputRouter& operator=(const InputRouter&) = delete;

  // ---- Settings and lifetime -------------------------------------------
  void Configure(int fixedSize, int noDrag);
  // What a clone carries over: accelerators, sizing and drag settings.
  void CopySettingsFrom(const InputRouter& other);
  void MakeTooltipWindow();
  // Before the window's controls go: no focus, hover, press or capture,
  // no focus cue, no accelerators.
  void Detach();
  // After they went: the tooltip control and the mouse tracking go too.
  void Release();
  void ForgetAccelerators() { accelerators_.clear(); }
  int Resizable(std::optional<int> flag);
  int DragLock(std::optional<int> value);

  // ---- Mouse (mouse_routing.cpp) ---------------------------------------
  void RouteMouse(HWND window, UINT message, WPARAM wParam, LPARAM lParam, int* hit);
  void RouteScreenMouse(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  int HandleSizingBorder(HWND window, UINT message, LPARAM lParam);
  void OnMouseMove(HWND window, WPARAM wParam, LPARAM lParam);
  void OnLButtonDown(HWND window, WPARAM wParam, LPARAM lParam);
  void OnLButtonUp(HWND window, WPARAM wParam, LPARAM lParam);
  void OnRButtonDown(HWND window, WPARAM wParam, LPARAM lParam);
  void OnRButtonUp(HWND window, WPARAM wParam, LPARAM lParam);
  void OnMouseLeave(HWND window);
  void OnCaptureChanged(HWND window, HWND gaining);
  void EndMouseTracking() { mouseTracking_ = 0; }

  // ---- Keyboard and focus (keyboard_focus.cpp) -------------------------
  void OnKeyDown(HWND window, WPARAM key, LPARAM lParam);
  void OnKeyUp(HWND window, WPARAM key, LPARAM lParam);
  void OnChar(HWND window, WPARAM character, LPARAM lParam);
  void OnSysKeyDown(HWND window, WPARAM key, LPARAM lParam);
  int SetAccelerator(int controlId, int character);
  int FocusControl(int controlId);
  void OnActivate(HWND window, WPARAM wParam);
  // After the system's own activation: the real child window that had the
  // keyboard focus gets it back.
  void AfterActivate(HWND window, WPARAM wParam);
  // The window got the keyboard focus (WM_SETFOCUS); then, from the queue
  // (WM_TK_ANNOUNCEFOCUS), screen readers hear the focused control if the
  // window still has the focus and the control was not heard meanwhile.
  void OnSetFocus(HWND window);
  void AfterSetFocus(HWND window);
  // A screen reader's default action and focus request, done as the
  // keyboard does them: only on a control still there, visible and enabled.
  void ClickFromClient(HWND window, ControlRef control);
  void FocusFromClient(HWND window, ControlRef control);
  void OnKillFocus(HWND window, HWND gaining);

  // ---- Controls (control_dispatch.cpp) ---------------------------------
  // A control's timer tick, to the control that started it.
  void DeliverTimer(HWND window, UINT_PTR timerId, LPARAM lParam);
  // For RemoveControl: forgets the control as focused, hovered or pressed
  // (ending the capture only when it is the pressed one) and removes its
  // tooltip tool.
  void ForgetControl(ControlRef control, int controlId);

  // ---- State -----------------------------------------------------------
  ControlRef Focused() const { return focused_; }
  ControlRef Hovered() const { return hovered_; }
  ControlRef Pressed() const { return pressed_; }
  int MouseCaptured() const { return mouseCaptured_; }
  int FocusCue() const { return focusCue_; }
  int MouseTracking() const { return mouseTracking_; }
  HWND TooltipWindow() const { return tooltipWindow_; }
  const std::vector<Accelerator>& Accelerators() const { return accelerators_; }
  bool HasAccelerator(int controlId) const;

 private:
  // Both return the control that was hit; empty for none.
  ControlRef RouteMouseTo(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  ControlRef RouteCapturedMouse(WindowRef self, UINT message, WPARAM wParam, LPARAM lParam);
  void PressControl(WindowRef self, ControlRef target);
  // The helpers below that return bool return whether the window is still
  // there afterwards.
  // focusMoved: the focused control changed, and is announced even when
  // the window had the keyboard focus already.
  bool TakeKeyboardFocus(WindowRef self, bool focusMoved);
  void ShowTooltipOf(ControlRef control);
  // Ends a press without a click (the capture went elsewhere).
  void CancelPress(WindowRef self);
  void ClickControl(WindowRef self, ControlRef control);
  // The key routine first (a result other than NotHandled ends it), then the
  // message to the focused control.
  void RouteKeyToFocused(KeyRoutine routine, HWND window, UINT message, WPARAM key, LPARAM lParam);
  // What Tab moves among, in order: the drawn controls that take the focus
  // and the real child windows that take Tab.
  struct TabStop {
    ControlRef control;  // a drawn control, or
    HWND child;          // a real child window
    LONG top;
    LONG left;
  };
  std::vector<TabStop> TabStops() const;
  // The screen readers' focus event for the focused control, once the
  // window has the keyboard focus.
  void AnnounceFocus(HWND window);
  // Tab's focus move: the focus frame shows (FocusCue).
  void MoveFocusByKeyboard(WindowRef self, ControlRef next);

  // This window while this object still serves it.
  WindowRef Self(HWND window) const;
  // The control at a position of this window now; empty for none.
  ControlRef ControlAtPosition(int position) const;
  bool DragsOnBackground() const { return (noDrag_ & NoBackgroundDrag) == 0; }
  // Calls a control routine with the control's arguments, if the control is
  // still there.
  bool CallControlRoutine(ControlRoutine routine, WindowRef self, ControlRef control);
  // A paint request: WM_PAINT with the given lParam, present 1.
  bool PaintRequest(WindowRef self, ControlRef control, LPARAM state);
  // The focus-lost look and the blur routine, for a control that is still
  // there and visible.
  bool BlurControl(WindowRef self, ControlRef control);

  Ex_Window& window_;
  ControlRef focused_;
  ControlRef hovered_;
  ControlRef pressed_;
  int mouseCaptured_ = 0;
  int focusCue_ = 0;       // 1 after the focus moved by keyboard: controls draw their focus frame
  int mouseTracking_ = 0;  // 1 once leave tracking was asked for this stay of the mouse
  enum class TabMove { None, Forwards, Backwards };
  std::optional<TabMove> pendingTab_;  // read when Tab went down, used when it comes up
  HWND focusedChild_ = nullptr;        // had the keyboard focus when the window went inactive
  bool focusAnnouncePending_ = false;  // WM_SETFOCUS came, its control not heard yet
  std::vector<Accelerator> accelerators_;
  HWND tooltipWindow_ = nullptr;  // owned
  int fixedSize_ = 0;             // 1: no sizing border
  int noDrag_ = 0;                // NoBackgroundDrag bits
};

}  // namespace tk
