// Mouse input: hover, press, capture and click of the drawn controls, window
// drag and sizing borders.
#include <windowsx.h>

#include "toolkit/window/ex_window.h"
#include "toolkit/window/input_routing.h"

namespace tk {
namespace {

// Only a double-click on no control whose MouseY is under this value toggles maximise and restore
// (see OnLButtonDown); lower on the background it does nothing.
constexpr int kCaptionDoubleClickBand = 25;

void ShowStockCursor(int id) { SetCursor(LoadCursorA(nullptr, MAKEINTRESOURCEA(id))); }

}  // namespace

// The default handling of a caption press on the non-client area then moves the window with the
// mouse, as though its caption were dragged.
void StartWindowDrag(HWND window) { SendMessageA(window, WM_NCLBUTTONDOWN, HTCAPTION, 0); }

// The bands are 8 pixels at the top and left and 10 at the bottom and right. The top band is
// tested first, then the bottom, then the sides, and a corner needs both. For width 400 and height
// 300, the point (395, 5) has y < 8 and 400 - 395 = 5 < 10, so the result is WMSZ_TOPRIGHT. It
// sets the cursor only when it finds an edge, and returns 0 elsewhere.
int SizingEdge(int x, int y, int width, int height) {
  int edge = 0;
  int cursor = 0;
  if (y < 8) {
    if (x < 10) {
      edge = WMSZ_TOPLEFT, cursor = 32642;
    } else if (width - x < 10) {
      edge = WMSZ_TOPRIGHT, cursor = 32643;
    } else {
      edge = WMSZ_TOP, cursor = 32645;
    }
  } else if (height - y < 10) {
    if (x < 10) {
      edge = WMSZ_BOTTOMLEFT, cursor = 32643;
    } else if (width - x < 10) {
      edge = WMSZ_BOTTOMRIGHT, cursor = 32642;
    } else {
      edge = WMSZ_BOTTOM, cursor = 32645;
    }
  } else if (x < 8) {
    edge = WMSZ_LEFT, cursor = 32644;
  } else if (width - x < 10) {
    edge = WMSZ_RIGHT, cursor = 32644;
  }
  if (cursor != 0) ShowStockCursor(cursor);
  return edge;
}

// Returns 1 when the border takes the message, and RouteMouseTo then stops. Only moves and button
// presses are looked at, and not for a fixed-size or maximised window or during a press; a right
// press on the border is taken without any action.
int InputRouter::HandleSizingBorder(HWND window, UINT message, LPARAM lParam) {
  if (fixedSize_ != 0 || mouseCaptured_ != 0) return 0;
  if (message != WM_MOUSEMOVE && message != WM_LBUTTONDOWN && message != WM_RBUTTONDOWN) return 0;
  if (IsZoomed(window)) return 0;
  const SIZE size = window_.frame_.Size();
  const int edge = SizingEdge(MouseX(lParam), MouseY(lParam), size.cx, size.cy);
  if (edge == 0) return 0;
  // If the repaint request for the hovered control returns false, the message is still taken but
  // no resize starts.
  if (!hovered_.Empty() && !PaintRequest(Self(window), hovered_, PaintAfterSizingHover)) return 1;
  // The WMSZ value is or-ed into SC_SIZE so the system's sizing loop starts from that edge.
  if (message == WM_LBUTTONDOWN) SendMessageA(window, WM_SYSCOMMAND, SC_SIZE | static_cast<WPARAM>(edge), 0);
  return 1;
}

// Returns false when the window no longer resolves after the focus calls, so callers stop.
bool InputRouter::TakeKeyboardFocus(WindowRef self, bool focusMoved) {
  // SetFocus itself tells the previous owner (WM_KILLFOCUS), and this
  // window's WM_SETFOCUS announces the focused control.
  if (GetFocus() != self.Handle()) {
    SetFocus(self.Handle());
  } else if (focusMoved) {
    AnnounceFocus(self.Handle());
  }
  return self.Resolve() != nullptr;
}

void InputRouter::ShowTooltipOf(ControlRef control) {
  const ControlEntry* entry = control.Resolve();
  if (entry == nullptr || entry->control == nullptr) return;
  DrawnControl* target = entry->control;
  if (!target->State().tooltipText.empty()) target->ShowTooltip(target->State().tooltipText);
}

// The press is copied and cleared before the repaint, so the paint sees no press; the capture is
// left as it is.
void InputRouter::CancelPress(WindowRef self) {
  const ControlRef pressed = pressed_;
  pressed_ = {};
  mouseCaptured_ = 0;
  // Its pressed look goes.
  if (!pressed.Empty()) PaintRequest(self, pressed, PaintNormal);
}

// RouteCapturedMouse clears mouseCaptured_ before its own ReleaseCapture, so that release cancels
// nothing here.
void InputRouter::OnCaptureChanged(HWND window, HWND gaining) {
  // A modal box or menu took the mouse in the middle of a press: the press
  // ends without a click, so hover and the next click work afterwards.
  if (mouseCaptured_ != 0 && gaining != window) CancelPress(Self(window));
}

// While a press holds the capture, every mouse message goes to the pressed control wherever the
// pointer is, and only the left release ends it. A click comes only when the release is over the
// pressed control: pressed on A and released over B returns B with no click.
ControlRef InputRouter::RouteCapturedMouse(WindowRef self, UINT message, WPARAM wParam, LPARAM lParam) {
  const ControlRef pressed = pressed_;
  SendToControl(pressed, message, wParam, lParam);
  if (message != WM_LBUTTONUP || !self.Resolve()) return {};

  // Cleared before any call-out: releasing the capture already reaches the
  // application, and a click routine may open a modal box or close the window.
  pressed_ = {};
  mouseCaptured_ = 0;
  ReleaseCapture();
  if (!self.Resolve()) return {};
  const ControlRef hit = ControlAtPosition(HitTest(self.Index(), lParam));
  if (hit.Empty() || hit != pressed) return hit;
  SendToControl(hit, MSG_CLICKED, 0, 0);
  if (!self.Resolve()) return {};
  if (window_.caption_.IsIcon(hit)) window_.caption_.ShowSystemMenu(self.Handle(), lParam);
  if (!self.Resolve()) return {};
  CallControlRoutine(window_.routines_.onClick, self, hit);
  return hit;
}

// Capture and press state are set before any call-out. Then the previously focused control is
// blurred, the target becomes focused_ and gets onFocus, and the window takes the keyboard focus
// with focusMoved set. A false answer or a vanished target stops the chain and leaves the press in
// place.
void InputRouter::PressControl(WindowRef self, ControlRef target) {
  focusCue_ = 0;
  mouseCaptured_ = 1;
  pressed_ = target;
  SetCapture(self.Handle());
  if (!self.Resolve()) return;
  const ControlRef previous = focused_;
  if (previous != target && !BlurControl(self, previous)) return;
  if (target.Resolve() == nullptr) return;
  focused_ = target;
  if (!CallControlRoutine(window_.routines_.onFocus, self, target)) return;
  TakeKeyboardFocus(self, true);
}

// Returns the control under the pointer, RouteCapturedMouse's result during a press, or an empty
// ref when the border took the message, the frame is redrawing, nothing is hit or the window went
// away.
ControlRef InputRouter::RouteMouseTo(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const WindowRef self = Self(window);
  if (window_.frame_.Redrawing() != 0 || HandleSizingBorder(window, message, lParam) == 1) return {};
  if (!self.Resolve()) return {};
  if (mouseCaptured_ != 0) return RouteCapturedMouse(self, message, wParam, lParam);

  // Every routine and message below may close windows or remove controls:
  // after each, the window and the controls are resolved again.
  ControlRef target = ControlAtPosition(HitTest(self.Index(), lParam));
  const ControlRef previous = hovered_;
  if (target != previous && !previous.Empty()) {
    hovered_ = {};
    if (const ControlEntry* left = previous.Resolve(); left != nullptr && left->visible != 0) {
      if (!PaintRequest(self, previous, PaintMouseLeft)) return {};
      if (!CallControlRoutine(window_.routines_.onMouseLeave, self, previous)) return {};
      // Hit-tested again because the leave routine may have moved, hidden or removed controls.
      target = ControlAtPosition(HitTest(self.Index(), lParam));
    }
  }

  if (target.Empty()) {
    if (message == WM_LBUTTONDOWN) {
      if (!TakeKeyboardFocus(self, false)) return {};
      if (DragsOnBackground()) StartWindowDrag(window);
    }
    if (self.Resolve()) hovered_ = {};
    return {};
  }

  if (message == WM_LBUTTONDOWN) {
    const ControlEntry* entry = target.Resolve();
    // A focusable, enabled control is pressed; any other control lets a background drag start, as
    // empty space does.
    if (entry->focusable != 0 && entry->control->State().disabled == 0) {
      PressControl(self, target);
    } else if (DragsOnBackground()) {
      StartWindowDrag(window);
    }
    if (!self.Resolve()) return {};
  }
  if (target.Resolve() != nullptr) {
    SendToControl(target, message, wParam, lParam);
    if (!self.Resolve()) return {};
  }
  const ControlEntry* entry = target.Resolve();
  if (entry == nullptr) {
    hovered_ = {};
    return {};
  }
  const int cursor = entry->control->State().cursor;
  if (cursor != 0 && cursor != ArrowCursor) ShowStockCursor(cursor);
  hovered_ = target;
  // Enter fires only on a move, so a press that lands on a new control with no move before it
  // makes that control hovered without an enter.
  if (message == WM_MOUSEMOVE && target != previous) {
    if (!CallControlRoutine(window_.routines_.onMouseEnter, self, target)) return {};
    ShowTooltipOf(target);
  }
  return target;
}

void InputRouter::RouteMouse(HWND window, UINT message, WPARAM wParam, LPARAM lParam, int* hit) {
  const ControlRef target = RouteMouseTo(window, message, wParam, lParam);
  if (hit != nullptr) *hit = Self(window).Resolve() ? target.Position() : 0;
}

// lParam holds screen coordinates, and the window rectangle's origin is subtracted before
// hit-testing. With the window at (100, 50), a point at (130, 70) tests as (30, 20). Only
// positions above 0 are forwarded.
void InputRouter::RouteScreenMouse(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (window_.Entry() == nullptr) return;
  const RECT frame = window_.frame_.WindowRect();
  const int x = GET_X_LPARAM(lParam) - frame.left;
  const int y = GET_Y_LPARAM(lParam) - frame.top;
  const int index = window_.WindowIndex();
  const int position = HitTest(index, MAKELPARAM(x, y));
  if (position > 0) SendToControl(index, position, window, message, wParam, lParam, 0);
}

void InputRouter::OnMouseMove(HWND window, WPARAM wParam, LPARAM lParam) {
  // Leave tracking is asked for once. Bit 1 stays set only if TrackMouseEvent succeeded, and
  // OnMouseLeave clears it so the next move asks again.
  if ((mouseTracking_ & 1) == 0) {
    TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, window, 0};
    mouseTracking_ = TrackMouseEvent(&track) ? 1 : 0;
  }
  RouteMouseTo(window, WM_MOUSEMOVE, wParam, lParam);
}

