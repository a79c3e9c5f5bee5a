#include "app/costume_acceptance.h"

#include <optional>

#include "converter/class_detection.h"
#include "converter/costume_header.h"
#include "converter/file_io.h"
#include "converter/format/npk_format.h"
#include "app/main_form_design.h"
#include "app/patch_messages.h"
#include "app/program.h"
#include "toolkit/core/text.h"
#include "toolkit/window/input_gate.h"

namespace app {
namespace {

void RefuseAsNotImg() {
  Program* program = Program::Current();
  ShowMessage(program != nullptr ? program->MainWindowHandle() : nullptr, NotImgFileMessage);
}

// The drop-down follows a costume made for exactly one class; any other
// costume leaves the user's choice alone.
void ChooseClassOf(const FilePath& path) {
  const std::optional<int> row = ClassRowForHead(ReadFileHead(path, ImgHeaderSize));
  if (!row) return;
  Program* program = Program::Current();
  if (form::Control* classList = program != nullptr ? program->LiveFormControl(main_form::ClassList) : nullptr) {
    classList->Selection(*row);
  }
}

// The open-file dialog of the running program's main form; null when there
// is none.
form::FileDialog* CostumeDialog() {
  Program* program = Program::Current();
  form::Form* mainForm = program != nullptr ? program->MainForm() : nullptr;
  return mainForm != nullptr ? mainForm->FindFileDialog(main_form::CostumeDialog) : nullptr;
}

}  // namespace

void AcceptCostumeFile(const FilePath& path) {
  Program* program = Program::Current();
  if (program == nullptr) return;
  const std::string shown = tk::ToNarrow(path.native());
  program->PathEdit().Text(shown);
  // The box shows what GBK can spell of the path; readers and the clipboard
  // get all of it.
  program->PathEdit().StandsFor(path.native());
  program->GenerateButton().Disabled(0);
  program->KeepAcceptedPath(path.native(), shown);
  ChooseClassOf(path);
}

void RunBrowsePath() {
  Program* program = Program::Current();
  form::FileDialog* dialog = CostumeDialog();
  if (dialog == nullptr) return;
  bool chosen = false;
  {
    // The dialog's own loop runs over the main window: input queued for it
    // meanwhile is refused, as under a box.
    const tk::ModalHold hold(program->MainWindowHandle());
    chosen = dialog->Open(program->MainWindowHandle());
  }
  // The dialog's loop (and the refusal's below) may have seen the program
  // end: the dialog is found again after each.
  if (!chosen || (dialog = CostumeDialog()) == nullptr) return;
  const FilePath path = dialog->FilePath();
  if (!CostumeHeaderTest(path)) {
    RefuseAsNotImg();
    // The refused name is not offered again next time.
    if (form::FileDialog* again = CostumeDialog()) again->FilePath(L"");
    return;
  }
  AcceptCostumeFile(path);
  // The next key goes on from the path box the file went into.
  if (Program* now = Program::Current()) now->FocusPathBox();
}

void OnCostumeDropped(const std::wstring& text) {
  const FilePath path(text);
  if (!CostumeHeaderTest(path)) {
    RefuseAsNotImg();
    return;
  }
  AcceptCostumeFile(path);
}

}  // namespace app
