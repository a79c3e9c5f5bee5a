#include "app/win/main_window_services.h"

#include "app/win/message_box.h"
#include "app/win/program.h"
#include "app/win/program_objects.h"
#include "form/form.h"
#include "form/main_form.h"

namespace app {
namespace {

// A control of the main form whose window is still there (a box's modal
// loop may have seen the window closed).
form::Control* LiveFormControl(std::string_view name) {
  form::Form* mainForm = MainForm();
  form::Control* control = mainForm != nullptr ? mainForm->FindControl(name) : nullptr;
  return control != nullptr && IsWindow(control->Handle()) ? control : nullptr;
}

}  // namespace

std::string MainWindowPatchServices::PathText() {
  ProgramObjects& p = Program();
  return p.pathEdit ? p.pathEdit->Text() : std::string();
}

int MainWindowPatchServices::ClassIndex() {
  form::Control* classList = LiveFormControl(form::main_form::ClassList);
  return classList != nullptr ? classList->Selection() : -1;
}

int MainWindowPatchServices::MsgBox(const MsgBoxRequest& box) { return ShowMessage(box); }

void MainWindowPatchServices::FocusPathField() {
  if (form::Control* field = LiveFormControl(form::main_form::PathEdit)) field->Focus();
}

}  // namespace app
