#pragma once
// Ex_MsgBox: the toolkit's own modal message box. A layered, skinned window
// of class "Ex_DirectUI" with three translucent bands, an optional 40 x 40
// icon, the wrapped text and up to three glass push buttons; it takes over
// its owner's icon and skin, disables the owner's top-level window while it
// runs its own message loop (an owner disabled already stays disabled) and
// returns the result code of the push button that closed it, its own or one
// a layout hook added (MsgBoxResultClosed when it was closed any other way).
// However long the text, the box stays within the work area.
//
// The box makes no objects per call: one window object, one label and three
// buttons live for the whole program and are bound to a fresh window handle
// each time. Only one box is open at a time; a call made while one is open
// (from a timer or another window's routine) shows nothing and returns
// MsgBoxResultClosed at once.
#include <optional>
#include <span>
#include <string_view>

#include "toolkit/controls/ex_button.h"
#include "toolkit/controls/ex_label.h"
#include "toolkit/msgbox/msgbox_tables.h"
#include "toolkit/window/ex_window.h"

namespace tk {

// Called once the box is built and before it is shown: (box window, width,
// height).
using MsgBoxLayoutHook = void (*)(HWND box, int width, int height);

// Optional arguments of Ex_MsgBox; members left alone are "not given".
struct MsgBoxOptions {
  std::optional<int> buttonSet = {};             // 0: the single "确认"
  std::optional<std::string_view> caption = {};  // "提示："
  std::optional<int> iconCode = {};              // 0: no icon, no sound
  MsgBoxLayoutHook layoutHook = nullptr;
  std::optional<bool> beep = {};  // true: MessageBeep(iconCode) when there is an icon
};

// text may hold CR LF line breaks; owner may be null.
int Ex_MsgBox(HWND owner, std::string_view text, const MsgBoxOptions& options = {});

// The encoded icon strip (a 200 x 40 PNG, cells as IconCellX gives them),
// which the program carries with its other built-in pictures. The bytes
// must stay valid for the rest of the run; the box decodes them whenever it
// paints its icon.
void SetMsgBoxIconStrip(std::span<const unsigned char> png);
std::span<const unsigned char> MsgBoxIconStrip();

// The shared objects, bound to the open box's window (unbound between boxes).
Ex_Window& MsgBoxWindow();
Ex_Label& MsgBoxLabel();
// index 0 is the first (rightmost) button.
Ex_Button& MsgBoxButton(int index);

// The window property that holds the box's icon code (0 = none).
inline constexpr char MsgBoxIconProperty[] = "msg_wnd";

}  // namespace tk
