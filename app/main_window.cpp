#include "app/main_window.h"

#include "converter/generate_patch.h"
#include "app/contact_link.h"
#include "app/costume_acceptance.h"
#include "app/link_ticker.h"
#include "app/main_window_services.h"
#include "app/program.h"
#include "app/program_objects.h"
#include "app/program_trace.h"
#include "data/images/builtin_images.h"
#include "form/form.h"
#include "form/main_form.h"
#include "toolkit/core/colour.h"
#include "toolkit/window/caption_parts.h"

namespace app {
namespace {

using namespace form::main_form;

// The link strip rests this long after each caption.
constexpr int TickerPauseMs = 2000;

// The green one of the crystal skin's colour styles.
constexpr int ClassListColourStyle = 4;

// The path box: dark text and a white ground, both see-through, in a faint
// orange frame.
constexpr COLORREF PathTextColour = 0x000000;
constexpr COLORREF PathBackColour = 0xFFFFFF;
constexpr COLORREF PathFrameColour = 0xFF8800;

struct Box {
  int left, top, width, height;
};

Box BoxOf(form::Control& control) {
  const form::Geometry g = control.Bounds();
  return {g.left, g.top, g.width, g.height};
}

// A drawn label over the form's hidden label, in the form label's colour.
void LayLabel(tk::Ex_Label& label, HWND window, form::Control& over, std::string_view text,
              tk::LabelOptions options) {
  const Box b = BoxOf(over);
  options.textColour = tk::MakeArgb(over.TextColour(), 255);
  label.Create(window, text, b.left, b.top, b.width, b.height, options);
}

// A drawn button over the form's hidden button, with its caption.
void LayButton(tk::Ex_Button& button, HWND window, form::Control& over) {
  const Box b = BoxOf(over);
  button.Create(window, over.Text(), b.left, b.top, b.width, b.height, {.rounded = 0});
}

}  // namespace

void OnMainWindowCreated() {
  TraceStep("main form created");
  form::Form* mainForm = MainForm();
  ProgramObjects& p = Program();
  if (mainForm == nullptr) return;
  form::Control* titleDesign = mainForm->FindControl(TitleLabel);
  form::Control* pathLabelDesign = mainForm->FindControl(PathLabel);
  form::Control* pathEditDesign = mainForm->FindControl(PathEdit);
  form::Control* browseDesign = mainForm->FindControl(BrowseButton);
  form::Control* generateDesign = mainForm->FindControl(GenerateButton);
  form::Control* classList = mainForm->FindControl(ClassList);
  if (!titleDesign || !pathLabelDesign || !pathEditDesign || !browseDesign || !generateDesign || !classList) return;

  p.mainWindowHandle = mainForm->Handle();
  const HWND window = p.mainWindowHandle;

  p.mainWindow->Create(window, {.skin = data::MainSkinJpeg(),
                                .captionButtons = tk::CaptionCloseBit | tk::CaptionMinimiseBit,
                                .stretchSkin = 1,
                                .cornerRadius = 0,
                                .fixedSize = 1});
  p.mainWindow->SetOnClick(&OnControlClick);

  LayLabel(*p.titleLabel, window, *titleDesign, mainForm->Title(), {});
  LayLabel(*p.pathLabel, window, *pathLabelDesign, pathLabelDesign->Text(), {.trimming = 1});

  const Box edit = BoxOf(*pathEditDesign);
  p.pathEdit->Create(window, pathEditDesign->Text(), edit.left, edit.top, edit.width, edit.height,
                     {.mode = tk::EditReadOnly,
                      .textColour = tk::MakeArgb(PathTextColour, 155),
                      .backColour = tk::MakeArgb(PathBackColour, 155),
                      .frameStyle = tk::MakeArgb(PathFrameColour, 20)});

  LayButton(*p.browseButton, window, *browseDesign);
  LayButton(*p.generateButton, window, *generateDesign);

  if (form::Control* contact = mainForm->FindControl(ContactLabel)) CreateContactLink(*p.contactLink, window, *contact);

  // Usable once a costume file has been accepted.
  p.generateButton->Disabled(1);

  if (p.classComboSkin->Attach(classList->Handle())) p.classComboSkin->SetColorStyle(ClassListColourStyle);

  if (form::DropTarget* drop = mainForm->FindDropTarget(FileDropTarget)) drop->Register(window);
  if (form::FileDialog* dialog = mainForm->FindFileDialog(CostumeDialog)) {
    dialog->InitialFolder(form::ProgramFolder());
  }
  mainForm->Focus();

  FillLinkList(*p.linkList);
  if (form::Control* viewport = mainForm->FindControl(TickerViewport)) {
    StartTicker(*p.linkList, *viewport, *p.tickerLabels, *p.tickerThread, TickerPauseMs);
  }
}

int OnControlClick(HWND, int controlId, tk::DrawnControl*, int kind) {
  if (kind != tk::KindPushButton) return 0;
  ProgramObjects& p = Program();
  if (p.browseButton && controlId == p.browseButton->GetId()) RunBrowsePath();
  // The browse path may have shown boxes: the id is read again, now.
  if (p.generateButton && controlId == p.generateButton->GetId()) {
    MainWindowPatchServices services;
    GeneratePatch(services);
  }
  return 0;
}

}  // namespace app
