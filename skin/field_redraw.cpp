#include "skin/field_redraw.h"

#include "skin/skin_control.h"
#include "skin/skin_properties.h"

namespace skin {
namespace {

bool ApplicationHasRedrawOff(HWND window) { return IntProperty(window, RedrawOffProperty) != 0; }

// A property that reads 0 when unset is removed rather than kept at 0.
void SetCount(HWND window, const char* name, int value) {
  if (value != 0) {
    SetIntProperty(window, name, value);
  } else {
    RemovePropA(window, name);
  }
}

bool HasVisibleStyle(HWND window) { return (GetWindowLongPtrA(window, GWL_STYLE) & WS_VISIBLE) != 0; }

void PaintField(HWND window) {
  SetCount(window, PaintOwedProperty, 0);
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

}  // namespace

LRESULT SetRedrawForApplication(HWND window, WPARAM on, LPARAM lParam) {
  SetCount(window, RedrawOffProperty, on ? 0 : 1);
  // Turned on now, the control would paint its own look before the held-back
  // call ends; that call turns redraw on instead.
  if (on && IntProperty(window, HeldCallsProperty) > 0) return 0;
  const LRESULT result = CallPrevious(window, WM_SETREDRAW, on, lParam);
  if (on && IsWindow(window) && IntProperty(window, PaintOwedProperty) != 0) PaintField(window);
  return result;
}

bool MayPaintField(HWND window) {
  if (!ApplicationHasRedrawOff(window)) return true;
  SetCount(window, PaintOwedProperty, 1);
  return false;
}

LRESULT CallPreviousWithoutItsPainting(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Nothing of a hidden control reaches the screen, and WM_SETREDRAW TRUE
  // could give it WS_VISIBLE.
  if (!HasVisibleStyle(window)) return CallPrevious(window, message, wParam, lParam);

  const int held = IntProperty(window, HeldCallsProperty);
  SetCount(window, HeldCallsProperty, held + 1);
  if (held == 0 && !ApplicationHasRedrawOff(window)) CallPrevious(window, WM_SETREDRAW, FALSE, 0);
  const LRESULT result = CallPrevious(window, message, wParam, lParam);
  // The call may have reached the application, which may have destroyed
  // the control.
  if (!IsWindow(window)) return result;
  SetCount(window, HeldCallsProperty, held);
  if (held > 0) return result;  // the outermost call turns redraw on and paints

  if (ApplicationHasRedrawOff(window)) {
    SetCount(window, PaintOwedProperty, 1);
  } else {
    CallPrevious(window, WM_SETREDRAW, TRUE, 0);
    PaintField(window);
  }
  return result;
}

void ForgetRedrawState(HWND window) {
  RemovePropA(window, RedrawOffProperty);
  RemovePropA(window, HeldCallsProperty);
  RemovePropA(window, PaintOwedProperty);
}

}  // namespace skin
