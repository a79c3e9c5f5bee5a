#include "app/costume_acceptance.h"

#include <optional>

#include "converter/class_detection.h"
#include "converter/costume_header.h"
#include "converter/file_io.h"
#include "converter/format/npk_format.h"
#include "app/main_form_design.h"
#include "app/patch_messages.h"
#include "app/program.h"

namespace app {
namespace {

void RefuseAsNotImg() {
  Program* program = Program::Current();
  ShowMessage(program != nullptr ? program->MainWindowHandle() : nullptr, NotImgFileMessage);
}

// The drop-down follows a costume made for exactly one class; any other
// costume leaves the user's choice alone.
void ChooseClassOf(const std::string& path) {
  const std::optional<int> row = ClassRowForHead(ReadFileHead(path, ImgHeaderSize));
  if (!row) return;
  Program* program = Program::Current();
  if (form::Control* classList = program != nullptr ? program->LiveFormControl(main_form::ClassList) : nullptr) {
    classList->Selection(*row);
  }
}

}  // namespace

void AcceptCostumeFile(const std::string& path) {
  Program* program = Program::Current();
  if (program == nullptr) return;
  program->PathEdit().Text(path);
  program->GenerateButton().Disabled(0);
  program->KeepAcceptedPath(path);
  ChooseClassOf(path);
}

void RunBrowsePath() {
  Program* program = Program::Current();
  form::Form* mainForm = program != nullptr ? program->MainForm() : nullptr;
  form::FileDialog* dialog = mainForm != nullptr ? mainForm->FindFileDialog(main_form::CostumeDialog) : nullptr;
  if (dialog == nullptr || !dialog->Open(program->MainWindowHandle())) return;
  const std::string path = dialog->FileName();
  if (!CostumeHeaderTest(path)) {
    RefuseAsNotImg();
    // The refused name is not offered again next time.
    dialog->FileName("");
    return;
  }
  AcceptCostumeFile(path);
  // The next key goes on from the path box the file went into.
  if (Program* now = Program::Current()) now->FocusPathBox();
}

void OnCostumeDropped(const std::string& text) {
  if (!CostumeHeaderTest(text)) {
    RefuseAsNotImg();
    return;
  }
  AcceptCostumeFile(text);
}

}  // namespace app
