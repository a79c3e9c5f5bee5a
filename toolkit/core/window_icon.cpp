/*
 * Finds a window's icon, asking the window itself before falling back to its class.
 */
#include "toolkit/core/window_icon.h"

namespace tk {

HICON GetWindowIcon(HWND window) {
  HICON icon = reinterpret_cast<HICON>(SendMessageA(window, WM_GETICON, ICON_SMALL, 0));
  if (!icon) icon = reinterpret_cast<HICON>(SendMessageA(window, WM_GETICON, ICON_BIG, 0));
  if (!icon) icon = reinterpret_cast<HICON>(GetClassLongPtrA(window, GCLP_HICON));
  // Null when none of the three is set.
  return icon;
}

}  // namespace tk
