#pragma once
// The converter's messages, shown in the toolkit's message box and owned by
// the main window.
#include "app/generate_patch.h"

namespace app {

// The result code of the button that closed the box (1 when closed otherwise).
int ShowMessage(const MsgBoxRequest& box);

}  // namespace app
