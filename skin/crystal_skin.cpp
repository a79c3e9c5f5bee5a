/*
 * Wraps one combo box handle. Attach checks the window, hands it to SkinControl, switches it to
 * owner-drawn style and stores colour style 0, which the palette reads as style 1. The other
 * methods read or change the control through its handle and its window properties.
 */
#include "skin/crystal_skin.h"

#include "skin/combo_painter.h"
#include "skin/gdi_helpers.h"
#include "skin/skin_control.h"
#include "skin/skin_properties.h"

namespace skin {
namespace {

RECT WindowRect(HWND window) {
  RECT bounds{};
  GetWindowRect(window, &bounds);
  return bounds;
}

}  // namespace

// The skin stays in the control; the skin procedure removes its properties at WM_NCDESTROY.
void CrystalSkin::Destroy() {}

CrystalSkin CrystalSkin::Copy() const {
  CrystalSkin copy;
  // The copy serves the same control, and neither of them owns it.
  copy.window_ = window_;
  return copy;
}

void CrystalSkin::SetColorStyle(int style) {
  // Without a control there is nothing to store the style in, and no
  // device context to paint on but the screen's.
  if (!IsWindow(window_)) return;
  SetIntProperty(window_, ColourStyleProperty, style);
  PaintComboNow(window_);
}

int CrystalSkin::GetColorStyle() const { return IntProperty(window_, ColourStyleProperty); }

bool CrystalSkin::Attach(HWND window) {
  // A handle whose window is gone no longer counts, so the object can be attached again.
  if (IsAttached()) return false;
  if (!IsWindow(window) || !IsComboBox(window)) return false;
  window_ = window;
  SkinControl(window);
  // No position flags are passed, so the style bit changes without a frame refresh.
  ChangeStyle(window, 0, CBS_OWNERDRAWFIXED);
  SetColorStyle(0);
  return true;
}

HWND CrystalSkin::Handle() const { return window_; }

bool CrystalSkin::IsAttached() const { return IsWindow(window_) == TRUE; }

void CrystalSkin::Move(std::optional<int> x, std::optional<int> y, std::optional<int> width,
                       std::optional<int> height, bool noRedraw) {
  const RECT bounds = WindowRect(window_);
  POINT topLeft{bounds.left, bounds.top};
  // GetWindowRect gives screen coordinates; mapping them into the parent's client area keeps an
  // omitted x or y where it is. Example: Move(std::nullopt, 40) on a control at (10, 20) moves it
  // to (10, 40) at its current size.
  if (HWND parent = GetAncestor(window_, GA_PARENT)) MapWindowPoints(HWND_DESKTOP, parent, &topLeft, 1);
  UINT flags = SWP_NOZORDER;
  if (noRedraw) flags |= SWP_NOREDRAW;
  if (!x && !y) flags |= SWP_NOMOVE;
  if (!width && !height) flags |= SWP_NOSIZE;
  SetWindowPos(window_, nullptr, x.value_or(topLeft.x), y.value_or(topLeft.y),
               width.value_or(bounds.right - bounds.left), height.value_or(bounds.bottom - bounds.top), flags);
}

int CrystalSkin::Width() const {
  // The window rectangle includes the frame; for a dead handle GetWindowRect fails and the size
  // reads 0.
  const RECT bounds = WindowRect(window_);
  return bounds.right - bounds.left;
}

int CrystalSkin::Height() const {
  const RECT bounds = WindowRect(window_);
  return bounds.bottom - bounds.top;
}

void CrystalSkin::GetSize(int& width, int& height) const {
  width = Width();
  height = Height();
}

void CrystalSkin::Show() { ShowWindow(window_, SW_SHOW); }

void CrystalSkin::Hide() { ShowWindow(window_, SW_HIDE); }

}  // namespace skin
