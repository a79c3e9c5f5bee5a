#pragma once
// Patch generation's view of the running program, the one PatchServices
// there is: the path box's text, the class drop-down's choice and the focus
// of the main window, boxes owned by it, and this machine's files.
#include "converter/generate_patch.h"

namespace app {

class MainWindowPatchServices final : public PatchServices {
 public:
  FilePath CostumePath() override;
  int ClassIndex() override;
  int MsgBox(const MsgBoxRequest& request) override;
  void FocusPathField() override;

  bool FileExists(const FilePath& path) override;
  PatchFileStatus WritePatch(const FilePath& costumePath, const PatchPlan& plan, const FilePath& target) override;
  FilePath DesktopFolder() override;
};

}  // namespace app
