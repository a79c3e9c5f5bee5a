/*
 * Attaches screen-reader descriptions to the main form's real child windows. The class list and
 * logo get fixed names. The ticker viewport gets a description that asks the program on each query
 * which caption is shown, and every caption window gets one that looks up its own form control.
 * Each callback fetches Program::Current() again, so after the program ends it reads as empty or
 * out of view instead of reaching a control that is gone.
 */
#include "app/form_control_access.h"

#include <oleacc.h>

#include <string>

#include "app/link_ticker.h"
#include "app/main_form_design.h"
#include "app/program.h"
#include "form/form.h"
#include "toolkit/window/child_window_access.h"

namespace app {
namespace {

constexpr char kJumpAction[] = "跳转";

// The form control of a window of the main form; null once it has gone.
form::Control* FormControlOf(HWND window) {
  Program* program = Program::Current();
  form::Form* mainForm = program != nullptr ? program->MainForm() : nullptr;
  return mainForm != nullptr ? mainForm->ControlOf(window) : nullptr;
}

form::Control* CaptionShown() {
  Program* program = Program::Current();
  return program != nullptr ? program->CaptionInView() : nullptr;
}

// ---- the strip: the caption it shows, read and opened through it ----
std::string StripName(HWND) {
  form::Control* shown = CaptionShown();
  return shown != nullptr ? shown->Text() : std::string();
}
std::string StripLink(HWND) {
  form::Control* shown = CaptionShown();
  return shown != nullptr ? TickerLinkOf(*shown) : std::string();
}
// Actions taken on the strip are sent on to the window of the shown caption.
HWND StripActsOn(HWND) {
  form::Control* shown = CaptionShown();
  return shown != nullptr ? shown->Handle() : nullptr;
}

// ---- one caption: read everywhere, but only the one shown is in view ----
std::string CaptionLink(HWND caption) {
  form::Control* control = FormControlOf(caption);
  return control != nullptr ? TickerLinkOf(*control) : std::string();
}
// Only the caption whose window matches the shown one is in view; every other caption reports out
// of view.
bool CaptionInView(HWND caption) {
  form::Control* shown = CaptionShown();
  return shown != nullptr && shown->Handle() == caption;
}
void OpenCaption(HWND caption) {
  if (form::Control* control = FormControlOf(caption)) OnTickerLabelPressed(*control);
}

// These descriptions are handed out by pointer, so they are statics that last as long as the
// program.
constexpr tk::ChildWindowAccess kClassList{.name = "职业"};
constexpr tk::ChildWindowAccess kLogo{.role = ROLE_SYSTEM_GRAPHIC, .name = "微博标志"};
constexpr tk::ChildWindowAccess kStrip{.role = ROLE_SYSTEM_LINK,
                                       .nameOf = &StripName,
                                       .valueOf = &StripLink,
                                       .actsOn = &StripActsOn,
                                       .actionName = kJumpAction};
constexpr tk::ChildWindowAccess kCaption{.role = ROLE_SYSTEM_LINK,
                                         .valueOf = &CaptionLink,
                                         .inView = &CaptionInView,
                                         .action = &OpenCaption,
                                         .actionName = kJumpAction};

// A control the form does not have is skipped without any error.
void Describe(form::Form& mainForm, std::string_view name, const tk::ChildWindowAccess& access) {
  if (form::Control* control = mainForm.FindControl(name)) tk::SetChildWindowAccess(control->Handle(), &access);
}

}  // namespace

void DescribeFormControlsForScreenReaders(form::Form& mainForm) {
  Describe(mainForm, main_form::ClassList, kClassList);
  Describe(mainForm, main_form::Logo, kLogo);
  form::Control* viewport = mainForm.FindControl(main_form::TickerViewport);
  if (viewport == nullptr) return;
  tk::SetChildWindowAccess(viewport->Handle(), &kStrip);
  // The captions are the viewport's child windows.
  for (HWND caption = GetWindow(viewport->Handle(), GW_CHILD); caption != nullptr;
       caption = GetWindow(caption, GW_HWNDNEXT)) {
    // Every existing child of the viewport gets the same caption description. Children created
    // after this call get none.
    tk::SetChildWindowAccess(caption, &kCaption);
  }
}

}  // namespace app
