#include "form/label_window.h"

#include "form/composed_background.h"
#include "form/control.h"
#include "form/form.h"
#include "toolkit/core/handles.h"
#include "toolkit/core/text.h"

namespace form {

namespace {

constexpr int ControlSlot = 0;                                // Control*
constexpr int FontSlot = static_cast<int>(sizeof(LONG_PTR));  // HFONT shown

Control* ControlOfLabel(HWND label) {
  return reinterpret_cast<Control*>(GetWindowLongPtrA(label, ControlSlot));
}

// A label that has the keyboard focus shows it, and so do the labels cloned
// into one (a strip of captions takes the focus as one). Clones are windows
// of the form, beside the label they stand in.
bool ShowsFocus(HWND label, Control& control) {
  const HWND focus = GetFocus();
  if (focus == nullptr) return false;
  if (focus == label) return true;
  Control* source = control.Parent();
  return source != nullptr && focus == source->Handle() &&
         (source->Kind() == ControlKind::Label || source->Kind() == ControlKind::TransparentLabel);
}

// Draws the whole label into target, then copies the part within area.
void Render(HWND label, HDC target, const RECT& area) {
  Control* control = ControlOfLabel(label);
  RECT client{};
  GetClientRect(label, &client);
  if (control == nullptr || client.right <= 0 || client.bottom <= 0) return;
  // Read before the background is asked of the top-level window: its answer
  // may reach the application, which may change or drop the control.
  const bool transparent = control->Kind() == ControlKind::TransparentLabel;
  const COLORREF colour = control->TextColour();
  const std::string text = control->Text();
  const bool focused = ShowsFocus(label, *control);
  tk::MemoryDc dc(CreateCompatibleDC(target));
  tk::BitmapHandle bitmap(CreateCompatibleBitmap(target, client.right, client.bottom));
  if (!dc || !bitmap) return;
  tk::SelectedObject selectedBitmap(dc.get(), bitmap.get());
  if (transparent) {
    PaintComposedBackground(label, dc.get(), client.right, client.bottom);
  } else {
    FillRect(dc.get(), &client, GetSysColorBrush(COLOR_BTNFACE));
  }
  const auto font = reinterpret_cast<HFONT>(GetWindowLongPtrA(label, FontSlot));
  tk::SelectedObject selectedFont(dc.get(), font != nullptr ? font : GetStockObject(DEFAULT_GUI_FONT));
  SetBkMode(dc.get(), TRANSPARENT);
  SetTextColor(dc.get(), colour);
  const std::wstring wide = tk::ToWideString(text);
  DrawTextW(dc.get(), wide.c_str(), static_cast<int>(wide.size()), &client, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
  if (focused) DrawFocusRect(dc.get(), &client);
  BitBlt(target, area.left, area.top, area.right - area.left, area.bottom - area.top, dc.get(), area.left,
         area.top, SRCCOPY);
}

void Paint(HWND label) {
  PAINTSTRUCT paint{};
  if (const HDC screen = BeginPaint(label, &paint)) Render(label, screen, paint.rcPaint);
  EndPaint(label, &paint);
}

bool SetLabelCursor(HWND label, LPARAM lParam) {
  Control* control = ControlOfLabel(label);
  if (LOWORD(lParam) != HTCLIENT || control == nullptr || control->Cursor() == nullptr) return false;
  SetCursor(control->Cursor());
  return true;
}

LRESULT CALLBACK LabelProc(HWND label, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND:
      return 1;  // the paint covers every pixel
    case WM_PAINT:
      Paint(label);
      return 0;
    case WM_PRINTCLIENT: {
      RECT client{};
      GetClientRect(label, &client);
      Render(label, reinterpret_cast<HDC>(wParam), client);
      return 0;
    }
    case WM_SETTEXT: {
      const LRESULT result = DefWindowProcA(label, message, wParam, lParam);
      InvalidateRect(label, nullptr, FALSE);
      return result;
    }
    case WM_SETFONT:
      SetWindowLongPtrA(label, FontSlot, static_cast<LONG_PTR>(wParam));
      if (LOWORD(lParam) != 0) InvalidateRect(label, nullptr, FALSE);
      return 0;
    case WM_GETFONT:
      return GetWindowLongPtrA(label, FontSlot);
    case WM_WINDOWPOSCHANGING: {
      // Old pixels carried along would show the old background beneath
      // the text: a moved transparent label is painted again instead.
      auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
      Control* control = ControlOfLabel(label);
      if (pos != nullptr && control != nullptr && control->Kind() == ControlKind::TransparentLabel) {
        pos->flags |= SWP_NOCOPYBITS;
      }
      break;
    }
    case WM_SETCURSOR:
      if (SetLabelCursor(label, lParam)) return TRUE;
      break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      // The labels cloned into it are its parent's windows, over it.
      if (const HWND parent = GetParent(label)) {
        RECT area{};
        GetWindowRect(label, &area);
        MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&area), 2);
        RedrawWindow(parent, &area, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
      }
      break;
    case WM_KEYDOWN:
      // A label that takes the keyboard focus is pressed by Enter or Space
      // as by the mouse.
      if (wParam != VK_RETURN && wParam != VK_SPACE) break;
      [[fallthrough]];
    case WM_LBUTTONDOWN:
      if (Control* control = ControlOfLabel(label)) {
        // Refused input changes nothing: no press while a box holds the form.
        if (!control->Owner().TakesInput(label)) return 0;
        // The routine may destroy the label: nothing of it is used afterwards.
        CallRoutine(control->OnLeftButtonDown(), *control);
        return 0;
      }
      break;
    default:
      break;
  }
  return DefWindowProcA(label, message, wParam, lParam);
}

}  // namespace

bool RegisterLabelClass() {
  static const bool registered = [] {
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = LabelProc;
    windowClass.cbWndExtra = 2 * static_cast<int>(sizeof(LONG_PTR));
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hbrBackground = nullptr;  // nothing is ever erased to a colour
    windowClass.lpszClassName = LabelClassName;
    return RegisterClassExA(&windowClass) != 0;
  }();
  return registered;
}

void BindLabel(HWND label, Control* control) {
  SetWindowLongPtrA(label, ControlSlot, reinterpret_cast<LONG_PTR>(control));
  InvalidateRect(label, nullptr, FALSE);
}

}  // namespace form
