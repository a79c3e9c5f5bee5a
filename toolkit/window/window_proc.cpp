// The skinned window's procedure: one dispatch table, one small handler per
// message or message family. Everything not in the table goes to the
// application's OnMessage routine and then to the previous procedure.
#include "toolkit/window/ex_window.h"
#include "toolkit/window/input_gate.h"
#include "toolkit/window/input_routing.h"
#include "toolkit/window/window_accessible.h"

namespace tk {
namespace detail {

LRESULT CALLBACK SkinnedWindowThunk(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* object = static_cast<Ex_Window*>(GetPropA(window, WindowObjectProperty));
  if (object == nullptr) return DefWindowProcA(window, message, wParam, lParam);
  return object->WindowProc(window, message, wParam, lParam);
}

}  // namespace detail

const Ex_Window::DispatchRow Ex_Window::kDispatch[] = {
    {WM_DESTROY, &Ex_Window::OnDestroyMessage},
    {WM_MOVE, &Ex_Window::OnMoveMessage},
    {WM_EXITSIZEMOVE, &Ex_Window::OnMoveMessage},
    {WM_SIZE, &Ex_Window::OnSizeMessage},
    {WM_ACTIVATE, &Ex_Window::OnActivateMessage},
    {WM_SETFOCUS, &Ex_Window::OnSetFocusMessage},
    {WM_KILLFOCUS, &Ex_Window::OnKillFocusMessage},
    {WM_SETTEXT, &Ex_Window::OnSetTextMessage},
    {WM_PAINT, &Ex_Window::OnPaintMessage},
    {WM_CLOSE, &Ex_Window::OnCloseMessage},
    {WM_GETMINMAXINFO, &Ex_Window::OnGetMinMaxInfo},
    {WM_WINDOWPOSCHANGING, &Ex_Window::OnWindowPosChanging},
    {WM_NCCALCSIZE, &Ex_Window::OnNcCalcSize},
    {WM_NCACTIVATE, &Ex_Window::OnNcActivate},
    {WM_KEYDOWN, &Ex_Window::OnKeyMessage},
    {WM_KEYUP, &Ex_Window::OnKeyMessage},
    {WM_CHAR, &Ex_Window::OnKeyMessage},
    {WM_SYSKEYDOWN, &Ex_Window::OnKeyMessage},
    {WM_COMMAND, &Ex_Window::OnCommandMessage},
    {WM_TIMER, &Ex_Window::OnTimerMessage},
    {WM_MOUSEMOVE, &Ex_Window::OnMouseMessage},
    {WM_LBUTTONDOWN, &Ex_Window::OnMouseMessage},
    {WM_LBUTTONUP, &Ex_Window::OnMouseMessage},
    {WM_LBUTTONDBLCLK, &Ex_Window::OnLButtonDblClk},
    {WM_RBUTTONDOWN, &Ex_Window::OnMouseMessage},
    {WM_RBUTTONUP, &Ex_Window::OnMouseMessage},
    {WM_MOUSEWHEEL, &Ex_Window::OnMouseWheelMessage},
    {WM_MOUSELEAVE, &Ex_Window::OnMouseLeaveMessage},
    {WM_CAPTURECHANGED, &Ex_Window::OnCaptureChanged},
    {WM_PRINTCLIENT, &Ex_Window::OnPrintClientMessage},
    {WM_TK_SETACCELERATOR, &Ex_Window::OnToolkitMessage},
    {WM_TK_GETSKINIMAGE, &Ex_Window::OnToolkitMessage},
    {WM_TK_GETKEYCOLOUR, &Ex_Window::OnToolkitMessage},
    {WM_GETOBJECT, &Ex_Window::OnGetObjectMessage},
    {WM_TK_ACCESSIBLEACTION, &Ex_Window::OnAccessibleActionMessage},
    {WM_TK_ANNOUNCEFOCUS, &Ex_Window::OnAnnounceFocusMessage},
};

LRESULT Ex_Window::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Kept before any handler runs: WM_DESTROY detaches, and a routine may
  // close the window, but the message still belongs to the old procedure.
  const Message m{window, message, wParam, lParam, oldWindowProc_};
  for (const DispatchRow& row : kDispatch) {
    if (row.message == message) return (this->*row.handler)(m);
  }
  return DefaultProcessing(m);
}

LRESULT Ex_Window::DefaultProcessing(const Message& m, LRESULT result, bool useResult) {
  if (routines_.onMessage != nullptr) {
    const LRESULT answer = CallRoutine(routines_.onMessage, m.window, m.message, m.wParam, m.lParam);
    if (answer != NotHandled) return answer;
  }
  if (useResult) return result;
  if (m.previous == nullptr) return DefWindowProcA(m.window, m.message, m.wParam, m.lParam);
  return CallWindowProcA(m.previous, m.window, m.message, m.wParam, m.lParam);
}

LRESULT Ex_Window::OnDestroyMessage(const Message& m) {
  ForgetInputMarks(m.window);
  input_.EndMouseTracking();
  Detach(m.window);
  return DefaultProcessing(m);
}

