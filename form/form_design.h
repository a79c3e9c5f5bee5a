#pragma once
// How a form is described in code: the window and one row per control, in
// the order they are made. Texts are ANSI (GBK). A row's fields that do not
// apply to its kind are ignored.
#include <windows.h>

#include <span>
#include <string_view>
#include <vector>

#include "form/form_event_routines.h"

namespace form {

enum class ControlKind {
  Label,             // a text on the form's own background
  TransparentLabel,  // a text over what the top-level window composed beneath it
  EditBox,
  PushButton,
  DropDownList,  // a standard combo box that cannot be typed into
  PictureBox,    // shows a bitmap at its top left corner
  DropTarget,    // no window: accepts files dropped through OLE
  FileDialog,    // no window: the common open-file dialog
};

// Pixels; a control's position is relative to its parent's client area.
struct Geometry {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

struct FontDesign {
  std::string_view face = "宋体";
  int height = 12;  // cell height in pixels (宋体's 12 px font; a stand-in face keeps the line height)
  bool underline = false;
};

struct ControlDesign {
  std::string_view name = {};
  ControlKind kind = ControlKind::Label;
  Geometry geometry = {};
  std::string_view text = {};  // the caption; a file dialog's filter "description|pattern|..."
  bool visible = true;
  bool tabStop = false;
  bool disabled = false;
  COLORREF textColour = 0;   // labels
  LPCSTR cursor = nullptr;   // a system cursor (IDC_...); null: the arrow
  FontDesign font = {};
  std::span<const std::string_view> items = {};  // drop-down list
  int selection = -1;                            // drop-down list; -1 none
  std::span<const unsigned char> picture = {};   // picture box: a BMP file
  MouseDownRoutine onLeftButtonDown = nullptr;   // labels
  FileDropRoutine onFileDrop = nullptr;          // drop target
};

struct FormDesign {
  std::string_view title = {};
  Geometry geometry = {};  // the whole window, in screen pixels
  LPCSTR icon = nullptr;   // an icon resource of the program; null: none
  CreatedRoutine onCreated = nullptr;
  std::vector<ControlDesign> controls = {};
};

}  // namespace form
