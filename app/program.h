#pragma once
// The program's life: start-up in its fixed order, the message loop until
// the main window closes, and the end. The exit clean-up (program_objects.h)
// is registered with the runtime during start-up and runs when the process
// ends.
#include <windows.h>

#include <string_view>

namespace form {
class Control;
class Form;
}

namespace app {

// Makes the program's objects, registers the exit clean-up, starts the
// toolkit, makes the plain GDI font and loads the main form, whose created
// event lays the drawn controls over it; then the form is shown. False when
// the main form could not be loaded.
bool StartProgram(int showCommand);

// Runs the message loop until the main window is closed, then ends the
// program (EndProgram); the loop's exit code.
int RunProgramLoop();

// What has to go before the exit clean-up, while the main form still exists:
// the link strip's worker, then the form itself. Also for a start that failed.
void EndProgram();

// All of it: the process entry's whole work.
int RunProgram(int showCommand);

// The main form from its loading to EndProgram; null otherwise.
form::Form* MainForm();

// A control of the main form whose window is still there; null when the
// form or the window has gone (a box's modal loop may have seen it closed).
form::Control* LiveMainFormControl(std::string_view name);

}  // namespace app
