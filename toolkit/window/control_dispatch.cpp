// Delivery of messages, paint requests and application routines to the
// drawn controls of a window, and hit-testing of their rectangles.
#include "toolkit/window/ex_window.h"

#include <commctrl.h>  // after windows.h

#include "toolkit/window/input_routing.h"

namespace tk {

LRESULT SendToControl(int windowIndex, int position, HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                      int present, int force) {
  const ControlEntry* entry = ControlEntryAt(windowIndex, position);
  if (entry == nullptr || entry->object == nullptr) return 0;
  DrawnControl* control = entry->object;
  if ((force & 1) == 0 && (entry->visible == 0 || control->fields.autoRedraw == 0)) return 0;
  // entry may move while the handler runs; only the control object is used.
  const LRESULT result = control->OnEvent(window, message, wParam, lParam, windowIndex, position, present);
  if (EventHandler handler = control->fields.events.Find(message)) {
    handler(windowIndex, position, wParam, lParam, present);
  }
  return result;
}

int HitTest(int windowIndex, LPARAM lParam, int* id) {
  constexpr double kTolerance = 1e-7;
  const WindowEntry* entry = EntryAt(windowIndex);
  if (entry == nullptr) return 0;
  const double x = MouseX(lParam);
  const double y = MouseY(lParam);
  for (int position = static_cast<int>(entry->controls.size()); position >= 1; --position) {
    const ControlEntry& c = entry->controls[static_cast<size_t>(position - 1)];
    if (c.visible == 0) continue;
    const RectF& r = c.rect;
    if (x - r.X > -kTolerance && y - r.Y > -kTolerance && (r.X + r.Width) - x > kTolerance &&
        (r.Y + r.Height) - y > kTolerance) {
      if (id != nullptr) *id = c.id;
      return position;
    }
  }
  if (id != nullptr) *id = 0;
  return 0;
}

void Ex_Window::CallControlRoutine(ControlRoutine routine, HWND window, int position) {
  const ControlEntry* entry = ControlEntryAt(windowIndex_, position);
  if (routine == nullptr || entry == nullptr) return;
  CallRoutine(routine, window, entry->id, entry->owner, entry->kind);
}

void Ex_Window::PaintRequest(HWND window, int position, LPARAM state) {
  SendToControl(windowIndex_, position, window, WM_PAINT, 0, state, 1, 0);
}

void Ex_Window::ForgetControl(int position, int controlId) {
  if (mouseCaptured_ == 1) {
    mouseCaptured_ = 0;
    ReleaseCapture();
  }
  for (int* tracked : {&focusedPosition_, &hoveredPosition_, &pressedPosition_}) {
    if (*tracked == position) {
      *tracked = 0;
    } else if (*tracked > position) {
      --*tracked;
    }
  }
  const WindowEntry* entry = Entry();
  if (tooltipWindow_ != nullptr && entry != nullptr) {
    TOOLINFOA tool{};
    tool.cbSize = TTTOOLINFOA_V2_SIZE;
    tool.hwnd = entry->handle;
    tool.uId = static_cast<UINT_PTR>(controlId);
    SendMessageA(tooltipWindow_, TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
  }
}

bool Ex_Window::IsCaptionIconAt(int position) const {
  const ControlEntry* entry = ControlEntryAt(windowIndex_, position);
  return entry != nullptr && captionIcon_ != nullptr && entry->object == &captionIcon_->Control();
}

}  // namespace tk