LRESULT Ex_Window::OnMoveMessage(const Message& m) {
  if (Entry() != nullptr) frame_.UpdateWindowRect(m.window);
  return DefaultProcessing(m);
}

LRESULT Ex_Window::OnSizeMessage(const Message& m) {
  if (Entry() != nullptr) frame_.UpdateWindowRect(m.window);
  OnSize(m.window, LOWORD(m.lParam), HIWORD(m.lParam));
  return DefaultProcessing(m, 0, true);
}

LRESULT Ex_Window::OnSetTextMessage(const Message& m) {
  const char* text = reinterpret_cast<const char*>(m.lParam);
  SetTitle(text != nullptr ? text : "", true, true);
  return DefaultProcessing(m);
}

LRESULT Ex_Window::OnPaintMessage(const Message& m) {
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(m.window, &paint);
  if (WindowEntry* entry = Entry(); entry != nullptr && dc != nullptr) {
    const RECT& r = paint.rcPaint;
    BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, entry->backBuffer.Dc(), r.left, r.top, SRCCOPY);
  }
  EndPaint(m.window, &paint);
  return DefaultProcessing(m, 0, true);
}

LRESULT Ex_Window::OnPrintClientMessage(const Message& m) {
  // Child windows that show what the window composed beneath them (its
  // transparent labels) ask for it here: the back buffer as last composed,
  // without the children. The previous procedure would paint its own
  // background over it.
  const auto dc = reinterpret_cast<HDC>(m.wParam);
  const bool wanted = (m.lParam & PRF_CLIENT) != 0 && ((m.lParam & PRF_CHECKVISIBLE) == 0 || IsWindowVisible(m.window));
  if (const WindowEntry* entry = Entry(); entry != nullptr && dc != nullptr && wanted) {
    const SIZE size = frame_.Size();
    BitBlt(dc, 0, 0, size.cx, size.cy, entry->backBuffer.Dc(), 0, 0, SRCCOPY);
  }
  return DefaultProcessing(m, 0, true);
}

LRESULT Ex_Window::OnCloseMessage(const Message& m) {
  // A close request is input too: refused while a box or dialog holds the
  // window. One that is closing already goes on (a box closes itself so).
  const InputRefusal refusal = WhyNoInput(m.window);
  if (refusal == InputRefusal::Held || refusal == InputRefusal::Disabled) return 0;
  MarkClosing(m.window);
  fades_.OnClose(m.window);
  const LRESULT result = DefaultProcessing(m);
  // Still there: the close was refused further on, and input is taken again.
  if (IsWindow(m.window)) UnmarkClosing(m.window);
  return result;
}

