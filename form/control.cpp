/*
 * Each property applies a given value to the window or to a field, then returns the current value,
 * mostly read back from the window, so the result is what Windows accepted. Left, Top, Width and
 * Height all go through Move, which fills in the parts not given from Bounds. For a drop-down
 * list, Move sets the closed height through SetClosedHeight and adds listExtra_, so the window
 * also covers the opened list. Font keeps the font it created in font_, so the font lives as long
 * as the window shows it.
 */
#include "form/control.h"

#include "form/form.h"
#include "toolkit/core/text.h"

namespace form {

Control::Control(Form& form, HWND handle, const ControlDesign& design, SharedFont font, HCURSOR cursor)
    : form_(form),
      handle_(handle),
      name_(design.name),
      kind_(design.kind),
      textColour_(design.textColour),
      cursor_(cursor),
      font_(std::move(font)),
      onLeftButtonDown_(design.onLeftButtonDown) {}

std::string Control::Text(std::optional<std::string_view> value) {
  if (value) tk::SetWindowGbkText(handle_, *value);
  return tk::WindowGbkText(handle_);
}

Geometry Control::Bounds() const {
  RECT r{};
  GetWindowRect(handle_, &r);
  // Converts both corners from screen coordinates to the parent's client coordinates; right minus
  // left is still the width.
  MapWindowPoints(HWND_DESKTOP, GetParent(handle_), reinterpret_cast<POINT*>(&r), 2);
  return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

int Control::Left(std::optional<int> value) {
  if (value) Move(value, std::nullopt);
  return Bounds().left;
}

int Control::Top(std::optional<int> value) {
  if (value) Move(std::nullopt, value);
  return Bounds().top;
}

int Control::Width(std::optional<int> value) {
  if (value) Move(std::nullopt, std::nullopt, value);
  return Bounds().width;
}

int Control::Height(std::optional<int> value) {
  if (value) Move(std::nullopt, std::nullopt, std::nullopt, value);
  return Bounds().height;
}

void Control::Move(std::optional<int> left, std::optional<int> top, std::optional<int> width,
                   std::optional<int> height) {
  const Geometry now = Bounds();
  UINT flags = SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER;
  // With no size given, SWP_NOSIZE leaves the size alone, including a drop-down list's opened
  // part.
  if (!width && !height) flags |= SWP_NOSIZE;
  int extra = 0;
  if (kind_ == ControlKind::DropDownList) {
    if (height && *height != now.height) SetClosedHeight(*height);
    extra = listExtra_;  // the window's height also holds the opened list
  }
  // For a drop-down list, height 24 with listExtra_ 200 sets a window height of 224.
  SetWindowPos(handle_, nullptr, left.value_or(now.left), top.value_or(now.top), width.value_or(now.width),
               height.value_or(now.height) + extra, flags);
}

void Control::SetClosedHeight(int height) {
  // A combo box is as high as its selection field makes it. The field's
  // height is set by what it was set to before (reading it back may
  // answer differently), then corrected by what the box measures.
  if (fieldHeight_ <= 0) {
    // An index of -1 addresses the selection field, not the list items.
    fieldHeight_ = static_cast<int>(SendMessageA(handle_, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0));
  }
  // Example: wanted 24, measured 22, field 16 gives field 18, then a new measurement. The loop
  // makes at most three corrections and stops once the heights agree.
  for (int round = 0; round < 3 && fieldHeight_ > 0; ++round) {
    const int closed = Bounds().height;
    if (closed == height) break;
    fieldHeight_ += height - closed;
    SendMessageA(handle_, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), fieldHeight_);
  }
}

bool Control::Visible(std::optional<bool> value) {
  // SW_SHOWNA shows the control without activating it.
  if (value) ShowWindow(handle_, *value ? SW_SHOWNA : SW_HIDE);
  // Reads the WS_VISIBLE style rather than calling IsWindowVisible, so a hidden parent does not
  // make this false.
  return (GetWindowLongPtrA(handle_, GWL_STYLE) & WS_VISIBLE) != 0;
}

bool Control::Disabled(std::optional<bool> value) {
  if (value) EnableWindow(handle_, *value ? FALSE : TRUE);
  return IsWindowEnabled(handle_) == FALSE;
}

std::string Control::Tag(std::optional<std::string_view> value) {
  if (value) tag_ = std::string(*value);
  return tag_;
}

Control* Control::Parent(std::optional<Control*> value) {
  // A null value makes the form's window the parent.
  if (value) SetParent(handle_, *value != nullptr ? (*value)->Handle() : form_.Handle());
  return form_.ControlOf(GetParent(handle_));
}

HCURSOR Control::Cursor(std::optional<HCURSOR> value) {
  if (value) cursor_ = *value;
  return cursor_;
}

LOGFONTA Control::Font(std::optional<LOGFONTA> value) {
  if (value) {
    // DeleteObject is the deleter. If creation fails, the window and font_ keep the old font.
    SharedFont font(tk::CreateGbkFont(*value), DeleteObject);
    if (font) {
      // The window lets go of the old font before it is deleted.
      SendMessageA(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), TRUE);
      font_ = std::move(font);
    }
  }
  const auto shown = reinterpret_cast<HFONT>(SendMessageA(handle_, WM_GETFONT, 0, 0));
  // A null answer from WM_GETFONT means the window uses the system font.
  return tk::GbkFontOf(shown != nullptr ? shown : GetStockObject(SYSTEM_FONT));
}

COLORREF Control::TextColour(std::optional<COLORREF> value) {
  // Repaints only on a change; FALSE keeps the background from being erased.
  if (value && *value != textColour_) {
    textColour_ = *value;
    InvalidateRect(handle_, nullptr, FALSE);
  }
  return textColour_;
}

int Control::Selection(std::optional<int> value) {
  // Any other kind of control has no selection and always answers -1.
  if (kind_ != ControlKind::DropDownList) return -1;
  if (value) SendMessageA(handle_, CB_SETCURSEL, static_cast<WPARAM>(*value), 0);
  // CB_GETCURSEL answers -1 when no item is chosen, as the header promises.
  return static_cast<int>(SendMessageA(handle_, CB_GETCURSEL, 0, 0));
}

MouseDownRoutine Control::OnLeftButtonDown(std::optional<MouseDownRoutine> value) {
  if (value) onLeftButtonDown_ = *value;
  return onLeftButtonDown_;
}

void Control::Focus() { SetFocus(handle_); }

}  // namespace form
