#pragma once
// The application's event routines of a skinned window. Each family has its
// own typed signature; null means "no routine" and CallRoutine then returns
// a default value without calling anything.
#include "toolkit/core/call_routine.h"
#include "toolkit/core/gdiplus_api.h"

namespace tk {

class DrawnControl;

// Result of a key or message routine that leaves the message to the window.
inline constexpr int NotHandled = -1;

// (window, control id, control owner, kind code); the result is not used.
using ControlRoutine = int (*)(HWND window, int controlId, DrawnControl* owner, int kind);
// (window, focused control id, key or character, lParam); NotHandled lets the
// window go on with its own processing.
using KeyRoutine = int (*)(HWND window, int controlId, WPARAM key, LPARAM lParam);
// Any result but NotHandled becomes the message result.
using MessageRoutine = LRESULT (*)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// (window, graphics and DC of the background bitmap, width, height).
using PaintRoutine = void (*)(HWND window, GpGraphics* graphics, HDC dc, int width, int height);
using ResizeRoutine = void (*)(HWND window, int width, int height);

// The routines the application installed on one window (SetOn...).
struct WindowRoutines {
  ControlRoutine onMouseEnter = nullptr;
  ControlRoutine onMouseLeave = nullptr;
  ControlRoutine onMouseDown = nullptr;
  ControlRoutine onMouseUp = nullptr;
  ControlRoutine onClick = nullptr;
  ControlRoutine onDoubleClick = nullptr;
  ControlRoutine onRightDown = nullptr;
  ControlRoutine onRightUp = nullptr;
  ControlRoutine onFocus = nullptr;
  ControlRoutine onBlur = nullptr;
  KeyRoutine onKeyDown = nullptr;
  KeyRoutine onKeyUp = nullptr;
  KeyRoutine onChar = nullptr;
  MessageRoutine onMessage = nullptr;
  PaintRoutine onPaintBackground = nullptr;
  PaintRoutine onPaintOverlay = nullptr;
  ResizeRoutine onResize = nullptr;
};

}  // namespace tk
