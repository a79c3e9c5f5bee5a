#include "app/main_window.h"

#include <array>
#include <iterator>
#include <string_view>

#include "converter/generate_patch.h"
#include "app/contact_link.h"
#include "app/costume_acceptance.h"
#include "app/form_control_access.h"
#include "app/link_ticker.h"
#include "app/main_form_design.h"
#include "app/main_window_services.h"
#include "app/program.h"
#include "app/program_trace.h"
#include "data/images/builtin_images.h"
#include "toolkit/core/colour.h"
#include "toolkit/window/caption_parts.h"
#include "toolkit/window/input_gate.h"

namespace app {
namespace {

// The link strip rests this long after each caption.
constexpr int TickerPauseMs = 2000;

// The green one of the crystal skin's colour styles.
constexpr int ClassListColourStyle = 4;

// The path box: dark text and a white ground, both see-through, in a faint
// orange frame.
constexpr COLORREF PathTextColour = 0x000000;
constexpr COLORREF PathBackColour = 0xFFFFFF;
constexpr COLORREF PathFrameColour = 0xFF8800;

// Where a drawn control goes: on the main window, over a hidden control of
// the main form, which lends it its place and, mostly, its text.
struct Cover {
  HWND window;
  form::Form& mainForm;
  form::Control& design;
};

// A drawn label in the form label's colour.
void LayLabel(tk::Ex_Label& label, const Cover& at, std::string_view text, tk::LabelOptions options) {
  const form::Geometry g = at.design.Bounds();
  options.textColour = tk::MakeArgb(at.design.TextColour(), 255);
  label.Create(at.window, text, g.left, g.top, g.width, g.height, options);
}

// A drawn button with the form button's caption.
void LayButton(tk::Ex_Button& button, const Cover& at) {
  const form::Geometry g = at.design.Bounds();
  button.Create(at.window, at.design.Text(), g.left, g.top, g.width, g.height, {.rounded = 0});
}

// The read-only path box with the form edit's hint.
void LayPathEdit(tk::Ex_Edit& edit, const Cover& at) {
  const form::Geometry g = at.design.Bounds();
  edit.Create(at.window, at.design.Text(), g.left, g.top, g.width, g.height,
              {.mode = tk::EditReadOnly,
               .textColour = tk::MakeArgb(PathTextColour, 155),
               .backColour = tk::MakeArgb(PathBackColour, 155),
               .frameStyle = tk::MakeArgb(PathFrameColour, 20)});
}

// One drawn control and the hidden form control under it.
struct Pair {
  std::string_view design;                       // the form control's name
  void (*lay)(Program& program, const Cover& at);  // makes the drawn control over it
};

// The drawn controls, each with the hidden form control under it, laid in
// this order (their order in the main window's control list, after the
// caption buttons). The class list, the logo and the link strip are the
// form's own controls, shown as they are.
constexpr Pair kPairs[] = {
    {main_form::TitleLabel, [](Program& p, const Cover& at) { LayLabel(p.TitleLabel(), at, at.mainForm.Title(), {}); }},
    {main_form::PathLabel,
     [](Program& p, const Cover& at) { LayLabel(p.PathLabel(), at, at.design.Text(), {.trimming = 1}); }},
    {main_form::PathEdit, [](Program& p, const Cover& at) { LayPathEdit(p.PathEdit(), at); }},
    {main_form::BrowseButton, [](Program& p, const Cover& at) { LayButton(p.BrowseButton(), at); }},
    {main_form::GenerateButton, [](Program& p, const Cover& at) { LayButton(p.GenerateButton(), at); }},
    {main_form::ContactLabel,
     [](Program& p, const Cover& at) { CreateContactLink(p.ContactLink(), at.window, at.design); }},
};

}  // namespace

void Program::OnMainFormCreated() {
  if (!mainForm_) return;
  form::Form& mainForm = *mainForm_;
  std::array<form::Control*, std::size(kPairs)> designs{};
  for (size_t i = 0; i < std::size(kPairs); ++i) {
    designs[i] = mainForm.FindControl(kPairs[i].design);
    if (designs[i] == nullptr) return;
  }
  form::Control* classList = mainForm.FindControl(main_form::ClassList);
  if (classList == nullptr) return;

  mainWindowHandle_ = mainForm.Handle();
  const HWND window = mainWindowHandle_;
  mainWindow_->Create(window, {.skin = data::MainSkinJpeg(),
                               .captionButtons = tk::CaptionCloseBit | tk::CaptionMinimiseBit,
                               .stretchSkin = 1,
                               .cornerRadius = 0,
                               .fixedSize = 1});
  mainWindow_->SetOnClick(&OnControlClick);

  for (size_t i = 0; i < std::size(kPairs); ++i) kPairs[i].lay(*this, {window, mainForm, *designs[i]});

  // Usable once a costume file has been accepted.
  generateButton_->Disabled(1);
  // Screen readers: the path box is called what its label says.
  pathEdit_->AccessibleName(pathLabel_->Text());

  if (classComboSkin_->Attach(classList->Handle())) classComboSkin_->SetColorStyle(ClassListColourStyle);

  // The form's drops and label presses ask the toolkit's one input rule.
  mainForm.InputGate(&tk::TakesInput);
  if (form::DropTarget* drop = mainForm.FindDropTarget(main_form::FileDropTarget)) drop->Register(window);
  if (form::FileDialog* dialog = mainForm.FindFileDialog(main_form::CostumeDialog)) {
    dialog->InitialFolderPath(form::ProgramFolderPath());
  }
  mainForm.Focus();

  FillLinkList(*linkList_);
  if (form::Control* viewport = mainForm.FindControl(main_form::TickerViewport)) {
    StartTicker(*linkList_, *viewport, *tickerLabels_, *tickerThread_, TickerPauseMs);
  }
  DescribeFormControlsForScreenReaders(mainForm);
}

void Program::FocusPathBox() {
  const HWND window = mainWindowHandle_;
  if (!IsWindow(window) || !mainWindow_->IsAttached()) return;
  mainWindow_->FocusControl(pathEdit_->GetId());
  // The focus routine may have closed the window.
  if (IsWindow(window)) SetFocus(window);
}

form::Control* Program::CaptionInView() {
  form::Control* viewport = LiveFormControl(main_form::TickerViewport);
  if (viewport == nullptr) return nullptr;
  RECT view{};
  GetWindowRect(viewport->Handle(), &view);
  form::Control* best = nullptr;
  LONG shown = 0;
  for (form::Control* label : *tickerLabels_) {
    RECT r{};
    RECT common{};
    if (label == nullptr || !GetWindowRect(label->Handle(), &r) || !IntersectRect(&common, &r, &view)) continue;
    const LONG area = (common.right - common.left) * (common.bottom - common.top);
    if (area > shown) {
      shown = area;
      best = label;
    }
  }
  return best;
}

void OnLinkStripPressed(form::Control& source) {
  Program* program = Program::Current();
  form::Control* viewport = program != nullptr ? program->LiveFormControl(main_form::TickerViewport) : nullptr;
  if (viewport != nullptr && viewport->Handle() == source.Handle()) {
    if (form::Control* shown = program->CaptionInView()) OnTickerLabelPressed(*shown);
    return;
  }
  OnTickerLabelPressed(source);
}

void OnMainWindowCreated() {
  TraceStep("main form created");
  if (Program* program = Program::Current()) program->OnMainFormCreated();
}

int OnControlClick(HWND, int controlId, tk::DrawnControl*, int kind) {
  if (kind != tk::KindPushButton) return 0;
  Program* program = Program::Current();
  if (program != nullptr && controlId == program->BrowseButton().GetId()) RunBrowsePath();
  // The browse path may have shown boxes: the program and the id are looked
  // up again, now.
  program = Program::Current();
  if (program != nullptr && controlId == program->GenerateButton().GetId()) {
    MainWindowPatchServices services;
    GeneratePatch(services);
  }
  return 0;
}

}  // namespace app