void InputRouter::OnLButtonDown(HWND window, WPARAM wParam, LPARAM lParam) {
  const WindowRef self = Self(window);
  const ControlRef hit = RouteMouseTo(window, WM_LBUTTONDOWN, wParam, lParam);
  if (!self.Resolve()) return;
  // A double-click arrives as a left press whose wParam equals DoubleClickMarker; it runs instead
  // of onMouseDown.
  const bool doubleClick = wParam == DoubleClickMarker;
  if (hit.Empty()) {
    if (doubleClick && MouseY(lParam) < kCaptionDoubleClickBand && window_.caption_.Has(CaptionMaximiseBit)) {
      StartWindowDrag(window);
      // The command is posted, so the maximise or restore runs after this handler has returned.
      PostMessageA(window, WM_SYSCOMMAND, IsZoomed(window) ? SC_RESTORE : SC_MAXIMIZE, 0);
      StartWindowDrag(window);
    }
  } else if (doubleClick) {
    SendToControl(hit, WM_LBUTTONDBLCLK, wParam, lParam);
    if (self.Resolve()) CallControlRoutine(window_.routines_.onDoubleClick, self, hit);
  } else {
    CallControlRoutine(window_.routines_.onMouseDown, self, hit);
  }
}

// onMouseUp runs for any release over a control, including one that was not pressed and so got no
// click.
void InputRouter::OnLButtonUp(HWND window, WPARAM wParam, LPARAM lParam) {
  const WindowRef self = Self(window);
  const ControlRef hit = RouteMouseTo(window, WM_LBUTTONUP, wParam, lParam);
  // The click routine may have changed the window; the hit must still be there.
  if (!hit.Empty() && self.Resolve()) CallControlRoutine(window_.routines_.onMouseUp, self, hit);
}

