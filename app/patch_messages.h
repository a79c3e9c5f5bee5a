#pragma once
// The converter's messages in the toolkit's message box: patch generation
// asks for its boxes through PatchServices::MsgBox, the costume acceptance
// shows its refusal; both come here.
#include <windows.h>

#include "converter/generate_patch.h"

namespace app {

// The refusal of a file that is not a costume IMG (browse and drop paths).
inline constexpr MsgBoxRequest NotImgFileMessage{"非Img格式文件！", MsgBoxButtonsOk, "Tarnwick", MsgBoxIconError};

// Shows the request in a box owned by owner (null: no owner) and returns the
// result code of the button that closed it, 1 when none did.
int ShowMessage(HWND owner, const MsgBoxRequest& request);

}  // namespace app
