/*
 * Hands a message request to the toolkit's box, owned by the main window, with buttons, caption
 * and icon unchanged.
 */
#include "app/win/message_box.h"

#include "app/win/program_objects.h"
#include "toolkit/msgbox/ex_msgbox.h"

namespace app {

int ShowMessage(const MsgBoxRequest& box) {
  return tk::Ex_MsgBox(Program().mainWindowHandle, box.text,
                       {.buttonSet = box.buttonSet, .caption = box.caption, .iconCode = box.iconCode});
}

}  // namespace app
