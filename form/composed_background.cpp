#include "form/composed_background.h"

namespace form {

void PaintComposedBackground(HWND child, HDC dc, int width, int height) {
  const RECT area{0, 0, width, height};
  FillRect(dc, &area, GetSysColorBrush(COLOR_BTNFACE));
  const HWND top = GetAncestor(child, GA_ROOT);
  if (top == nullptr || top == child) return;
  POINT origin{0, 0};
  MapWindowPoints(child, top, &origin, 1);
  // The origin and whatever the answer selects or clips go back with the DC.
  const int saved = SaveDC(dc);
  OffsetViewportOrgEx(dc, -origin.x, -origin.y, nullptr);
  SendMessageA(top, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
  RestoreDC(dc, saved);
}

}  // namespace form
