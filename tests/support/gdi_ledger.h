#pragma once
// Every device context, GDI object and GDI+ object that code linked into the
// test makes while a ledger lives, struck off again when it is released,
// and how often each hooked function ran. The makers and releasers are
// hooked in the test executable's imports (import_hook.h): counting the
// process's objects proves nothing under Wine, whose GetGuiResources is a
// stub. A GDI+ maker writes its object through its last argument; the
// ledger reads it there after a successful call.
#include <algorithm>
#include <array>
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "tests/support/import_hook.h"
#include "toolkit/core/gdiplus_api.h"

namespace tvtest {

class GdiLedger {
 public:
  // The made objects of one family: GDI (DCs and objects) or GDI+.
  enum class Family { Gdi, Gdiplus };

  GdiLedger() {
    self_ = this;
    hooks_.reserve(kSlots);
    GdiMaker<0>("gdi32.dll", "CreateCompatibleDC", &CreateCompatibleDC);
    GdiMaker<1>("gdi32.dll", "CreateCompatibleBitmap", &CreateCompatibleBitmap);
    GdiMaker<2>("gdi32.dll", "CreateDIBSection", &CreateDIBSection);
    GdiMaker<3>("gdi32.dll", "CreateFontA", &CreateFontA);
    GdiMaker<4>("gdi32.dll", "CreateSolidBrush", &CreateSolidBrush);
    GdiMaker<5>("gdi32.dll", "CreatePen", &CreatePen);
    GdiMaker<6>("user32.dll", "GetDC", &GetDC);
    GdiMaker<7>("user32.dll", "GetWindowDC", &GetWindowDC);
    GdiReleaser<8, 0>("gdi32.dll", "DeleteObject", &DeleteObject);
    GdiReleaser<9, 0>("gdi32.dll", "DeleteDC", &DeleteDC);
    GdiReleaser<10, 1>("user32.dll", "ReleaseDC", &ReleaseDC);
    Counted<11>("gdi32.dll", "BitBlt", &BitBlt);
    GdiplusMaker<12>("GdipCreateFont", &tk::GdipCreateFont);
    GdiplusMaker<13>("GdipCloneFont", &tk::GdipCloneFont);
    GdiplusMaker<14>("GdipCreateSolidFill", &tk::GdipCreateSolidFill);
    GdiplusMaker<15>("GdipCreateLineBrushFromRect", &tk::GdipCreateLineBrushFromRect);
    GdiplusMaker<16>("GdipCreatePen1", &tk::GdipCreatePen1);
    GdiplusMaker<17>("GdipCreatePath", &tk::GdipCreatePath);
    GdiplusMaker<18>("GdipCloneStringFormat", &tk::GdipCloneStringFormat);
    GdiplusMaker<19>("GdipCreateStringFormat", &tk::GdipCreateStringFormat);
    GdiplusMaker<20>("GdipCreateBitmapFromScan0", &tk::GdipCreateBitmapFromScan0);
    GdiplusMaker<21>("GdipLoadImageFromStream", &tk::GdipLoadImageFromStream);
    GdiplusMaker<22>("GdipCreateBitmapFromHICON", &tk::GdipCreateBitmapFromHICON);
    GdiplusMaker<23>("GdipCreateFromHDC", &tk::GdipCreateFromHDC);
    GdiplusMaker<24>("GdipGetImageGraphicsContext", &tk::GdipGetImageGraphicsContext);
    GdiplusMaker<25>("GdipCreateImageAttributes", &tk::GdipCreateImageAttributes);
    GdiplusMaker<26>("GdipCreateFontFamilyFromName", &tk::GdipCreateFontFamilyFromName);
    GdiplusMaker<27>("GdipGetFamily", &tk::GdipGetFamily);
    GdiplusMaker<28>("GdipCreateRegion", &tk::GdipCreateRegion);
    GdiplusMaker<29>("GdipCloneImage", &tk::GdipCloneImage);
    GdiplusMaker<30>("GdipCreateBitmapFromHBITMAP", &tk::GdipCreateBitmapFromHBITMAP);
    GdiplusMaker<31>("GdipCloneBitmapArea", &tk::GdipCloneBitmapArea);
    GdiplusReleaser<32>("GdipDeleteFont", &tk::GdipDeleteFont);
    GdiplusReleaser<33>("GdipDeleteBrush", &tk::GdipDeleteBrush);
    GdiplusReleaser<34>("GdipDeletePen", &tk::GdipDeletePen);
    GdiplusReleaser<35>("GdipDeletePath", &tk::GdipDeletePath);
    GdiplusReleaser<36>("GdipDeleteStringFormat", &tk::GdipDeleteStringFormat);
    GdiplusReleaser<37>("GdipDisposeImage", &tk::GdipDisposeImage);
    GdiplusReleaser<38>("GdipDeleteGraphics", &tk::GdipDeleteGraphics);
    GdiplusReleaser<39>("GdipDisposeImageAttributes", &tk::GdipDisposeImageAttributes);
    GdiplusReleaser<40>("GdipDeleteFontFamily", &tk::GdipDeleteFontFamily);
    GdiplusReleaser<41>("GdipDeleteRegion", &tk::GdipDeleteRegion);
  }
  ~GdiLedger() { self_ = nullptr; }
  GdiLedger(const GdiLedger&) = delete;
  GdiLedger& operator=(const GdiLedger&) = delete;

  // The releasers are hooked: the ledger reads the test executable's
  // imports. A maker it does not import needs no hook: nothing in it calls
  // that maker.
  bool Installed() const {
    for (const char* releaser : {"DeleteObject", "DeleteDC", "ReleaseDC"}) {
      if (std::find(missing_.begin(), missing_.end(), releaser) != missing_.end()) return false;
    }
    return true;
  }
  // The functions without a hook, not imported by the test executable.
  const std::vector<std::string>& Missing() const { return missing_; }

