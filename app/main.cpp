// Process entry of TarnwickVelmora.exe.
#include <windows.h>

#include "app/program.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int showCommand) { return app::RunProgram(showCommand); }
