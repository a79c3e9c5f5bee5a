#pragma once
// A control of a form that has a window of its own: a design control or a
// clone of one. Every property follows one pattern: a value given is stored,
// the current value is always returned.
//
// Threads: geometry, visibility and text may be read and written from any
// thread; a write from another thread is a synchronous call into the form's
// thread, which must be running its message loop. Everything else belongs to
// the form's thread.
#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "form/form_design.h"

namespace form {

class Form;

// A font shared by the controls that show it; deleted after the last one.
using SharedFont = std::shared_ptr<std::remove_pointer_t<HFONT>>;

class Control {
 public:
  // Takes over a window the form made for this control.
  Control(Form& form, HWND handle, const ControlDesign& design, SharedFont font, HCURSOR cursor);
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  HWND Handle() const { return handle_; }
  std::string_view Name() const { return name_; }
  ControlKind Kind() const { return kind_; }
  bool IsLabel() const { return kind_ == ControlKind::Label || kind_ == ControlKind::TransparentLabel; }
  Form& Owner() const { return form_; }

  std::string Text(std::optional<std::string_view> value = std::nullopt);
  int Left(std::optional<int> value = std::nullopt);
  int Top(std::optional<int> value = std::nullopt);
  int Width(std::optional<int> value = std::nullopt);
  int Height(std::optional<int> value = std::nullopt);
  // Position relative to the parent's client area; what is not given stays.
  void Move(std::optional<int> left, std::optional<int> top, std::optional<int> width = std::nullopt,
            std::optional<int> height = std::nullopt);
  Geometry Bounds() const;
  bool Visible(std::optional<bool> value = std::nullopt);  // the control's own visible state
  bool Disabled(std::optional<bool> value = std::nullopt);
  std::string Tag(std::optional<std::string_view> value = std::nullopt);
  // The parent control; null means the form itself. Setting null puts the
  // control back on the form. The position numbers are kept.
  Control* Parent(std::optional<Control*> value = std::nullopt);
  HCURSOR Cursor(std::optional<HCURSOR> value = std::nullopt);  // null: the class's own
  LOGFONTA Font(std::optional<LOGFONTA> value = std::nullopt);
  COLORREF TextColour(std::optional<COLORREF> value = std::nullopt);
  // Drop-down list: the chosen item, -1 for none.
  int Selection(std::optional<int> value = std::nullopt);
  MouseDownRoutine OnLeftButtonDown(std::optional<MouseDownRoutine> value = std::nullopt);
  void Focus();

  SharedFont SharedFontHandle() const { return font_; }

 private:
  friend class Form;  // sets the drop-down list's opened height

  Form& form_;
  HWND handle_;  // destroyed with the form's window
  std::string name_;
  ControlKind kind_;
  std::string tag_;
  COLORREF textColour_;
  HCURSOR cursor_;  // shared system cursor, not owned
  SharedFont font_;
  MouseDownRoutine onLeftButtonDown_;
  void SetClosedHeight(int height);  // drop-down list

  int listExtra_ = 0;    // drop-down list: height of the opened list below the closed box
  int fieldHeight_ = 0;  // drop-down list: selection field height last set
};

}  // namespace form
