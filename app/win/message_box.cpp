#include "app/win/message_box.h"

#include <string>

#include "app/win/program_objects.h"

namespace app {

// Stand-in until the toolkit's own box is wired in: the system's box with
// the same buttons, answers mapped to the toolkit's result codes.
int ShowMessage(const MsgBoxRequest& box) {
  const std::string text(box.text);
  const std::string caption(box.caption.value_or("提示："));
  const UINT buttons = box.buttonSet == MsgBoxButtonsYesNo ? MB_YESNO : MB_OK;
  const int answer = MessageBoxA(Program().mainWindowHandle, text.c_str(), caption.c_str(),
                                 buttons | static_cast<UINT>(box.iconCode));
  if (answer == IDYES) return MsgBoxResultYes;
  if (answer == IDNO) return 6;
  return box.buttonSet == MsgBoxButtonsYesNo ? 1 : 0;
}

}  // namespace app