LRESULT Ex_Window::OnGetMinMaxInfo(const Message& m) {
  if (Entry() != nullptr) frame_.UpdateWindowRect(m.window);
  RECT work{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  const int width = work.right - work.left + 1;
  const int height = work.bottom - work.top + 1;
  auto* info = reinterpret_cast<MINMAXINFO*>(m.lParam);
  if (info != nullptr) {
    info->ptMaxSize = {width, height - 1};
    info->ptMaxPosition = {work.left, work.top};
    info->ptMinTrackSize = {caption_.MinTrackWidth(), 40};
  }
  return DefaultProcessing(m, 0, true);
}

LRESULT Ex_Window::OnWindowPosChanging(const Message& m) {
  auto* pos = reinterpret_cast<WINDOWPOS*>(m.lParam);
  if (pos != nullptr) {
    const short flags = static_cast<short>(pos->flags & 0xFFFF);
    if (flags < 0 && (flags & SWP_NOMOVE) == 0 && (flags & SWP_SHOWWINDOW) != 0) {
      // Shown just below the bottom right corner of the screen.
      pos->x = GetSystemMetrics(SM_CXSCREEN) - pos->cx;
      pos->y = GetSystemMetrics(SM_CYSCREEN);
      return DefaultProcessing(m, 0, true);
    }
  }
  return DefaultProcessing(m);
}

LRESULT Ex_Window::OnNcCalcSize(const Message& m) {
  // The whole window is client area.
  if (m.wParam == 1) return 1;
  return DefaultProcessing(m);
}

LRESULT Ex_Window::OnNcActivate(const Message& m) {
  if (m.wParam == 0) return 1;
  if (IsIconic(m.window)) return DefaultProcessing(m);
  return 0;
}

LRESULT Ex_Window::OnKeyMessage(const Message& m) {
  // Refused input reaches neither the controls nor the application.
  if (!TakesInput(m.window)) return 0;
  switch (m.message) {
    case WM_KEYDOWN: OnKeyDown(m.window, m.wParam, m.lParam); break;
    case WM_KEYUP: OnKeyUp(m.window, m.wParam, m.lParam); break;
    case WM_CHAR: OnChar(m.window, m.wParam, m.lParam); break;
    case WM_SYSKEYDOWN: OnSysKeyDown(m.window, m.wParam, m.lParam); break;
    default: break;
  }
  return DefaultProcessing(m);
}

LRESULT Ex_Window::OnCommandMessage(const Message& m) {
  // Commands chosen from the system menu of the caption icon.
  SendMessageA(m.window, WM_SYSCOMMAND, m.wParam, 0);
  return DefaultProcessing(m);
}

LRESULT Ex_Window::OnTimerMessage(const Message& m) {
  OnTimer(m.window, m.wParam, m.lParam);
  return DefaultProcessing(m);
}

LRESULT Ex_Window::OnToolkitMessage(const Message& m) {
  switch (m.message) {
    case WM_TK_SETACCELERATOR:
      return SetAccelerator(static_cast<int>(m.wParam), static_cast<int>(m.lParam));
    case WM_TK_GETSKINIMAGE:
      return reinterpret_cast<LRESULT>(frame_.SkinImage().Handle());
    default:
      return static_cast<LRESULT>(frame_.KeyColour());
  }
}

LRESULT Ex_Window::OnMouseMessage(const Message& m) {
  if (!TakesInput(m.window)) return 0;
  switch (m.message) {
    case WM_MOUSEMOVE: input_.OnMouseMove(m.window, m.wParam, m.lParam); break;
    case WM_LBUTTONDOWN: input_.OnLButtonDown(m.window, m.wParam, m.lParam); break;
    case WM_LBUTTONUP: input_.OnLButtonUp(m.window, m.wParam, m.lParam); break;
    case WM_RBUTTONDOWN: input_.OnRButtonDown(m.window, m.wParam, m.lParam); break;
    default: input_.OnRButtonUp(m.window, m.wParam, m.lParam); break;
  }
  return DefaultProcessing(m);
}

LRESULT Ex_Window::OnLButtonDblClk(const Message& m) {
  if (!TakesInput(m.window)) return 0;
  SendMessageA(m.window, WM_LBUTTONDOWN, DoubleClickMarker, m.lParam);
  return 0;
}

LRESULT Ex_Window::OnMouseWheelMessage(const Message& m) {
  if (!TakesInput(m.window)) return 0;
  RouteScreenMouse(m.window, m.message, m.wParam, m.lParam);
  return DefaultProcessing(m);
}

LRESULT Ex_Window::OnMouseLeaveMessage(const Message& m) {
  input_.OnMouseLeave(m.window);
  return DefaultProcessing(m);
}

LRESULT Ex_Window::OnCaptureChanged(const Message& m) {
  input_.OnCaptureChanged(m.window, reinterpret_cast<HWND>(m.lParam));
  return DefaultProcessing(m);
}

LRESULT Ex_Window::OnGetObjectMessage(const Message& m) {
  // Only the client area is the toolkit's; the frame and the rest are the
  // system's.
  if (static_cast<LONG>(m.lParam) == OBJID_CLIENT && Entry() != nullptr) {
    if (const LRESULT answer = AnswerClientObject(m.window, this, m.wParam); answer != 0) return answer;
  }
  return DefaultProcessing(m);
}

LRESULT Ex_Window::OnAccessibleActionMessage(const Message& m) {
  // Asked again now: a box may have come up since the client asked.
  if (!TakesInput(m.window)) return 0;
  if ((m.lParam & AccessibleChildWindowFlag) != 0) {
    const auto child = reinterpret_cast<HWND>(m.wParam);
    if ((m.lParam & AccessibleFocusFlag) != 0) {
      FocusChildWindow(m.window, child);
    } else {
      RunChildWindowAction(m.window, child);
    }
    return 0;
  }
  constexpr auto flags = static_cast<DWORD>(AccessibleFocusFlag | AccessibleChildWindowFlag);
  const auto serial = static_cast<ControlSerial>(m.wParam & 0xFFFFFFFFu) |
                      (static_cast<ControlSerial>(static_cast<DWORD>(m.lParam) & ~flags) << 32);
  const ControlRef control(m.window, serial);
  if ((m.lParam & AccessibleFocusFlag) != 0) {
    input_.FocusFromClient(m.window, control);
  } else {
    input_.ClickFromClient(m.window, control);
  }
  return 0;
}

LRESULT Ex_Window::OnActivateMessage(const Message& m) {
  const WindowRef self(m.window, this);
  input_.OnActivate(m.window, m.wParam);
  const LRESULT result = DefaultProcessing(m);
  if (self.Resolve() != nullptr) input_.AfterActivate(m.window, m.wParam);
  return result;
}

LRESULT Ex_Window::OnSetFocusMessage(const Message& m) {
  input_.OnSetFocus(m.window);
  PostMessageA(m.window, WM_TK_ANNOUNCEFOCUS, 0, 0);
  return DefaultProcessing(m);
}

LRESULT Ex_Window::OnAnnounceFocusMessage(const Message& m) {
  input_.AfterSetFocus(m.window);
  return 0;
}

LRESULT Ex_Window::OnKillFocusMessage(const Message& m) {
  input_.OnKillFocus(m.window, reinterpret_cast<HWND>(m.wParam));
  return DefaultProcessing(m);
}

}  // namespace tk
