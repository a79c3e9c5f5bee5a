#pragma once
// Shared pieces of the edit-box tests: a skinned window with edit boxes,
// typing, keys with Ctrl and Shift held, mouse presses, the real clipboard
// and what the screen shows.
#include <initializer_list>
#include <string>

#include "control_fixture.h"
#include "tests/support/input.h"
#include "tests/support/screen.h"
#include "toolkit/controls/ex_edit.h"
#include "toolkit/core/globals.h"
#include "toolkit/core/text.h"

namespace tvtest {

// Holds keys down in this thread's keyboard state for a scope: GetKeyState
// then sees them, as the window's key routing and the edit box ask.
class HeldKeys {
 public:
  HeldKeys(std::initializer_list<int> keys) {
    GetKeyboardState(saved_);
    BYTE held[256];
    std::copy(std::begin(saved_), std::end(saved_), std::begin(held));
    for (int key : keys) held[key] |= 0x80;
    SetKeyboardState(held);
  }
  ~HeldKeys() { SetKeyboardState(saved_); }
  HeldKeys(const HeldKeys&) = delete;
  HeldKeys& operator=(const HeldKeys&) = delete;

 private:
  BYTE saved_[256]{};
};

// The clipboard as another program sees it.
inline void PutUnicodeOnClipboard(const std::wstring& text) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  const size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes);
  std::memcpy(GlobalLock(block), text.c_str(), bytes);
  GlobalUnlock(block);
  SetClipboardData(CF_UNICODETEXT, block);
  CloseClipboard();
}

inline std::wstring UnicodeOnClipboard() {
  std::wstring text;
  if (!OpenClipboard(nullptr)) return L"<busy>";
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    text = static_cast<const wchar_t*>(GlobalLock(data));
    GlobalUnlock(data);
  }
  CloseClipboard();
  return text;
}

// The clipboard's Unicode text in GBK, the edit box's own encoding (on any
// language setting: not the system's own conversion to CF_TEXT).
inline std::string AnsiOnClipboard() {
  const std::wstring wide = UnicodeOnClipboard();
  char text[1024] = {};
  WideCharToMultiByte(936, 0, wide.c_str(), -1, text, sizeof(text) - 1, nullptr, nullptr);
  return text;
}

// Width of a text in the toolkit's default font, measured the way a
// typographic layout measures it; the Song face gives Latin half the width
// of a Chinese character.
inline float TextWidth(const char* text) {
  Canvas canvas(1, 1);
  tk::Ex_StringFormat format;
  format.CreateTypographic();
  format.SetFlags(tk::StringFormatFlagsNoWrap | tk::StringFormatFlagsMeasureTrailingSpaces);
  tk::RectF bounds;
  tk::MeasureString(canvas.Graphics(), text, tk::DefaultFont, tk::RectF(0, 0, 0, 0), format.Handle(), &bounds);
  return bounds.Width;
}

// A press and release at window point (x, y).
inline void Click(HWND handle, int x, int y) {
  SendMessageA(handle, WM_LBUTTONDOWN, MK_LBUTTON, Point(x, y));
  SendMessageA(handle, WM_LBUTTONUP, 0, Point(x, y));
}
// A key press with the given keys held.
inline void Key(HWND handle, int key, std::initializer_list<int> held = {}) {
  HeldKeys keys(held);
  SendMessageA(handle, WM_KEYDOWN, static_cast<WPARAM>(key), 1);
  SendMessageA(handle, WM_KEYUP, static_cast<WPARAM>(key), 1);
}
// Bytes as WM_CHAR messages, a two-byte character as two.
inline void Type(HWND handle, std::string_view bytes) {
  for (char byte : bytes) SendMessageA(handle, WM_CHAR, static_cast<unsigned char>(byte), 1);
}
// Types a GBK text as a keyboard does on this system: one WM_CHAR for each
// byte of the text in the system's own code page (on a Chinese Windows the
// GBK bytes themselves). The bytes sent.
inline std::string TypeText(HWND handle, std::string_view gbk) {
  wchar_t wide[64] = {};
  const int units = MultiByteToWideChar(936, 0, gbk.data(), static_cast<int>(gbk.size()), wide, 63);
  char bytes[128] = {};
  const int length = WideCharToMultiByte(GetACP(), 0, wide, units, bytes, sizeof(bytes), nullptr, nullptr);
  const std::string typed(bytes, static_cast<size_t>(length > 0 ? length : 0));
  Type(handle, typed);
  return typed;
}
// Gives the box the focus by a press and release at its left edge, then
// puts the caret at the end.
inline void Focus(HWND handle, const tk::Ex_Edit& edit) {
  const tk::RectF r = edit.GetRect();
  Click(handle, static_cast<int>(r.X) + 3, static_cast<int>(r.Y + r.Height / 2));
  Key(handle, VK_END);
}

// Width of one half-width character.
inline float Cell() {
  static const float cell = TextWidth("0123456789") / 10;
  return cell;
}
// Where a caret stands after that many half-width cells of the box's text.
inline float CellX(const tk::Ex_Edit& edit, float cells) {
  return edit.TextRect().X + edit.ScrollX() + cells * Cell();
}

class EditTest : public SkinnedWindowTest {
 public:
  // What a test asks of a box's paint hook and what it saw.
  struct Script {
    tk::Ex_Edit* painted = nullptr;  // the box whose paints are watched ...
    float paintedScroll = 1;         // ... and the scroll of its last paint
    tk::Ex_Edit* removedByHook = nullptr;  // a box its own paint hook removes ...
    int hookCalls = 0;                     // ... on the hook's second call
  };
  // The running test's script.
  static Script& Scripted() { return *script_; }

 protected:
  void SetUp() override {
    SkinnedWindowTest::SetUp();
    script_ = &script;
    ParkCursor();
  }
  void TearDown() override {
    SkinnedWindowTest::TearDown();
    script_ = nullptr;
  }

  // Lets what the test's last window drew reach the screen (the checks that
  // follow tell when it did not).
  void Settle() { WaitForStillScreen(ScreenRect(handles_.back())); }

  // An opaque window without caption parts (or layered at opacity 255)
  // with its first frame, hidden unless a test reads the screen.
  HWND Open(tk::Ex_Window& window, bool layered = false, bool shown = false, int width = 320, int height = 120) {
    tk::WindowOptions options{.keyColour = 0x336699, .captionButtons = 0, .controlFades = 0, .fixedSize = 1,
                              .noDrag = 1};
    if (layered) options.opacity = 255;
    HWND handle = Skin(window, width, height, options);
    if (shown) {
      ShowWindow(handle, SW_SHOW);
      UpdateWindow(handle);
      FlushMessages();
    }
    Log().Clear();
    return handle;
  }

  Script script;

 private:
  static inline Script* script_ = nullptr;
};

}  // namespace tvtest
