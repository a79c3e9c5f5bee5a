#pragma once
// The process-wide WindowList. Windows are addressed by their 1-based index
// in it, controls by their 1-based position in their window's control array
// (which is also the z-order: first painted first, hit last). Indices and
// positions shift when an earlier window or control goes away, so callers
// look entries up again after anything that can re-enter.
#include <memory>
#include <vector>

#include "toolkit/core/handles.h"
#include "toolkit/core/surface.h"
#include "toolkit/window/drawn_control.h"

namespace tk {

class Ex_Window;

struct ControlEntry {
  HWND parent = nullptr;
  RectF rect{};
  int id = 0;
  DrawnControl* object = nullptr;  // not owned: class handler, tooltip and fields
  DrawnControl* owner = nullptr;   // not owned: what the application's routines receive
  int kind = 0;
  int visible = 1;
  int focusable = 0;
};

struct WindowEntry {
  RECT windowRect{};  // screen coordinates
  WNDPROC windowProc = nullptr;
  Ex_Window* owner = nullptr;  // not owned
  int controlFades = 1;
  int stretchSkin = 0;
  int opacity = -1;  // -1 opaque; 0-255 per-pixel-alpha layered
  HWND handle = nullptr;
  WindowDc windowDc;
  DibSurface present;     // layered windows (and close animations) only, window size
  DibSurface background;  // window size: skin, frame, caption area
  DibSurface backBuffer;  // largest trackable size: background plus controls
  std::vector<ControlEntry> controls;

  bool Layered() const { return opacity != -1; }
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
ControlEntry* ControlEntryAt(int index, int position);
// The control object (the typed form of a control field read); null for
// invalid indices.
DrawnControl* ControlAt(int index, int position);
// Takes the control out of its window (see Ex_Window); 1 if removed, 0 if no
// control has the id.
int RemoveControl(int index, int controlId);

// Appends a control to the window whose handle is entry.parent under the
// smallest id free in that window. {0, 0} when no window has the handle.
struct ControlRegistration {
  int windowIndex = 0;
  int id = 0;
};
ControlRegistration AppendControl(const ControlEntry& entry);

// Used by Ex_Window's lifetime operations.
int AppendWindowEntry(std::unique_ptr<WindowEntry> entry);
std::unique_ptr<WindowEntry> TakeWindowEntry(int index);

}  // namespace tk
