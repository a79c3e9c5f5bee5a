#pragma once
// Patch generation's view of the main window: the path box's text, the class
// drop-down's choice and the focus, with boxes owned by the window and the
// real files.
#include "app/patch_messages.h"

namespace app {

class MainWindowPatchServices final : public WindowPatchServices {
 public:
  MainWindowPatchServices();
  std::string PathText() override;
  int ClassIndex() override;
  void FocusPathField() override;
};

}  // namespace app
