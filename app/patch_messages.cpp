#include "app/patch_messages.h"

#include <algorithm>

#include "toolkit/msgbox/ex_msgbox.h"
#include "toolkit/msgbox/msgbox_tables.h"

namespace app {

// The converter names the box's codes without seeing the box: they must be
// the box's own.
static_assert(MsgBoxButtonsOk == tk::MsgBoxButtonsOk);
static_assert(MsgBoxButtonsYesNo == tk::MsgBoxButtonsYesNo);
static_assert(MsgBoxIconError == tk::MsgBoxIconError);
static_assert(MsgBoxIconWarning == tk::MsgBoxIconWarning);
static_assert(MsgBoxIconInformation == tk::MsgBoxIconInformation);
static_assert(MsgBoxResultYes == tk::MsgBoxResultYes);
// The question is answered with the code it waits for.
static_assert(std::ranges::count(tk::ButtonSetOf(MsgBoxButtonsYesNo), MsgBoxResultYes) == 1);

int ShowMessage(HWND owner, const MsgBoxRequest& request) {
  return tk::Ex_MsgBox(owner, request.text,
                       {.buttonSet = request.buttonSet, .caption = request.caption, .iconCode = request.iconCode});
}

}  // namespace app
