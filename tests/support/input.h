#pragma once
// Real input through the system's input queue, and where windows are.
#include <windows.h>

#include <string>

namespace tvtest {

inline RECT ScreenRect(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  return r;
}

inline POINT Centre(HWND window) {
  const RECT r = ScreenRect(window);
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

inline std::string ClassOf(HWND window) {
  char name[64] = {};
  GetClassNameA(window, name, sizeof(name));
  return name;
}

// Moves the real pointer there and presses and releases the left button.
inline void ClickAt(POINT at) {
  SetCursorPos(at.x, at.y);
  INPUT input[2]{};
  input[0].type = input[1].type = INPUT_MOUSE;
  input[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  input[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  SendInput(2, input, sizeof(INPUT));
}

// Presses and releases a key through the system's input queue, with Shift
// held around it; shiftUpFirst lets Shift go before the key comes up.
inline void SendKey(WORD key, bool shift = false, bool shiftUpFirst = false) {
  INPUT input[4]{};
  UINT count = 0;
  const auto add = [&](WORD k, DWORD flags) {
    input[count].type = INPUT_KEYBOARD;
    input[count].ki.wVk = k;
    input[count].ki.dwFlags = flags;
    ++count;
  };
  if (shift) add(VK_SHIFT, 0);
  add(key, 0);
  if (shift && shiftUpFirst) add(VK_SHIFT, KEYEVENTF_KEYUP);
  add(key, KEYEVENTF_KEYUP);
  if (shift && !shiftUpFirst) add(VK_SHIFT, KEYEVENTF_KEYUP);
  SendInput(count, input, sizeof(INPUT));
}

}  // namespace tvtest
