#pragma once
// Counts the DCs and GDI objects the code under test makes and frees, by
// hooking the create and delete calls. Wine's GetGuiResources is a stub
// (always 0), so a process count proves nothing about leaks there.
#include <set>

#include "tests/support/import_hook.h"

namespace tvtest {

// Every DC and GDI object made and not yet freed while the tally lives.
class GdiTally {
 public:
  GdiTally()
      : createDc_("gdi32.dll", "CreateCompatibleDC", reinterpret_cast<void*>(&CreateDc)),
        deleteDc_("gdi32.dll", "DeleteDC", reinterpret_cast<void*>(&DeleteDc)),
        createDib_("gdi32.dll", "CreateDIBSection", reinterpret_cast<void*>(&CreateDib)),
        deleteObject_("gdi32.dll", "DeleteObject", reinterpret_cast<void*>(&Delete)),
        getDc_("user32.dll", "GetDC", reinterpret_cast<void*>(&GetWindowDc)),
        releaseDc_("user32.dll", "ReleaseDC", reinterpret_cast<void*>(&ReleaseWindowDc)) {
    Live().clear();
    self_ = this;
  }
  ~GdiTally() { self_ = nullptr; }
  bool Installed() const {
    return createDc_.Installed() && deleteDc_.Installed() && createDib_.Installed() && deleteObject_.Installed() &&
           getDc_.Installed() && releaseDc_.Installed();
  }
  static std::set<void*>& Live() {
    static std::set<void*> live;
    return live;
  }

 private:
  static HDC WINAPI CreateDc(HDC dc) {
    HDC made = self_->createDc_.Original<decltype(&CreateDc)>()(dc);
    if (made) Live().insert(made);
    return made;
  }
  static BOOL WINAPI DeleteDc(HDC dc) {
    Live().erase(dc);
    return self_->deleteDc_.Original<decltype(&DeleteDc)>()(dc);
  }
  static HBITMAP WINAPI CreateDib(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                                  DWORD offset) {
    HBITMAP made = self_->createDib_.Original<decltype(&CreateDib)>()(dc, info, usage, bits, section, offset);
    if (made) Live().insert(made);
    return made;
  }
  static BOOL WINAPI Delete(HGDIOBJ object) {
    Live().erase(object);
    return self_->deleteObject_.Original<decltype(&Delete)>()(object);
  }
  static HDC WINAPI GetWindowDc(HWND window) {
    HDC dc = self_->getDc_.Original<decltype(&GetWindowDc)>()(window);
    if (dc) Live().insert(dc);
    return dc;
  }
  static int WINAPI ReleaseWindowDc(HWND window, HDC dc) {
    Live().erase(dc);
    return self_->releaseDc_.Original<decltype(&ReleaseWindowDc)>()(window, dc);
  }

  static inline GdiTally* self_ = nullptr;
  ImportHook createDc_, deleteDc_, createDib_, deleteObject_, getDc_, releaseDc_;
};

}  // namespace tvtest
