#pragma once
// Shared pieces of the crystal-skin tests: a host window that stands in for
// the main form, real combo boxes filled with class names, the skin's
// palette as the expected values, and a reader of the pixels that a window
// shows.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <optional>
#include <vector>

#include "tests/support/input.h"
#include "tests/support/message_log.h"
#include "tests/support/pixels.h"
#include "tests/support/screen.h"
#include "tests/support/toolkit_env.h"

namespace tvtest {

// Expected colours, written out from the style table (COLORREF, 0x00BBGGRR).
struct ExpectedStyle {
  int style;
  COLORREF back[4];
  COLORREF fill[4];
  COLORREF frame;
  COLORREF text;
};

inline const ExpectedStyle kBlue{1, {0xFFFAFB, 0xFFF8EA, 0xEDE4C9, 0xFFF2E4},
                                 {0xFAF2D4, 0xFCD652, 0xED6D3C, 0xF3BF3D}, 0xD68A1A, 0x660000};
inline const ExpectedStyle kGreen{4, {0xEDF5EC, 0xD8EBD6, 0xBAE2B6, 0xD0EBCD},
                                  {0xD9FAD6, 0x96F08E, 0x46CB39, 0x9BE394}, 0x4ACC3E, 0x006600};

// The colour a parent hands to a combo box that paints its own field; no
// skin colour is near it, so a standard paint shows up in any pixel test.
inline constexpr COLORREF kStandardFieldColour = 0xFF00FF;

inline constexpr const char* kClassNames[] = {"鬼剑士(男)", "鬼剑士(女)", "格斗家(男)", "格斗家(女)",
                                              "神枪手(男)", "神枪手(女)", "魔法师(男)", "魔法师(女)"};

// A window's client area (or the whole window) copied into a top-down
// 32-bit bitmap through the window's own device context, or what the
// display shows where the window is; pixels come back as COLORREF.
class WindowPixels {
 public:
  explicit WindowPixels(HWND window, bool wholeWindow = false) {
    RECT area{};
    if (wholeWindow) {
      GetWindowRect(window, &area);
      OffsetRect(&area, -area.left, -area.top);
    } else {
      GetClientRect(window, &area);
    }
    HDC source = wholeWindow ? GetWindowDC(window) : GetDC(window);
    Capture(source, area);
    ReleaseDC(window, source);
  }
  // Any device context's rectangle.
  WindowPixels(HDC source, const RECT& area) { Capture(source, area); }

  // The screen where the window is, as a screenshot sees it.
  static WindowPixels OnScreen(HWND window) { return WindowPixels(ScreenShot::Of(window)); }
  explicit WindowPixels(const ScreenShot& shot) : width_(shot.Width()), height_(shot.Height()) {
    pixels_.reserve(static_cast<size_t>(width_) * static_cast<size_t>(height_));
    for (int y = 0; y < height_; ++y) {
      for (int x = 0; x < width_; ++x) {
        const std::uint32_t rgb = shot.Pixel(x, y);  // 0x00RRGGBB
        pixels_.push_back(((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16));
      }
    }
  }

  int Width() const { return width_; }
  int Height() const { return height_; }
  COLORREF Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return CLR_INVALID;
    return pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
  }
  // Columns [left, right) of rows [top, bottom) that hold the colour.
  int Count(COLORREF colour, int left, int top, int right, int bottom) const {
    int found = 0;
    for (int y = top; y < bottom; ++y) {
      for (int x = left; x < right; ++x) found += Pixel(x, y) == colour ? 1 : 0;
    }
    return found;
  }
  // Pixels of text drawn in `text` over a field no darker than `back`: at
  // least a quarter of the way from `back` towards `text` in every channel,
  // so smoothed glyph edges count as well as solid strokes (the stand-in
  // for 宋体 is drawn smoothed under Wine, the real face from its bitmaps).
  int InkCount(COLORREF text, COLORREF back, int left, int top, int right, int bottom) const {
    int found = 0;
    for (int y = top; y < bottom; ++y) {
      for (int x = left; x < right; ++x) found += IsInk(Pixel(x, y), text, back) ? 1 : 0;
    }
    return found;
  }
  int FirstInkColumn(COLORREF text, COLORREF back, int left, int top, int right, int bottom) const {
    for (int x = left; x < right; ++x) {
      if (InkCount(text, back, x, top, x + 1, bottom) > 0) return x;
    }
    return -1;
  }
  // The leftmost column in [left, right) with the colour in rows [top, bottom), or -1.
  int FirstColumnWith(COLORREF colour, int left, int top, int right, int bottom) const {
    for (int x = left; x < right; ++x) {
      if (Count(colour, x, top, x + 1, bottom) > 0) return x;
    }
    return -1;
  }
  bool operator==(const WindowPixels& other) const {
    return width_ == other.width_ && height_ == other.height_ && pixels_ == other.pixels_;
  }

