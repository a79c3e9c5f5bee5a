#include "app/main_window_services.h"

#include "converter/file_io.h"
#include "converter/patch_file.h"
#include "app/main_form_design.h"
#include "app/patch_messages.h"
#include "app/program.h"
#include "toolkit/core/text.h"

namespace app {

// Each call finds the program and its controls again: a box that an earlier
// call showed ran a modal loop, in which the main window may have closed.

FilePath MainWindowPatchServices::CostumePath() {
  Program* program = Program::Current();
  if (program == nullptr) return {};
  // The box shows only what GBK can of the accepted path: while it still
  // holds that, the file is the accepted one; any other text is a path as
  // it reads.
  const std::string text = program->PathEdit().Text();
  if (!program->LastAcceptedPath().empty() && text == program->LastAcceptedText()) {
    return FilePath(program->LastAcceptedPath());
  }
  return FilePath(tk::ToWideString(text));
}

int MainWindowPatchServices::ClassIndex() {
  Program* program = Program::Current();
  form::Control* classList = program != nullptr ? program->LiveFormControl(main_form::ClassList) : nullptr;
  return classList != nullptr ? classList->Selection() : -1;
}

int MainWindowPatchServices::MsgBox(const MsgBoxRequest& request) {
  Program* program = Program::Current();
  return ShowMessage(program != nullptr ? program->MainWindowHandle() : nullptr, request);
}

void MainWindowPatchServices::FocusPathField() {
  // The drawn path box, which the user sees: the form's edit under it is
  // hidden, and keys sent there would do nothing visible.
  if (Program* program = Program::Current()) program->FocusPathBox();
}

bool MainWindowPatchServices::FileExists(const FilePath& path) { return app::FileExists(path); }

PatchFileStatus MainWindowPatchServices::WritePatch(const FilePath& costumePath, const PatchPlan& plan,
                                                    const FilePath& target) {
  return WritePatchFile(costumePath, plan, target);
}

FilePath MainWindowPatchServices::DesktopFolder() { return app::DesktopFolder(); }

}  // namespace app
