#include "app/program.h"

#include <cstdlib>
#include <optional>
#include <string_view>
#include <vector>

#include "converter/class_table.h"
#include "app/costume_acceptance.h"
#include "app/link_ticker.h"
#include "app/main_window.h"
#include "app/program_objects.h"
#include "app/program_trace.h"
#include "data/images/builtin_images.h"
#include "form/form.h"
#include "form/main_form.h"
#include "toolkit/controls/caption_factory.h"
#include "toolkit/core/startup.h"
#include "toolkit/msgbox/ex_msgbox.h"

namespace app {
namespace {

// The program's icon resource (TarnwickVelmora.rc).
constexpr int ProgramIconId = 1;

std::optional<form::Form>& MainFormSlot() {
  static std::optional<form::Form> slot;
  return slot;
}

void RegisterExitCleanUp() {
  static const bool registered = std::atexit(&ExitCleanUp) == 0;
  (void)registered;
  TraceStep("register exit clean-up");
}

void StartToolkitOfProgram() {
  tk::StartToolkit(data::CaptionStripPng());
  // Every skinned window gets its drawn caption buttons from here on.
  tk::InstallCaptionParts();
  tk::SetMsgBoxIconStrip(data::MsgBoxIconStripPng());
  TraceStep("StartToolkit");
}

bool LoadMainForm(int showCommand) {
  std::vector<std::string_view> classItems;
  for (const ClassRow& row : ClassTable) classItems.emplace_back(row.item);
  const form::MainFormInputs inputs{
      .classItems = classItems,
      .logo = data::LogoBitmap(),
      .icon = MAKEINTRESOURCEA(ProgramIconId),
      .onCreated = &OnMainWindowCreated,
      .onTickerPressed = &OnTickerLabelPressed,
      .onFileDropped = &OnCostumeDropped,
  };
  TraceStep("load main form");
  form::Form& mainForm = MainFormSlot().emplace();
  if (!mainForm.Load(form::MainFormDesign(inputs), showCommand)) return false;
  TraceStep("main form shown");
  return true;
}

}  // namespace

form::Form* MainForm() {
  std::optional<form::Form>& slot = MainFormSlot();
  return slot ? &*slot : nullptr;
}

form::Control* LiveMainFormControl(std::string_view name) {
  form::Form* mainForm = MainForm();
  form::Control* control = mainForm != nullptr ? mainForm->FindControl(name) : nullptr;
  return control != nullptr && IsWindow(control->Handle()) ? control : nullptr;
}

bool StartProgram(int showCommand) {
  ConstructProgramObjects();
  RegisterExitCleanUp();
  StartToolkitOfProgram();
  tk::CreatePlainGdiFont();
  TraceStep("CreatePlainGdiFont");
  return LoadMainForm(showCommand);
}

int RunProgramLoop() {
  int code = 0;
  if (form::Form* mainForm = MainForm()) {
    TraceStep("message loop");
    code = mainForm->RunMessageLoop();
    TraceStep("message loop ended");
  }
  EndProgram();
  return code;
}

void EndProgram() {
  // The link strip's worker first: it moves the form's labels.
  ProgramObjects& p = Program();
  if (p.tickerThread && p.tickerThread->Running()) {
    p.tickerThread->Stop();
    TraceStep("ticker stopped");
  }
  if (MainFormSlot()) {
    MainFormSlot().reset();
    TraceStep("main form released");
  }
}

int RunProgram(int showCommand) {
  if (!StartProgram(showCommand)) {
    EndProgram();
    return 1;
  }
  return RunProgramLoop();
}

}  // namespace app
