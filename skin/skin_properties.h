#pragma once
// The window properties that carry all of a skinned control's state, so one
// skin procedure serves every skinned window of its class.
#include <windows.h>

namespace skin {

inline constexpr char PreviousProcProperty[] = "Lumen_ShuiJingProc";
inline constexpr char SkinTypeProperty[] = "Lumen_ShuiJing_Type";
inline constexpr char ColourStyleProperty[] = "Lumen_PBM_ColorStyle";

// The skin's record of a combo box's redraw switch: 1 while the
// application has redraw off; how many calls of the control's procedure
// run with its painting held back; 1 while a paint of the field is owed.
inline constexpr char RedrawOffProperty[] = "Lumen_ShuiJing_RedrawOff";
inline constexpr char HeldCallsProperty[] = "Lumen_ShuiJing_HeldCalls";
inline constexpr char PaintOwedProperty[] = "Lumen_ShuiJing_PaintOwed";

inline constexpr int ComboSkinType = 3;

// Integers ride in the property's HANDLE; an unset property reads as 0.
inline int IntProperty(HWND window, const char* name) {
  return static_cast<int>(reinterpret_cast<INT_PTR>(GetPropA(window, name)));
}
inline void SetIntProperty(HWND window, const char* name, int value) {
  SetPropA(window, name, reinterpret_cast<HANDLE>(static_cast<INT_PTR>(value)));
}

}  // namespace skin
