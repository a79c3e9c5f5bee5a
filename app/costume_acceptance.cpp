#include "app/costume_acceptance.h"

#include <optional>

#include "converter/class_detection.h"
#include "converter/costume_header.h"
#include "converter/file_io.h"
#include "converter/format/npk_format.h"
#include "app/patch_messages.h"
#include "app/program.h"
#include "app/program_objects.h"
#include "form/form.h"
#include "form/main_form.h"

namespace app {
namespace {

using namespace form::main_form;

void RefuseAsNotImg() { ShowMessage(Program().mainWindowHandle, NotImgFileMessage); }

// The drop-down follows a costume made for exactly one class; any other
// costume leaves the user's choice alone.
void ChooseClassOf(const std::string& path) {
  const std::optional<int> row = ClassRowForHead(ReadFileHead(path, ImgHeaderSize));
  if (!row) return;
  if (form::Control* classList = LiveMainFormControl(ClassList)) classList->Selection(*row);
}

}  // namespace

void AcceptCostumeFile(const std::string& path) {
  ProgramObjects& p = Program();
  if (p.pathEdit) p.pathEdit->Text(path);
  if (p.generateButton) p.generateButton->Disabled(0);
  p.lastAcceptedPath = path;
  ChooseClassOf(path);
}

void RunBrowsePath() {
  form::Form* mainForm = MainForm();
  form::FileDialog* dialog = mainForm != nullptr ? mainForm->FindFileDialog(CostumeDialog) : nullptr;
  if (dialog == nullptr || !dialog->Open(Program().mainWindowHandle)) return;
  const std::string path = dialog->FileName();
  if (!CostumeHeaderTest(path)) {
    RefuseAsNotImg();
    // The refused name is not offered again next time.
    dialog->FileName("");
    return;
  }
  AcceptCostumeFile(path);
}

void OnCostumeDropped(const std::string& text) {
  if (!CostumeHeaderTest(text)) {
    RefuseAsNotImg();
    return;
  }
  AcceptCostumeFile(text);
}

}  // namespace app
