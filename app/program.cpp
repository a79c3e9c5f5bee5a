#include "app/program.h"

#include <cstdlib>
#include <vector>

#include "converter/class_table.h"
#include "app/costume_acceptance.h"
#include "app/main_form_design.h"
#include "app/main_window.h"
#include "data/images/builtin_images.h"
#include "toolkit/controls/caption_factory.h"
#include "toolkit/core/globals.h"
#include "toolkit/core/startup.h"
#include "toolkit/msgbox/ex_msgbox.h"
#include "toolkit/window/window_list.h"

namespace app {
namespace {

// The program's icon resource (TarnwickVelmora.rc).
constexpr int ProgramIconId = 1;

Program*& CurrentProgram() {
  static Program* current = nullptr;
  return current;
}

// Where the program lives from start-up to the exit clean-up.
std::optional<Program>& ProgramSlot() {
  static std::optional<Program> slot;
  return slot;
}

// Every window still in the list, with its control list. After a normal end
// there is none left; one that is would keep its surfaces until here.
void FreeWindowList() {
  while (tk::Ex_Window* window = tk::WindowAt(tk::WindowCount())) window->Release();
  TraceStep("free window list");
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

}  // namespace

Program::Program() {
  // The message box's window, label and buttons are the toolkit's, made on
  // first use: this is the first.
  tk::MsgBoxWindow();
  TraceStep("construct message-box window, label and buttons");
  // The toolkit's window list is made on first use; this is the first.
  tk::WindowCount();
  TraceStep("construct window list");
  CurrentProgram() = this;
}

Program::~Program() {
  CurrentProgram() = nullptr;
  End();
  parts_.EndAll();
  tk::MsgBoxWindow().Release();
  TraceStep("destroy message-box window");
  FreeWindowList();
  tk::MsgBoxLabel().Remove();
  for (int i = 0; i < tk::MsgBoxButtonCount; ++i) tk::MsgBoxButton(i).Remove();
  TraceStep("destroy message-box label and buttons");
  mainWindowHandle_ = nullptr;
  std::wstring().swap(lastAcceptedPath_);
  std::string().swap(lastAcceptedText_);
  TraceStep("free last accepted path");
  tk::CaptionStrip.Release();
  TraceStep("destroy CaptionStrip");
}

Program* Program::Current() { return CurrentProgram(); }

bool Program::LoadMainForm(int showCommand) {
  std::vector<std::string_view> classItems;
  for (const ClassRow& row : ClassTable) classItems.emplace_back(row.item);
  const MainFormInputs inputs{
      .classItems = classItems,
      .logo = data::LogoBitmap(),
      .icon = MAKEINTRESOURCEA(ProgramIconId),
      .onCreated = &OnMainWindowCreated,
      .onTickerPressed = &OnLinkStripPressed,
      .onFileDropped = &OnCostumeDropped,
  };
  TraceStep("load main form");
  if (!mainForm_.emplace().Load(MainFormDesign(inputs), showCommand)) return false;
  TraceStep("main form shown");
  return true;
}

int Program::RunMessageLoop() {
  if (!mainForm_) return 0;
  TraceStep("message loop");
  const int code = mainForm_->RunMessageLoop();
  TraceStep("message loop ended");
  return code;
}

void Program::End() {
  // The link strip's worker first: it moves the form's labels.
  if (tickerThread_->Running()) {
    tickerThread_->Stop();
    TraceStep("ticker stopped");
  }
  if (mainForm_) {
    mainForm_.reset();
    TraceStep("main form released");
  }
}

form::Form* Program::MainForm() { return mainForm_ ? &*mainForm_ : nullptr; }

form::Control* Program::LiveFormControl(std::string_view name) {
  form::Control* control = mainForm_ ? mainForm_->FindControl(name) : nullptr;
  return control != nullptr && IsWindow(control->Handle()) ? control : nullptr;
}

bool StartProgram(int showCommand) {
  if (ProgramSlot()) return false;
  Program& program = ProgramSlot().emplace();
  RegisterExitCleanUp();
  StartToolkitOfProgram();
  tk::CreatePlainGdiFont();
  TraceStep("CreatePlainGdiFont");
  return program.LoadMainForm(showCommand);
}

int RunProgramLoop() {
  Program* program = Program::Current();
  const int code = program != nullptr ? program->RunMessageLoop() : 0;
  EndProgram();
  return code;
}

void EndProgram() {
  if (Program* program = Program::Current()) program->End();
}

int RunProgram(int showCommand) {
  if (!StartProgram(showCommand)) {
    EndProgram();
    return 1;
  }
  return RunProgramLoop();
}

void ExitCleanUp() { ProgramSlot().reset(); }

}  // namespace app