 private:
  static bool IsInk(COLORREF pixel, COLORREF text, COLORREF back) {
    if (pixel == CLR_INVALID) return false;
    for (int shift : {0, 8, 16}) {
      const int p = static_cast<int>((pixel >> shift) & 0xFF), t = static_cast<int>((text >> shift) & 0xFF),
                b = static_cast<int>((back >> shift) & 0xFF);
      if (4 * std::abs(p - t) > 3 * std::abs(b - t)) return false;
    }
    return true;
  }

  void Capture(HDC source, const RECT& area) {
    width_ = area.right - area.left;
    height_ = area.bottom - area.top;
    pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), 0);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width_;
    info.bmiHeader.biHeight = -height_;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC memory = CreateCompatibleDC(source);
    HBITMAP bitmap = CreateDIBSection(source, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!memory || !bitmap || !bits) {
      if (bitmap) DeleteObject(bitmap);
      if (memory) DeleteDC(memory);
      return;
    }
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width_, height_, source, area.left, area.top, SRCCOPY);
    GdiFlush();
    const auto* read = static_cast<const std::uint32_t*>(bits);
    for (size_t i = 0; i < pixels_.size(); ++i) {
      const std::uint32_t rgb = read[i];  // 0x00RRGGBB
      pixels_[i] = ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
    }
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
  }

  int width_ = 0;
  int height_ = 0;
  std::vector<COLORREF> pixels_;
};

// A straight line between two colours, channel by channel: the colour a
// linear gradient of `length` rows gives at row `position` (0 = start).
inline COLORREF Blend(COLORREF from, COLORREF to, int position, int length) {
  auto channel = [&](int shift) {
    const int a = static_cast<int>((from >> shift) & 0xFF);
    const int b = static_cast<int>((to >> shift) & 0xFF);
    return static_cast<COLORREF>(a + (b - a) * position / length) << shift;
  };
  return channel(0) | channel(8) | channel(16);
}

// A GBK text of the program in UTF-16.
inline std::wstring GbkToWide(const std::string& gbk) {
  wchar_t wide[256] = {};
  MultiByteToWideChar(936, 0, gbk.c_str(), -1, wide, 255);
  return wide;
}

