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
// While the window cannot take input (a message box or a dialog is up and
// has disabled it), drops are refused with the no-drop cursor: a file the
// user cannot see being taken must not change what the box asks about.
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
  // The registered window and its top-level window are enabled.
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
  tk::ComPtr<FileDropSink> sink_;
  std::deque<std::wstring> pending_;
};

}  // namespace form
