#include "app/main_window_services.h"

#include "app/program.h"
#include "app/program_objects.h"
#include "form/control.h"
#include "form/main_form.h"

namespace app {

MainWindowPatchServices::MainWindowPatchServices() : WindowPatchServices(Program().mainWindowHandle) {}

std::string MainWindowPatchServices::PathText() {
  ProgramObjects& p = Program();
  return p.pathEdit ? p.pathEdit->Text() : std::string();
}

int MainWindowPatchServices::ClassIndex() {
  form::Control* classList = LiveMainFormControl(form::main_form::ClassList);
  return classList != nullptr ? classList->Selection() : -1;
}

void MainWindowPatchServices::FocusPathField() {
  if (form::Control* field = LiveMainFormControl(form::main_form::PathEdit)) field->Focus();
}

}  // namespace app
