#pragma once
// Every device context and GDI object that code linked into the test makes
// while a ledger lives, struck off again when it is released, and how often
// each maker and BitBlt ran. (Wine's GetGuiResources is a stub, so counting
// the process's objects proves nothing there.)
#include <map>
#include <string>

#include "tests/support/import_hook.h"

namespace tvtest {

class GdiLedger {
 public:
  GdiLedger()
      : hooks_{{"gdi32.dll", "CreateCompatibleDC", reinterpret_cast<void*>(&CreateCompatibleDc)},
               {"gdi32.dll", "CreateCompatibleBitmap", reinterpret_cast<void*>(&CreateCompatibleBmp)},
               {"gdi32.dll", "CreateFontA", reinterpret_cast<void*>(&CreateFontNarrow)},
               {"gdi32.dll", "CreateSolidBrush", reinterpret_cast<void*>(&CreateBrush)},
               {"gdi32.dll", "CreatePen", reinterpret_cast<void*>(&CreateLinePen)},
               {"gdi32.dll", "DeleteObject", reinterpret_cast<void*>(&DeleteGdiObject)},
               {"gdi32.dll", "DeleteDC", reinterpret_cast<void*>(&DeleteMemoryDc)},
               {"gdi32.dll", "BitBlt", reinterpret_cast<void*>(&CopyBits)},
               {"user32.dll", "GetDC", reinterpret_cast<void*>(&GetClientDc)},
               {"user32.dll", "GetWindowDC", reinterpret_cast<void*>(&GetWholeWindowDc)},
               {"user32.dll", "ReleaseDC", reinterpret_cast<void*>(&ReleaseWindowDc)}} {
    Live().clear();
    Calls().clear();
    self_ = this;
  }
  ~GdiLedger() { self_ = nullptr; }
  GdiLedger(const GdiLedger&) = delete;
  GdiLedger& operator=(const GdiLedger&) = delete;

  bool Installed() const {
    for (const ImportHook& hook : hooks_) {
      if (!hook.Installed()) return false;
    }
    return true;
  }
  // Handle -> the function that made it, for everything not yet released.
  static std::map<void*, std::string>& Live() {
    static std::map<void*, std::string> live;
    return live;
  }
  static std::map<std::string, int>& Calls() {
    static std::map<std::string, int> calls;
    return calls;
  }

 private:
  enum Slot { kDc, kBitmap, kFont, kBrush, kPen, kDelete, kDeleteDc, kBitBlt, kGetDc, kGetWindowDc, kReleaseDc };

  template <class F>
  static F Original(Slot slot) {
    return self_->hooks_[slot].Original<F>();
  }
  template <class Handle>
  static Handle Made(const char* maker, Handle handle) {
    ++Calls()[maker];
    if (handle) Live()[handle] = maker;
    return handle;
  }
  static BOOL Released(const char* releaser, void* handle, BOOL result) {
    ++Calls()[releaser];
    Live().erase(handle);
    return result;
  }

  static HDC WINAPI CreateCompatibleDc(HDC dc) {
    return Made("CreateCompatibleDC", Original<decltype(&CreateCompatibleDc)>(kDc)(dc));
  }
  static HBITMAP WINAPI CreateCompatibleBmp(HDC dc, int width, int height) {
    return Made("CreateCompatibleBitmap", Original<decltype(&CreateCompatibleBmp)>(kBitmap)(dc, width, height));
  }
  static HFONT WINAPI CreateFontNarrow(int height, int width, int escapement, int orientation, int weight,
                                       DWORD italic, DWORD underline, DWORD strikeOut, DWORD charset,
                                       DWORD precision, DWORD clip, DWORD quality, DWORD pitch, LPCSTR face) {
    return Made("CreateFontA", Original<decltype(&CreateFontNarrow)>(kFont)(
                                   height, width, escapement, orientation, weight, italic, underline, strikeOut,
                                   charset, precision, clip, quality, pitch, face));
  }
  static HBRUSH WINAPI CreateBrush(COLORREF colour) {
    return Made("CreateSolidBrush", Original<decltype(&CreateBrush)>(kBrush)(colour));
  }
  static HPEN WINAPI CreateLinePen(int style, int width, COLORREF colour) {
    return Made("CreatePen", Original<decltype(&CreateLinePen)>(kPen)(style, width, colour));
  }
  static BOOL WINAPI DeleteGdiObject(HGDIOBJ object) {
    return Released("DeleteObject", object, Original<decltype(&DeleteGdiObject)>(kDelete)(object));
  }
  static BOOL WINAPI DeleteMemoryDc(HDC dc) {
    return Released("DeleteDC", dc, Original<decltype(&DeleteMemoryDc)>(kDeleteDc)(dc));
  }
  static BOOL WINAPI CopyBits(HDC target, int x, int y, int width, int height, HDC source, int sx, int sy,
                              DWORD rop) {
    ++Calls()["BitBlt"];
    return Original<decltype(&CopyBits)>(kBitBlt)(target, x, y, width, height, source, sx, sy, rop);
  }
  static HDC WINAPI GetClientDc(HWND window) {
    return Made("GetDC", Original<decltype(&GetClientDc)>(kGetDc)(window));
  }
  static HDC WINAPI GetWholeWindowDc(HWND window) {
    return Made("GetWindowDC", Original<decltype(&GetWholeWindowDc)>(kGetWindowDc)(window));
  }
  static int WINAPI ReleaseWindowDc(HWND window, HDC dc) {
    return Released("ReleaseDC", dc, Original<decltype(&ReleaseWindowDc)>(kReleaseDc)(window, dc));
  }

  static inline GdiLedger* self_ = nullptr;
  ImportHook hooks_[11];
};

}  // namespace tvtest
