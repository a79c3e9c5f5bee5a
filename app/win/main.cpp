// Process entry of TarnwickVelmora.exe.
#include <windows.h>

#include "app/win/program.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int showCommand) { return app::RunProgram(showCommand); }
