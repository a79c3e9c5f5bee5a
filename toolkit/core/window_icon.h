#pragma once
#include "toolkit/core/gdiplus_api.h"

namespace tk {

// The window's small icon, else its big icon, else its class icon.
HICON GetWindowIcon(HWND window);

}  // namespace tk
