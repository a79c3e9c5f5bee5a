#pragma once
// Patch generation's view of the main window: the path box's text, the class
// drop-down's choice, the message box and the focus, plus the real files.
#include "app/generate_patch.h"

namespace app {

class MainWindowPatchServices final : public DiskPatchServices {
 public:
  std::string PathText() override;
  int ClassIndex() override;
  int MsgBox(const MsgBoxRequest& box) override;
  void FocusPathField() override;
};

}  // namespace app
