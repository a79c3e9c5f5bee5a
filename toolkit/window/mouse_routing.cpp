// Mouse input: hover, press, capture and click of the drawn controls, window
// drag and sizing borders, the caption icon's system menu.
#include <windowsx.h>

#include "toolkit/window/ex_window.h"
#include "toolkit/window/input_routing.h"

namespace tk {
namespace {

constexpr int kCaptionDoubleClickBand = 25;

void ShowStockCursor(int id) { SetCursor(LoadCursorA(nullptr, MAKEINTRESOURCEA(id))); }

// Starts the system's window drag, as a press on a caption would.
void StartWindowDrag(HWND window) { SendMessageA(window, WM_NCLBUTTONDOWN, HTCAPTION, 0); }

}  // namespace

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

int Ex_Window::HandleSizingBorder(HWND window, UINT message, LPARAM lParam) {
  if (fixedSize_ != 0 || mouseCaptured_ != 0) return 0;
  if (message != WM_MOUSEMOVE && message != WM_LBUTTONDOWN && message != WM_RBUTTONDOWN) return 0;
  if (IsZoomed(window)) return 0;
  const int edge = SizingEdge(MouseX(lParam), MouseY(lParam), size_.cx, size_.cy);
  if (edge == 0) return 0;
  if (hovered_ != 0 && !PaintRequest(window, hovered_, PaintAfterSizingHover)) return 1;
  if (message == WM_LBUTTONDOWN) SendMessageA(window, WM_SYSCOMMAND, SC_SIZE | static_cast<WPARAM>(edge), 0);
  return 1;
}

bool Ex_Window::TakeKeyboardFocus(HWND window) {
  // SetFocus itself tells the previous owner (WM_KILLFOCUS).
  if (GetFocus() != window) SetFocus(window);
  return Alive(window);
}

void Ex_Window::ShowSystemMenu(HWND window, LPARAM lParam) {
  const WindowEntry* entry = EntryFor(window);
  if (entry == nullptr) return;
  const RECT frame = entry->windowRect;
  StartWindowDrag(window);
  if (!Alive(window)) return;
  TrackPopupMenu(systemMenu_, 0, frame.left + MouseX(lParam) + 5, frame.top + MouseY(lParam) + 10, 0, window,
                 nullptr);
  if (Alive(window)) StartWindowDrag(window);
}

void Ex_Window::ShowTooltipOf(ControlSerial control) {
  const ControlEntry* entry = EntryOf(control);
  if (entry == nullptr || entry->control == nullptr) return;
  DrawnControl* target = entry->control;
  if (!target->state.tooltipText.empty()) target->ShowTooltip(target->state.tooltipText);
}

void Ex_Window::CancelPress(HWND window) {
  const ControlSerial pressed = pressed_;
  pressed_ = 0;
  mouseCaptured_ = 0;
  // Its pressed look goes.
  if (pressed != 0) PaintRequest(window, pressed, PaintNormal);
}

LRESULT Ex_Window::OnCaptureChanged(const Message& m) {
  // A modal box or menu took the mouse in the middle of a press: the press
  // ends without a click, so hover and the next click work afterwards.
  if (mouseCaptured_ != 0 && reinterpret_cast<HWND>(m.lParam) != m.window) CancelPress(m.window);
  return DefaultProcessing(m);
}

ControlSerial Ex_Window::RouteCapturedMouse(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const ControlSerial pressed = pressed_;
  SendToControl(windowIndex_, PositionOfSerial(windowIndex_, pressed), window, message, wParam, lParam);
  if (message != WM_LBUTTONUP || !Alive(window)) return 0;

  // Cleared before any call-out: releasing the capture already reaches the
  // application, and a click routine may open a modal box or close the window.
  pressed_ = 0;
  mouseCaptured_ = 0;
  ReleaseCapture();
  if (!Alive(window)) return 0;
  const ControlSerial hit = SerialAt(HitTest(windowIndex_, lParam));
  if (hit == 0 || hit != pressed) return hit;
  SendToControl(windowIndex_, PositionOfSerial(windowIndex_, hit), window, MSG_CLICKED, 0, 0);
  if (!Alive(window)) return 0;
  if (IsCaptionIcon(hit)) ShowSystemMenu(window, lParam);
  if (!Alive(window)) return 0;
  CallControlRoutine(onClick_, window, hit);
  return hit;
}

void Ex_Window::PressControl(HWND window, ControlSerial target) {
  focusCue_ = 0;
  mouseCaptured_ = 1;
  pressed_ = target;
  SetCapture(window);
  if (!Alive(window)) return;
  const ControlSerial previous = focused_;
  if (previous != target && !BlurControl(window, previous)) return;
  if (EntryOf(target) == nullptr) return;
  focused_ = target;
  if (!CallControlRoutine(onFocus_, window, target)) return;
  TakeKeyboardFocus(window);
}

ControlSerial Ex_Window::RouteMouseTo(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (redrawing_ != 0 || HandleSizingBorder(window, message, lParam) == 1) return 0;
  if (!Alive(window)) return 0;
  if (mouseCaptured_ != 0) return RouteCapturedMouse(window, message, wParam, lParam);

  // Every routine and message below may close windows or remove controls:
  // after each, the window is found by its handle and controls by identity.
  ControlSerial target = SerialAt(HitTest(windowIndex_, lParam));
  const ControlSerial previous = hovered_;
  if (target != previous && previous != 0) {
    hovered_ = 0;
    if (const ControlEntry* left = EntryOf(previous); left != nullptr && left->visible != 0) {
      if (!PaintRequest(window, previous, PaintMouseLeft)) return 0;
      if (!CallControlRoutine(onMouseLeave_, window, previous)) return 0;
      target = SerialAt(HitTest(windowIndex_, lParam));
    }
  }

  if (target == 0) {
    if (message == WM_LBUTTONDOWN) {
      if (!TakeKeyboardFocus(window)) return 0;
      if ((noDrag_ & 1) == 0) StartWindowDrag(window);
    }
    if (Alive(window)) hovered_ = 0;
    return 0;
  }

  if (message == WM_LBUTTONDOWN) {
    const ControlEntry* entry = EntryOf(target);
    if (entry->focusable != 0 && entry->control->state.disabled == 0) {
      PressControl(window, target);
    } else if ((noDrag_ & 1) == 0) {
      StartWindowDrag(window);
    }
    if (!Alive(window)) return 0;
  }
  if (EntryOf(target) != nullptr) {
    SendToControl(windowIndex_, PositionOfSerial(windowIndex_, target), window, message, wParam, lParam);
    if (!Alive(window)) return 0;
  }
  const ControlEntry* entry = EntryOf(target);
  if (entry == nullptr) {
    hovered_ = 0;
    return 0;
  }
  const int cursor = entry->control->state.cursor;
  if (cursor != 0 && cursor != ArrowCursor) ShowStockCursor(cursor);
  hovered_ = target;
  if (message == WM_MOUSEMOVE && target != previous) {
    if (!CallControlRoutine(onMouseEnter_, window, target)) return 0;
    ShowTooltipOf(target);
  }
  return target;
}

void Ex_Window::RouteMouse(HWND window, UINT message, WPARAM wParam, LPARAM lParam, int* hit) {
  const ControlSerial target = RouteMouseTo(window, message, wParam, lParam);
  if (hit != nullptr) *hit = Alive(window) ? PositionOfSerial(windowIndex_, target) : 0;
}

void Ex_Window::RouteScreenMouse(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const WindowEntry* entry = Entry();
  if (entry == nullptr) return;
  const int x = GET_X_LPARAM(lParam) - entry->windowRect.left;
  const int y = GET_Y_LPARAM(lParam) - entry->windowRect.top;
  const int position = HitTest(windowIndex_, MAKELPARAM(x, y));
  if (position > 0) SendToControl(windowIndex_, position, window, message, wParam, lParam, 0);
}

LRESULT Ex_Window::OnMouseMoveMessage(const Message& m) {
  if ((mouseTracking_ & 1) == 0) {
    TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, m.window, 0};
    mouseTracking_ = TrackMouseEvent(&track) ? 1 : 0;
  }
  RouteMouseTo(m.window, m.message, m.wParam, m.lParam);
  return DefaultProcessing(m);
}

