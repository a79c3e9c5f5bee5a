// Mouse input: hover, press, capture and click of the drawn controls, window
// drag and sizing borders, the caption icon's system menu.
#include <windowsx.h>

#include "toolkit/window/ex_window.h"
#include "toolkit/window/input_routing.h"

namespace tk {
namespace {

constexpr int kCaptionDoubleClickBand = 25;

void SetSystemCursor(int id) { SetCursor(LoadCursorA(nullptr, MAKEINTRESOURCEA(id))); }

bool IsVisibleAt(int windowIndex, int position) {
  const ControlEntry* entry = ControlEntryAt(windowIndex, position);
  return entry != nullptr && entry->visible != 0;
}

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
  if (cursor != 0) SetSystemCursor(cursor);
  return edge;
}

int Ex_Window::HandleSizingBorder(HWND window, UINT message, LPARAM lParam) {
  if (fixedSize_ != 0 || mouseCaptured_ != 0) return 0;
  if (message != WM_MOUSEMOVE && message != WM_LBUTTONDOWN && message != WM_RBUTTONDOWN) return 0;
  if (IsZoomed(window)) return 0;
  const int edge = SizingEdge(MouseX(lParam), MouseY(lParam), size_.cx, size_.cy);
  if (edge == 0) return 0;
  if (hoveredPosition_ != 0) PaintRequest(window, hoveredPosition_, PaintAfterSizingHover);
  if (message == WM_LBUTTONDOWN) SendMessageA(window, WM_SYSCOMMAND, SC_SIZE | static_cast<WPARAM>(edge), 0);
  return 1;
}

void Ex_Window::TakeKeyboardFocus(HWND window) {
  HWND focus = GetFocus();
  if (focus == window) return;
  if (focus != nullptr) SendMessageA(focus, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
  SetFocus(window);
}

void Ex_Window::ShowSystemMenu(HWND window, LPARAM lParam) {
  const WindowEntry* entry = Entry();
  if (entry == nullptr) return;
  const RECT frame = entry->windowRect;
  StartWindowDrag(window);
  TrackPopupMenu(systemMenu_, 0, frame.left + MouseX(lParam) + 5, frame.top + MouseY(lParam) + 10, 0, window,
                 nullptr);
  StartWindowDrag(window);
}

void Ex_Window::ShowTooltipOf(int position) {
  const ControlEntry* entry = ControlEntryAt(windowIndex_, position);
  if (entry == nullptr || entry->object == nullptr) return;
  DrawnControl* control = entry->object;
  if (!control->fields.tooltipText.empty()) control->ShowTooltip(control->fields.tooltipText);
}

void Ex_Window::RouteCapturedMouse(HWND window, UINT message, WPARAM wParam, LPARAM lParam, int* hit) {
  SendToControl(windowIndex_, pressedPosition_, window, message, wParam, lParam);
  if (message != WM_LBUTTONUP) return;

  ReleaseCapture();
  // Handlers may have removed controls or closed windows (this one too):
  // the index and the pressed position are read again.
  const int index = windowIndex_;
  const int pressed = pressedPosition_;
  const int position = HitTest(index, lParam);
  *hit = position;
  // Cleared before the call-outs: a click routine may open a modal box or
  // destroy the window.
  pressedPosition_ = 0;
  mouseCaptured_ = 0;
  if (position == 0 || position != pressed) return;
  const ControlEntry* entry = ControlEntryAt(index, position);
  if (entry == nullptr) return;
  const int id = entry->id;
  const bool icon = IsCaptionIconAt(position);
  SendToControl(index, position, window, MSG_CLICKED, 0, 0);
  if (icon && IsAttached()) ShowSystemMenu(window, lParam);
  // The control may have gone meanwhile; the click belongs to it only if it is still there.
  if (const int now = FindControlPosition(windowIndex_, id); now > 0 && IsAttached()) {
    CallControlRoutine(onClick_, window, now);
  }
}

void Ex_Window::RouteMouse(HWND window, UINT message, WPARAM wParam, LPARAM lParam, int* hit) {
  int ignored = 0;
  if (hit == nullptr) hit = &ignored;
  *hit = 0;
  if (redrawing_ != 0 || HandleSizingBorder(window, message, lParam) == 1) return;
  if (mouseCaptured_ != 0) {
    RouteCapturedMouse(window, message, wParam, lParam, hit);
    return;
  }

  // Routines may close other windows, which renumbers this one: after a
  // call-out, the window is looked up by windowIndex_ and the control by id.
  int position = HitTest(windowIndex_, lParam);
  const int hovered = hoveredPosition_;
  if (position != hovered && hovered != 0 && IsVisibleAt(windowIndex_, hovered)) {
    PaintRequest(window, hovered, PaintMouseLeft);
    CallControlRoutine(onMouseLeave_, window, hovered);
    if (!IsAttached()) return;
    position = HitTest(windowIndex_, lParam);
  }

  if (position > 0) {
    const ControlEntry* entry = ControlEntryAt(windowIndex_, position);
    DrawnControl* control = entry->object;
    const int id = entry->id;
    if (message == WM_LBUTTONDOWN) {
      if (entry->focusable != 0 && control->fields.disabled == 0) {
        focusCue_ = 0;
        mouseCaptured_ = 1;
        pressedPosition_ = position;
        SetCapture(window);
        const int previous = focusedPosition_;
        if (previous != 0 && previous != position && IsVisibleAt(windowIndex_, previous)) {
          PaintRequest(window, previous, PaintFocusLost);
          CallControlRoutine(onBlur_, window, previous);
          if (!IsAttached()) return;
          position = FindControlPosition(windowIndex_, id);
        }
        if (position > 0) {
          focusedPosition_ = position;
          CallControlRoutine(onFocus_, window, position);
          TakeKeyboardFocus(window);
        }
      } else if ((noDrag_ & 1) == 0) {
        StartWindowDrag(window);
      }
      if (!IsAttached()) return;
      position = FindControlPosition(windowIndex_, id);
      if (position == 0) {
        hoveredPosition_ = 0;
        return;
      }
    }
    SendToControl(windowIndex_, position, window, message, wParam, lParam);
    if (!IsAttached()) return;
    position = FindControlPosition(windowIndex_, id);
    if (position > 0) {
      control = ControlAt(windowIndex_, position);
      const int cursor = control != nullptr ? control->fields.cursor : 0;
      if (cursor != 0 && cursor != ArrowCursor) SetSystemCursor(cursor);
      if (message == WM_MOUSEMOVE && position != hovered) {
        CallControlRoutine(onMouseEnter_, window, position);
        if (!IsAttached()) return;
        position = FindControlPosition(windowIndex_, id);
        if (position > 0) ShowTooltipOf(position);
      }
    }
  } else if (message == WM_LBUTTONDOWN) {
    TakeKeyboardFocus(window);
    if ((noDrag_ & 1) == 0) StartWindowDrag(window);
  }
  hoveredPosition_ = position;
  *hit = position;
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
  RouteMouse(m.window, m.message, m.wParam, m.lParam, nullptr);
  return DefaultProcessing(m);
}

LRESULT Ex_Window::OnLButtonDown(const Message& m) {
  int hit = 0;
  RouteMouse(m.window, m.message, m.wParam, m.lParam, &hit);
  const bool doubleClick = m.wParam == DoubleClickMarker;
  if (hit == 0) {
    if (doubleClick && MouseY(m.lParam) < kCaptionDoubleClickBand && (captionButtons_ & CaptionMaximiseBit)) {
      StartWindowDrag(m.window);
      PostMessageA(m.window, WM_SYSCOMMAND, IsZoomed(m.window) ? SC_RESTORE : SC_MAXIMIZE, 0);
      StartWindowDrag(m.window);
    }
  } else if (doubleClick) {
    SendToControl(windowIndex_, hit, m.window, WM_LBUTTONDBLCLK, m.wParam, m.lParam);
    CallControlRoutine(onDoubleClick_, m.window, hit);
  } else {
    CallControlRoutine(onMouseDown_, m.window, hit);
  }
  return DefaultProcessing(m);
}

LRESULT Ex_Window::OnLButtonUp(const Message& m) {
  int hit = 0;
  RouteMouse(m.window, m.message, m.wParam, m.lParam, &hit);
  // The click routine may have changed the window; the hit must still be there.
  if (hit > 0 && IsAttached()) {
    const int position = HitTest(windowIndex_, m.lParam);
    if (position > 0) CallControlRoutine(onMouseUp_, m.window, position);
  }
  return DefaultProcessing(m);
}

LRESULT Ex_Window::OnLButtonDblClk(const Message& m) {
  SendMessageA(m.window, WM_LBUTTONDOWN, DoubleClickMarker, m.lParam);
  return 0;
}

LRESULT Ex_Window::OnRButtonDown(const Message& m) {
  int hit = 0;
  RouteMouse(m.window, m.message, m.wParam, m.lParam, &hit);
  if (hit > 0) {
    if (IsCaptionIconAt(hit)) ShowSystemMenu(m.window, m.lParam);
    if (IsAttached() && IsValidIndex(windowIndex_, hit, true)) CallControlRoutine(onRightDown_, m.window, hit);
  }
  return DefaultProcessing(m);
}

LRESULT Ex_Window::OnRButtonUp(const Message& m) {
  int hit = 0;
  RouteMouse(m.window, m.message, m.wParam, m.lParam, &hit);
  if (hit > 0) CallControlRoutine(onRightUp_, m.window, hit);
  return DefaultProcessing(m);
}

LRESULT Ex_Window::OnMouseWheelMessage(const Message& m) {
  RouteScreenMouse(m.window, m.message, m.wParam, m.lParam);
  return DefaultProcessing(m);
}

LRESULT Ex_Window::OnMouseLeaveMessage(const Message& m) {
  mouseTracking_ = 0;
  if (hoveredPosition_ != 0) {
    const int hovered = hoveredPosition_;
    PaintRequest(m.window, hovered, PaintMouseLeft);
    hoveredPosition_ = 0;
    ReleaseCapture();
  }
  return DefaultProcessing(m);
}

}  // namespace tk
