#include "skin/skin_control.h"

#include <cstring>

#include "skin/combo_painter.h"
#include "skin/field_redraw.h"
#include "skin/palette.h"
#include "skin/skin_properties.h"
#include "toolkit/core/handles.h"

namespace skin {
namespace {

WNDPROC PreviousProc(HWND window) {
  return reinterpret_cast<WNDPROC>(reinterpret_cast<INT_PTR>(GetPropA(window, PreviousProcProperty)));
}

// The whole window's device context (GetWindowDC), released on scope exit.
class NonClientDc {
 public:
  explicit NonClientDc(HWND window) : window_(window), dc_(GetWindowDC(window)) {}
  ~NonClientDc() {
    if (dc_) ReleaseDC(window_, dc_);
  }
  NonClientDc(const NonClientDc&) = delete;
  NonClientDc& operator=(const NonClientDc&) = delete;
  HDC get() const { return dc_; }

 private:
  HWND window_;
  HDC dc_;
};

// A 1-pixel frame along the window rectangle. The client area is left out:
// it belongs to WM_PAINT, and drawing over it here would square off the
// rounded corners painted there.
void PaintFrame(HWND window) {
  NonClientDc dc(window);
  if (!dc.get()) return;
  RECT bounds{};
  GetWindowRect(window, &bounds);
  RECT client{};
  GetClientRect(window, &client);
  MapWindowPoints(window, HWND_DESKTOP, reinterpret_cast<POINT*>(&client), 2);
  OffsetRect(&client, -bounds.left, -bounds.top);
  ExcludeClipRect(dc.get(), client.left, client.top, client.right, client.bottom);
  OffsetRect(&bounds, -bounds.left, -bounds.top);
  tk::BrushHandle brush(CreateSolidBrush(PaletteOf(window).frame));
  FrameRect(dc.get(), &bounds, brush.get());
}

// While the application has redraw off the update region is only
// validated; the field is painted when redraw comes on again.
void Paint(HWND window) {
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(window, &paint);
  if (dc && MayPaintField(window)) {
    RECT client{};
    GetClientRect(window, &client);
    PaintCombo(window, dc, client);
  }
  EndPaint(window, &paint);
}

bool IsListOnly(HWND window) { return (GetWindowLongA(window, GWL_STYLE) & 3) == CBS_DROPDOWNLIST; }

// A list-only combo box draws its field itself, straight onto the screen
// and not through WM_PAINT, when its selection changes: under Wine on
// CB_SETCURSEL and on its list's WM_COMMAND (LBN_SELCHANGE). Programmatic
// selection by string and focus changes, which other systems may handle the
// same way, are treated alike. These messages reach the control with its
// painting held back (field_redraw.h), so the standard look never reaches
// the screen, and the skin paints the field once afterwards.
bool PaintsOutsideWmPaint(HWND window, UINT message) {
  switch (message) {
    case CB_SETCURSEL:
    case CB_SELECTSTRING:
    case WM_COMMAND:
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      return IsListOnly(window);
    default:
      return false;
  }
}

void ForgetSkin(HWND window) {
  RemovePropA(window, PreviousProcProperty);
  RemovePropA(window, SkinTypeProperty);
  RemovePropA(window, ColourStyleProperty);
  ForgetRedrawState(window);
}

}  // namespace

LRESULT CallPrevious(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  WNDPROC previous = PreviousProc(window);
  if (previous == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  return CallWindowProcW(previous, window, message, wParam, lParam);
}

LRESULT CALLBACK ComboSkinProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      Paint(window);
      return 1;
    case WM_PRINTCLIENT: {
      RECT client{};
      GetClientRect(window, &client);
      PaintCombo(window, reinterpret_cast<HDC>(wParam), client);
      return 0;
    }
    case WM_NCPAINT:
      PaintFrame(window);
      return 1;
    case WM_SETREDRAW:
      return SetRedrawForApplication(window, wParam, lParam);
    case WM_NCDESTROY: {
      // The properties must not outlive the window; the previous procedure
      // still gets the message.
      WNDPROC previous = PreviousProc(window);
      ForgetSkin(window);
      return previous ? CallWindowProcW(previous, window, message, wParam, lParam)
                      : DefWindowProcW(window, message, wParam, lParam);
    }
    default:
      if (PaintsOutsideWmPaint(window, message)) return CallPreviousWithoutItsPainting(window, message, wParam, lParam);
      return CallPrevious(window, message, wParam, lParam);
  }
}

bool IsComboBox(HWND window) {
  char className[256] = {};
  GetClassNameA(window, className, static_cast<int>(sizeof(className)));
  return std::strcmp(className, ComboBoxClass) == 0;
}

bool SkinControl(HWND window, int colourStyle) {
  if (!IsComboBox(window)) return false;

  if (GetPropA(window, PreviousProcProperty) == nullptr) {
    // A Unicode procedure: the items' texts pass to the combo box as they
    // are, never through the system's code page, which need not hold them.
    const LONG_PTR previous = SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ComboSkinProc));
    SetPropA(window, PreviousProcProperty, reinterpret_cast<HANDLE>(previous));
  }
  SetIntProperty(window, SkinTypeProperty, ComboSkinType);
  if (colourStyle > 0) SetIntProperty(window, ColourStyleProperty, colourStyle);
  InvalidateRect(window, nullptr, FALSE);
  return true;
}

}  // namespace skin