  // Object -> the function that made it, for everything not yet released.
  const std::map<void*, std::string>& Live() const { return live_; }
  // The same for one family.
  std::map<void*, std::string> Live(Family family) const {
    std::map<void*, std::string> live;
    for (const auto& [object, maker] : live_) {
      if ((maker.rfind("Gdip", 0) == 0) == (family == Family::Gdiplus)) live.emplace(object, maker);
    }
    return live;
  }
  // How often each hooked function ran.
  std::map<std::string, int>& Calls() { return calls_; }
  // How many objects each maker made.
  std::map<std::string, int>& Made() { return made_; }
  // How often the object was released by that function.
  int ReleasedBy(const char* function, const void* object) const {
    return static_cast<int>(std::count(released_.begin(), released_.end(),
                                       std::pair<void*, std::string>(const_cast<void*>(object), function)));
  }

 private:
  static constexpr std::size_t kSlots = 42;

  template <class Handle>
  void Note(std::size_t slot, Handle handle) {
    if (handle == nullptr) return;
    live_[static_cast<void*>(handle)] = names_[slot];
    ++made_[names_[slot]];
  }
  void Strike(std::size_t slot, void* object) {
    live_.erase(object);
    released_.emplace_back(object, names_[slot]);
  }

  // GDI makers return their object.
  template <std::size_t Slot, class R, class... A>
  static R WINAPI MadeGdi(A... args) {
    ++self_->calls_[self_->names_[Slot]];
    const R made = reinterpret_cast<R(WINAPI*)(A...)>(self_->originals_[Slot])(args...);
    self_->Note(Slot, made);
    return made;
  }
  // GDI releasers take it as the argument at Index.
  template <std::size_t Slot, std::size_t Index, class R, class... A>
  static R WINAPI ReleasedGdi(A... args) {
    ++self_->calls_[self_->names_[Slot]];
    self_->Strike(Slot, static_cast<void*>(std::get<Index>(std::tie(args...))));
    return reinterpret_cast<R(WINAPI*)(A...)>(self_->originals_[Slot])(args...);
  }
  template <std::size_t Slot, class R, class... A>
  static R WINAPI CountedCall(A... args) {
    ++self_->calls_[self_->names_[Slot]];
    return reinterpret_cast<R(WINAPI*)(A...)>(self_->originals_[Slot])(args...);
  }
  // GDI+ makers write their object through their last argument.
  template <std::size_t Slot, class... A>
  static tk::GpStatus WINGDIPAPI MadeGdiplus(A... args) {
    ++self_->calls_[self_->names_[Slot]];
    const tk::GpStatus status = reinterpret_cast<tk::GpStatus(WINGDIPAPI*)(A...)>(self_->originals_[Slot])(args...);
    auto out = std::get<sizeof...(A) - 1>(std::tie(args...));
    if (status == Gdiplus::Ok && out != nullptr) self_->Note(Slot, *out);
    return status;
  }
  template <std::size_t Slot, class T>
  static tk::GpStatus WINGDIPAPI ReleasedGdiplus(T object) {
    ++self_->calls_[self_->names_[Slot]];
    self_->Strike(Slot, static_cast<void*>(object));
    return reinterpret_cast<tk::GpStatus(WINGDIPAPI*)(T)>(self_->originals_[Slot])(object);
  }

  template <std::size_t Slot, class R, class... A>
  void GdiMaker(const char* dll, const char* name, R(WINAPI*)(A...)) {
    Install(Slot, dll, name, reinterpret_cast<void*>(&MadeGdi<Slot, R, A...>));
  }
  template <std::size_t Slot, std::size_t Index, class R, class... A>
  void GdiReleaser(const char* dll, const char* name, R(WINAPI*)(A...)) {
    Install(Slot, dll, name, reinterpret_cast<void*>(&ReleasedGdi<Slot, Index, R, A...>));
  }
  template <std::size_t Slot, class R, class... A>
  void Counted(const char* dll, const char* name, R(WINAPI*)(A...)) {
    Install(Slot, dll, name, reinterpret_cast<void*>(&CountedCall<Slot, R, A...>));
  }
  template <std::size_t Slot, class... A>
  void GdiplusMaker(const char* name, tk::GpStatus(WINGDIPAPI*)(A...)) {
    Install(Slot, "gdiplus.dll", name, reinterpret_cast<void*>(&MadeGdiplus<Slot, A...>));
  }
  template <std::size_t Slot, class T>
  void GdiplusReleaser(const char* name, tk::GpStatus(WINGDIPAPI*)(T)) {
    Install(Slot, "gdiplus.dll", name, reinterpret_cast<void*>(&ReleasedGdiplus<Slot, T>));
  }
  void Install(std::size_t slot, const char* dll, const char* name, void* replacement) {
    names_[slot] = name;
    hooks_.emplace_back(std::make_unique<ImportHook>(dll, name, replacement));
    if (hooks_.back()->Installed()) {
      originals_[slot] = hooks_.back()->Original<void*>();
    } else {
      missing_.push_back(name);
    }
  }

  static inline GdiLedger* self_ = nullptr;
  std::array<std::string, kSlots> names_;
  std::array<void*, kSlots> originals_{};
  std::map<void*, std::string> live_;
  std::map<std::string, int> calls_;
  std::map<std::string, int> made_;
  std::vector<std::pair<void*, std::string>> released_;
  std::vector<std::string> missing_;
  // Last: they go first, before what they write to.
  std::vector<std::unique_ptr<ImportHook>> hooks_;
};

}  // namespace tvtest