LRESULT Ex_Window::OnLButtonDown(const Message& m) {
  const ControlSerial hit = RouteMouseTo(m.window, m.message, m.wParam, m.lParam);
  if (!Alive(m.window)) return DefaultProcessing(m);
  const bool doubleClick = m.wParam == DoubleClickMarker;
  if (hit == 0) {
    if (doubleClick && MouseY(m.lParam) < kCaptionDoubleClickBand && (captionButtons_ & CaptionMaximiseBit)) {
      StartWindowDrag(m.window);
      PostMessageA(m.window, WM_SYSCOMMAND, IsZoomed(m.window) ? SC_RESTORE : SC_MAXIMIZE, 0);
      StartWindowDrag(m.window);
    }
  } else if (doubleClick) {
    SendToControl(windowIndex_, PositionOfSerial(windowIndex_, hit), m.window, WM_LBUTTONDBLCLK, m.wParam, m.lParam);
    if (Alive(m.window)) CallControlRoutine(onDoubleClick_, m.window, hit);
  } else {
    CallControlRoutine(onMouseDown_, m.window, hit);
  }
  return DefaultProcessing(m);
}

LRESULT Ex_Window::OnLButtonUp(const Message& m) {
  const ControlSerial hit = RouteMouseTo(m.window, m.message, m.wParam, m.lParam);
  // The click routine may have changed the window; the hit must still be there.
  if (hit != 0 && Alive(m.window)) CallControlRoutine(onMouseUp_, m.window, hit);
  return DefaultProcessing(m);
}

LRESULT Ex_Window::OnLButtonDblClk(const Message& m) {
  SendMessageA(m.window, WM_LBUTTONDOWN, DoubleClickMarker, m.lParam);
  return 0;
}

LRESULT Ex_Window::OnRButtonDown(const Message& m) {
  const ControlSerial hit = RouteMouseTo(m.window, m.message, m.wParam, m.lParam);
  if (hit != 0 && Alive(m.window)) {
    if (IsCaptionIcon(hit)) ShowSystemMenu(m.window, m.lParam);
    if (Alive(m.window)) CallControlRoutine(onRightDown_, m.window, hit);
  }
  return DefaultProcessing(m);
}

LRESULT Ex_Window::OnRButtonUp(const Message& m) {
  const ControlSerial hit = RouteMouseTo(m.window, m.message, m.wParam, m.lParam);
  if (hit != 0 && Alive(m.window)) CallControlRoutine(onRightUp_, m.window, hit);
  return DefaultProcessing(m);
}

LRESULT Ex_Window::OnMouseWheelMessage(const Message& m) {
  RouteScreenMouse(m.window, m.message, m.wParam, m.lParam);
  return DefaultProcessing(m);
}

LRESULT Ex_Window::OnMouseLeaveMessage(const Message& m) {
  mouseTracking_ = 0;
  if (hovered_ != 0) {
    const ControlSerial hovered = hovered_;
    hovered_ = 0;
    if (PaintRequest(m.window, hovered, PaintMouseLeft)) ReleaseCapture();
  }
  return DefaultProcessing(m);
}

}  // namespace tk
