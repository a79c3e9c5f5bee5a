#pragma once
// The contact link at the bottom right of the main window: a drawn link
// label over the form's hidden transparent label 透明标签2, opening the
// program's microblog page.
#include <windows.h>

#include "toolkit/controls/ex_link_label.h"

namespace form {
class Control;
}

namespace app {

inline constexpr char ContactLinkText[] = "收听[Tarnwick]微博";

// Creates link on the skinned main window with the geometry of the form's
// label; returns the link's id.
int CreateContactLink(tk::Ex_LinkLabel& link, HWND mainWindow, const form::Control& contactLabel);

}  // namespace app
