#pragma once
// The main window: the drawn controls laid over the main form's design
// controls when the form is created (Program::OnMainFormCreated, walking one
// table of pairs), and the routine that takes their clicks.
#include <windows.h>

namespace form {
class Control;
}
namespace tk {
class DrawnControl;
}

namespace app {

// The form's created event: runs once, before the form is first shown.
void OnMainWindowCreated();

// The main window's click routine: only push buttons act; the browse button
// runs the browse path, the generate button the patch generation.
int OnControlClick(HWND window, int controlId, tk::DrawnControl* owner, int kind);

// The link strip's press routine: a caption pressed with the mouse opens its
// link; the strip itself, pressed by Enter or Space while it has the
// keyboard focus, opens the caption in view.
void OnLinkStripPressed(form::Control& source);

}  // namespace app
