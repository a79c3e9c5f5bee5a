#pragma once
// Every GDI+ object that code linked into the test makes while a ledger
// lives, struck off again when it is deleted. Each maker writes its object
// through its last argument; the ledger reads it there after a successful
// call. (Counting the process's objects is not possible under Wine.)
#include <algorithm>
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "toolkit/core/gdiplus_api.h"
#include "tests/support/import_hook.h"

namespace tvtest {

class GdiplusLedger {
 public:
  GdiplusLedger() {
    Live().clear();
    Made().clear();
    Deleted().clear();
    self_ = this;
    hooks_.reserve(32);
    Maker<0>("GdipCreateFont", &tk::GdipCreateFont);
    Maker<1>("GdipCloneFont", &tk::GdipCloneFont);
    Maker<2>("GdipCreateSolidFill", &tk::GdipCreateSolidFill);
    Maker<3>("GdipCreateLineBrushFromRect", &tk::GdipCreateLineBrushFromRect);
    Maker<4>("GdipCreatePen1", &tk::GdipCreatePen1);
    Maker<5>("GdipCreatePath", &tk::GdipCreatePath);
    Maker<6>("GdipCloneStringFormat", &tk::GdipCloneStringFormat);
    Maker<7>("GdipCreateStringFormat", &tk::GdipCreateStringFormat);
    Maker<8>("GdipCreateBitmapFromScan0", &tk::GdipCreateBitmapFromScan0);
    Maker<9>("GdipLoadImageFromStream", &tk::GdipLoadImageFromStream);
    Maker<10>("GdipCreateBitmapFromHICON", &tk::GdipCreateBitmapFromHICON);
    Maker<11>("GdipCreateFromHDC", &tk::GdipCreateFromHDC);
    Maker<12>("GdipGetImageGraphicsContext", &tk::GdipGetImageGraphicsContext);
    Maker<13>("GdipCreateImageAttributes", &tk::GdipCreateImageAttributes);
    Maker<14>("GdipCreateFontFamilyFromName", &tk::GdipCreateFontFamilyFromName);
    Maker<15>("GdipGetFamily", &tk::GdipGetFamily);
    Maker<16>("GdipCreateRegion", &tk::GdipCreateRegion);
    Maker<17>("GdipCloneImage", &tk::GdipCloneImage);
    Maker<18>("GdipCreateBitmapFromHBITMAP", &tk::GdipCreateBitmapFromHBITMAP);
    Maker<29>("GdipCloneBitmapArea", &tk::GdipCloneBitmapArea);
    Releaser<19>("GdipDeleteFont", &tk::GdipDeleteFont);
    Releaser<20>("GdipDeleteBrush", &tk::GdipDeleteBrush);
    Releaser<21>("GdipDeletePen", &tk::GdipDeletePen);
    Releaser<22>("GdipDeletePath", &tk::GdipDeletePath);
    Releaser<23>("GdipDeleteStringFormat", &tk::GdipDeleteStringFormat);
    Releaser<24>("GdipDisposeImage", &tk::GdipDisposeImage);
    Releaser<25>("GdipDeleteGraphics", &tk::GdipDeleteGraphics);
    Releaser<26>("GdipDisposeImageAttributes", &tk::GdipDisposeImageAttributes);
    Releaser<27>("GdipDeleteFontFamily", &tk::GdipDeleteFontFamily);
    Releaser<28>("GdipDeleteRegion", &tk::GdipDeleteRegion);
  }
  ~GdiplusLedger() { self_ = nullptr; }
  GdiplusLedger(const GdiplusLedger&) = delete;
  GdiplusLedger& operator=(const GdiplusLedger&) = delete;

  // Every hook that found its import; a maker the test program never calls
  // is not imported and needs none.
  std::vector<std::string> Missing() const { return missing_; }
  // Object -> the function that made it, for everything not yet deleted.
  static std::map<void*, std::string>& Live() {
    static std::map<void*, std::string> live;
    return live;
  }
  // How many objects each maker made.
  static std::map<std::string, int>& Made() {
    static std::map<std::string, int> made;
    return made;
  }
  // Deleted objects with the function that deleted them, in order.
  static std::vector<std::pair<void*, std::string>>& Deleted() {
    static std::vector<std::pair<void*, std::string>> deleted;
    return deleted;
  }
  // How often object was deleted by that function.
  static int DeletedBy(const char* function, const void* object) {
    return static_cast<int>(std::count(Deleted().begin(), Deleted().end(),
                                       std::pair<void*, std::string>(const_cast<void*>(object), function)));
  }
  // Live objects by maker.
  static std::map<std::string, int> LiveByMaker() {
    std::map<std::string, int> counts;
    for (const auto& [object, maker] : Live()) ++counts[maker];
    return counts;
  }

 private:
  static constexpr size_t kSlots = 30;

  template <size_t Slot, class... A>
  static tk::GpStatus WINGDIPAPI MadeObject(A... args) {
    using F = tk::GpStatus(WINGDIPAPI*)(A...);
    const tk::GpStatus status = reinterpret_cast<F>(Originals()[Slot])(args...);
    auto out = std::get<sizeof...(A) - 1>(std::tie(args...));
    if (status == Gdiplus::Ok && out != nullptr && *out != nullptr) {
      Live()[static_cast<void*>(*out)] = Names()[Slot];
      ++Made()[Names()[Slot]];
    }
    return status;
  }
  template <size_t Slot, class T>
  static tk::GpStatus WINGDIPAPI DeletedObject(T object) {
    using F = tk::GpStatus(WINGDIPAPI*)(T);
    Live().erase(static_cast<void*>(object));
    Deleted().emplace_back(static_cast<void*>(object), Names()[Slot]);
    return reinterpret_cast<F>(Originals()[Slot])(object);
  }

  template <size_t Slot, class... A>
  void Maker(const char* name, tk::GpStatus(WINGDIPAPI*)(A...)) {
    Install(Slot, name, reinterpret_cast<void*>(&MadeObject<Slot, A...>));
  }
  template <size_t Slot, class T>
  void Releaser(const char* name, tk::GpStatus(WINGDIPAPI*)(T)) {
    Install(Slot, name, reinterpret_cast<void*>(&DeletedObject<Slot, T>));
  }
  void Install(size_t slot, const char* name, void* replacement) {
    hooks_.emplace_back(std::make_unique<ImportHook>("gdiplus.dll", name, replacement));
    Names()[slot] = name;
    if (hooks_.back()->Installed()) {
      Originals()[slot] = hooks_.back()->Original<void*>();
    } else {
      missing_.push_back(name);
    }
  }

  static void** Originals() {
    static void* originals[kSlots] = {};
    return originals;
  }
  static std::string* Names() {
    static std::string names[kSlots];
    return names;
  }

  static inline GdiplusLedger* self_ = nullptr;
  std::vector<std::unique_ptr<ImportHook>> hooks_;
  std::vector<std::string> missing_;
};

}  // namespace tvtest