void InputRouter::OnRButtonDown(HWND window, WPARAM wParam, LPARAM lParam) {
  const WindowRef self = Self(window);
  const ControlRef hit = RouteMouseTo(window, WM_RBUTTONDOWN, wParam, lParam);
  if (hit.Empty() || !self.Resolve()) return;
  // A right press never starts a press or capture; on the caption icon it opens the system menu
  // before onRightDown.
  if (window_.caption_.IsIcon(hit)) window_.caption_.ShowSystemMenu(window, lParam);
  if (self.Resolve()) CallControlRoutine(window_.routines_.onRightDown, self, hit);
}

void InputRouter::OnRButtonUp(HWND window, WPARAM wParam, LPARAM lParam) {
  const WindowRef self = Self(window);
  const ControlRef hit = RouteMouseTo(window, WM_RBUTTONUP, wParam, lParam);
  if (!hit.Empty() && self.Resolve()) CallControlRoutine(window_.routines_.onRightUp, self, hit);
}

void InputRouter::OnMouseLeave(HWND window) {
  mouseTracking_ = 0;
  if (hovered_.Empty()) return;
  const ControlRef hovered = hovered_;
  hovered_ = {};
  if (PaintRequest(Self(window), hovered, PaintMouseLeft)) ReleaseCapture();
}

}  // namespace tk