// The host: a plain top-level window like the main form. It records what
// its combo boxes tell it and gives them kStandardFieldColour for a field
// they paint themselves.
class ComboTest : public ::testing::Test {
 protected:
  static LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
      case WM_CTLCOLOREDIT:
      case WM_CTLCOLORSTATIC:
        Log().Add("host", message == WM_CTLCOLOREDIT ? "WM_CTLCOLOREDIT" : "WM_CTLCOLORSTATIC", 0);
        SetBkColor(reinterpret_cast<HDC>(wParam), kStandardFieldColour);
        return reinterpret_cast<LRESULT>(StandardFieldBrush());
      case WM_COMMAND:
        Log().Add("host", NotificationName(HIWORD(wParam)), 0);
        if (HIWORD(wParam) == CBN_SELCHANGE && onSelChange_) onSelChange_(reinterpret_cast<HWND>(lParam));
        return 0;
      default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
  }
  static HBRUSH StandardFieldBrush() {
    static HBRUSH brush = CreateSolidBrush(kStandardFieldColour);
    return brush;
  }
  static std::string NotificationName(WORD code) {
    switch (code) {
      case CBN_SELCHANGE: return "CBN_SELCHANGE";
      case CBN_SETFOCUS: return "CBN_SETFOCUS";
      case CBN_KILLFOCUS: return "CBN_KILLFOCUS";
      case CBN_DROPDOWN: return "CBN_DROPDOWN";
      case CBN_CLOSEUP: return "CBN_CLOSEUP";
      case CBN_SELENDOK: return "CBN_SELENDOK";
      case CBN_SELENDCANCEL: return "CBN_SELENDCANCEL";
      default: return "CBN " + std::to_string(code);
    }
  }
  // The running test's own record (the fixture makes its log current).
  static MessageLog& Log() { return CurrentLog::Get(); }

  // One host per suite: under Xvfb without a window manager, destroying a
  // top-level window waits two seconds for the X server.
  static void SetUpTestSuite() {
    static const bool registered = [] {
      WNDCLASSA windowClass{};
      windowClass.lpfnWndProc = HostProc;
      windowClass.hInstance = GetModuleHandleA(nullptr);
      windowClass.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));
      windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
      windowClass.lpszClassName = "TvComboHost";
      return RegisterClassA(&windowClass) != 0;
    }();
    (void)registered;
    host_ = CreateWindowExA(0, "TvComboHost", "Combo host", WS_POPUP | WS_VISIBLE, 100, 100, 420, 110, nullptr,
                            nullptr, GetModuleHandleA(nullptr), nullptr);
  }
  static void TearDownTestSuite() {
    DestroyWindow(host_);
    FlushMessages();
  }

  void SetUp() override {
    current_.emplace(log_);
    ASSERT_TRUE(IsWindow(host_));
    // Away from every window: an opening list follows the pointer.
    SetCursorPos(5, 1000);
    SetForegroundWindow(host_);
    SetFocus(host_);
    Settle();
    Log().Clear();
  }
  void TearDown() override {
    onSelChange_ = nullptr;
    for (HWND combo : combos_) DestroyWindow(combo);
    SetFocus(host_);
    Settle();
    current_.reset();
  }

  // A combo box of the host filled with class names, none selected.
  HWND MakeCombo(DWORD type = CBS_DROPDOWNLIST, int width = 160, int x = 90, int y = 40,
                 int height = 200) {
    HWND combo = CreateWindowExA(0, "COMBOBOX", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | type, x, y, width, height,
                                 host_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(7)), GetModuleHandleA(nullptr),
                                 nullptr);
    combos_.push_back(combo);
    for (const char* name : kClassNames) AddItem(combo, name);
    return combo;
  }

  // Items as the program adds them: Unicode, made from its GBK texts.
  static void AddItem(HWND combo, const std::string& gbk) {
    SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(gbk).c_str()));
  }
  static std::wstring Wide(const std::string& gbk) { return GbkToWide(gbk); }

  // Lets what the host and its lists show settle: the queue dispatched
  // until nothing waits, and the screen there the same in two reads.
  static void Settle() {
    RECT area = ScreenRect(host_);
    area.bottom += 250;  // the lists drop below it
    WaitForStillScreen(area);
  }

  // Paints the whole control again the ordinary way and lets it settle.
  static void Repaint(HWND combo) {
    RedrawWindow(combo, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW);
    Settle();
  }

  // Real input, through the system's queue.
  static void Click(HWND window, POINT at) {
    ClientToScreen(window, &at);
    SetCursorPos(at.x, at.y);
    Settle();
    INPUT press[2] = {};
    press[0].type = press[1].type = INPUT_MOUSE;
    press[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    press[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(2, press, sizeof(INPUT));
    Settle();
  }
  static void Key(WORD key) {
    INPUT stroke[2] = {};
    stroke[0].type = stroke[1].type = INPUT_KEYBOARD;
    stroke[0].ki.wVk = stroke[1].ki.wVk = key;
    stroke[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, stroke, sizeof(INPUT));
    Settle();
  }
  static HWND ListOf(HWND combo) {
    COMBOBOXINFO info{};
    info.cbSize = sizeof(info);
    GetComboBoxInfo(combo, &info);
    return info.hwndList;
  }
  static bool IsOpen(HWND combo) { return SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0) != 0; }

  static inline HWND host_ = nullptr;
  // What the host does when a combo box tells it the selection changed.
  static inline std::function<void(HWND combo)> onSelChange_;
  std::vector<HWND> combos_;  // destroyed after each test

 private:
  MessageLog log_;
  std::optional<CurrentLog> current_;
};

}  // namespace tvtest
