#pragma once
// Subclassing a standard control with the skin procedure of its class.
#include <windows.h>

namespace skin {

inline constexpr char ComboBoxClass[] = "ComboBox";

// True when the window's class is exactly "ComboBox" (case counts).
bool IsComboBox(HWND window);

// Chooses the skin by the exact window class name ("ComboBox" only) and
// installs it once: a window skinned again keeps its first previous
// procedure, so the skin never chains to itself. colourStyle above 0 also
// sets the colour style. False for a class the skin does not serve.
bool SkinControl(HWND window, int colourStyle = 0);

// The control's own procedure from before the skin, with this message.
LRESULT CallPrevious(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The skin procedure of combo boxes (type 3).
LRESULT CALLBACK ComboSkinProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace skin
