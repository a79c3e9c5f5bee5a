#pragma once
// The converter's messages in the toolkit's message box. Patch generation
// asks for its boxes through PatchServices::MsgBox; WindowPatchServices
// answers with real boxes owned by the main window and leaves the window's
// own parts (path box, drop-down, focus) to the window.
#include <windows.h>

#include "converter/generate_patch.h"

namespace app {

// The refusal of a file that is not a costume IMG (browse and drop paths).
inline constexpr MsgBoxRequest NotImgFileMessage{"非Img格式文件！", MsgBoxButtonsOk, "Tarnwick", MsgBoxIconError};

// Shows the request in a box owned by owner (null: no owner) and returns the
// result code of the button that closed it, 1 when none did.
int ShowMessage(HWND owner, const MsgBoxRequest& request);

// Files on this machine, boxes owned by the window; the window supplies
// PathText, ClassIndex and FocusPathField.
class WindowPatchServices : public DiskPatchServices {
 public:
  explicit WindowPatchServices(HWND window) : window_(window) {}
  int MsgBox(const MsgBoxRequest& request) override { return ShowMessage(window_, request); }
  HWND Window() const { return window_; }

 private:
  HWND window_;  // not owned
};

}  // namespace app
