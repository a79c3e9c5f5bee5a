#pragma once
// The form's drop target: registered with OLE on a window of the form, it
// accepts file lists (CF_HDROP) and raises its file-drop event once per
// drop with the dropped path, or with every path followed by CR LF when
// several files were dropped at once.
//
// The event is raised from the form's message loop just after the drop has
// finished, not inside IDropTarget::Drop: a routine that opens a message box
// must not hold the dragging program (often the file manager) waiting.
//
// While the window takes no input (a message box or a dialog holds it),
// drops are refused with the no-drop cursor: a file the user cannot see
// being taken must not change what the box asks about. A drop taken just
// before a box came up is let go when its event would be raised under it.
#include <windows.h>

#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "form/form_event_routines.h"
#include "toolkit/core/handles.h"

namespace form {

class FileDropSink;

// The event text for the dropped paths, in their order.
std::wstring DroppedFilesText(const std::vector<std::wstring>& paths);

class DropTarget {
 public:
  // notify: the form window that receives the delivery message.
  DropTarget(std::string_view name, FileDropRoutine routine, HWND notify, WPARAM index);
  ~DropTarget();
  DropTarget(const DropTarget&) = delete;
  DropTarget& operator=(const DropTarget&) = delete;

  std::string_view Name() const { return name_; }
  // Registers on window (the form or one of its controls; OLE must be
  // initialised on this thread). Moves an earlier registration. False when
  // OLE refuses.
  bool Register(HWND window);
  // Ends the registration; the form does this before its window is destroyed.
  void Revoke();
  HWND RegisteredWindow() const { return window_; }
  FileDropRoutine OnFileDrop(std::optional<FileDropRoutine> value = std::nullopt);
  // The gate the target asks at every step of a drag and again when it
  // raises its event (form_event_routines.h).
  void InputGate(InputGateRoutine gate) { gate_ = gate != nullptr ? gate : &EnabledInputGate; }
  // The registered window takes input now.
  bool TakesInput() const;

  // Raises the event for the oldest drop not yet delivered.
  void DeliverOne();
  // Message posted to the notify window, wParam the target's index.
  static UINT DeliveryMessage();

 private:
  friend class FileDropSink;
  void Queue(std::wstring text);

  std::string name_;
  FileDropRoutine routine_;
  HWND notify_;  // not owned
  WPARAM index_;
  HWND window_ = nullptr;  // registered on; not owned
  InputGateRoutine gate_ = &EnabledInputGate;
  tk::ComPtr<FileDropSink> sink_;
  std::deque<std::wstring> pending_;
};

}  // namespace form
