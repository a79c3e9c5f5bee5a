#include "app/patch_messages.h"

#include "toolkit/msgbox/ex_msgbox.h"

namespace app {

int ShowMessage(HWND owner, const MsgBoxRequest& request) {
  return tk::Ex_MsgBox(owner, request.text,
                       {.buttonSet = request.buttonSet, .caption = request.caption, .iconCode = request.iconCode});
}

}  // namespace app
