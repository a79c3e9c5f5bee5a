#pragma once
// The process-wide WindowList. Windows are addressed by their 1-based index
// in it, controls by their 1-based position in their window's control array
// (which is also the z-order: first painted first, hit last). Indices and
// positions shift when an earlier window or control goes away, so code that
// crosses anything that can re-enter holds a WindowRef or ControlRef
// (window_ref.h) and resolves it again afterwards.
#include <memory>
#include <vector>

#include "toolkit/core/handles.h"
#include "toolkit/core/surface.h"
#include "toolkit/window/drawn_control.h"

namespace tk {

class Ex_Window;

// One drawn control in its window's array (see drawn_control.h for who owns
// what). The array order is the z-order: first painted first, hit last.
struct ControlEntry {
  DrawnControl* control = nullptr;  // not owned; also what the application's routines receive
  ControlSerial serial = 0;         // this registration's identity
  RectF rect{};
  int id = 0;
  int kind = 0;
  int visible = 1;
  int focusable = 0;
  // Its removal is under way: a removal started again from its WM_DESTROY
  // handler (or from the window it destroyed) leaves it to that one.
  bool leaving = false;
  // It has heard WM_DESTROY, or must not (its object is being destroyed):
  // whoever finishes it first tells it, once.
  bool toldDestroy = false;
};

// A control's timer on its window's handle: the application sees id; the
// window delivers the tick to the control of serial.
struct ControlTimer {
  UINT_PTR id = 0;
  ControlSerial serial = 0;
  UINT interval = 0;
};

// What the window list's users need of a window: its handle and object,
// the surfaces its controls paint into and present through, its controls
// and their timers. Everything else of the window is its object's.
struct WindowEntry {
  Ex_Window* owner = nullptr;  // not owned
  HWND handle = nullptr;
  WindowDc windowDc;
  DibSurface present;     // layered windows (and close animations) only, window size
  DibSurface background;  // window size: skin, frame, caption area
  DibSurface backBuffer;  // largest trackable size: background plus controls
  std::vector<ControlEntry> controls;
  std::vector<ControlTimer> timers;

  // Frames reach the screen through `present` and a layered update, not by
  // copying to windowDc (the window's opacity is not OpaqueWindow).
  bool Layered() const;
};

int WindowCount();
// Null for an index outside 1..count.
WindowEntry* EntryAt(int index);
// First entry with this handle, from index 1; 0 if none.
int FindWindowIndex(HWND window);
bool IsValidIndex(int index, int position, bool checkPosition);
// The window object of an entry (the typed form of a window field read); null
// for an invalid index.
Ex_Window* WindowAt(int index);
// Position of the control with this id; 0 if none.
int FindControlPosition(int index, int controlId);
// Position of the control registered under this serial; 0 if none (serial 0
// included).
int PositionOfSerial(int index, ControlSerial serial);
ControlEntry* ControlEntryAt(int index, int position);
// The control object (the typed form of a control field read); null for
// invalid indices.
DrawnControl* ControlAt(int index, int position);
// Takes the control out of its window: forgotten as focused, hovered or
// pressed, told WM_DESTROY, its entry deleted and its area repainted. 1 if
// removed, 0 if no control has the id. A control whose removal is already
// under way is left to it (1): a control hears WM_DESTROY once.
int RemoveControl(int index, int controlId);

// Where a new control goes and what it is.
struct ControlPlacement {
  RectF rect{};
  int kind = 0;
  int visible = 1;
  int focusable = 0;
};
// Appends the control to the array of the window whose handle is parent,
// under the smallest id free in that window. {0, 0} when no window has the
// handle or the control is registered already.
struct ControlRegistration {
  int windowIndex = 0;
  int id = 0;
};
ControlRegistration AppendControl(DrawnControl& control, HWND parent, const ControlPlacement& placement);

// Moves a control to the end of its array (painted last, hit first), or in
// front of the first control that is not a caption button. False when it is
// not registered.
bool SetControlZOrder(DrawnControl& control, bool toTop);

// Control timers (see drawn_control.h). Start (re)starts the control's timer
// and returns its id, 0 when the control is not registered.
UINT_PTR StartControlTimer(DrawnControl& control, UINT interval);
void StopControlTimer(DrawnControl& control);
// Whether the control's timer runs: the window stops the timer of a hidden or
// suspended control at its next tick.
bool ControlTimerRunning(const DrawnControl& control);
// The id windowIndex + 65536 x position.
UINT_PTR ControlTimerId(int index, int position);
// The control whose timer on window index has this id; 0 if none.
ControlSerial TimerOwner(int index, UINT_PTR timerId);
// Gives the timers of the window at index the ids of their controls' current
// positions and stops those of controls that have gone. Run after anything
// that shifts positions or window indices.
void RekeyControlTimers(int index);

// Used by Ex_Window's lifetime operations. A control still in a taken entry
// is one whose removal is under way further up: it leaves with the window.
int AppendWindowEntry(std::unique_ptr<WindowEntry> entry);
std::unique_ptr<WindowEntry> TakeWindowEntry(int index);

}  // namespace tk
