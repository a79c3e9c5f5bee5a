#pragma once
// Redirects one imported function of the test executable (its import address
// table entry) for the lifetime of the hook, to observe what the code under
// test passes to the system. The toolkit is linked statically into the test,
// so its calls to system DLLs go through this module's imports.
#include <windows.h>

#include <cctype>
#include <cstring>
#include <functional>
#include <utility>

namespace tvtest {

class ImportHook {
 public:
  // dll: e.g. "user32.dll" (any case); function: the exported name.
  ImportHook(const char* dll, const char* function, void* replacement) {
    slot_ = FindSlot(dll, function);
    if (slot_) {
      original_ = *slot_;
      Write(replacement);
    }
  }
  ~ImportHook() {
    if (slot_) Write(original_);
  }
  ImportHook(const ImportHook&) = delete;
  ImportHook& operator=(const ImportHook&) = delete;

  bool Installed() const { return slot_ != nullptr; }
  template <class F>
  F Original() const {
    return reinterpret_cast<F>(original_);
  }

 private:
  static bool SameName(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b) {
      if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b))) return false;
    }
    return *a == *b;
  }

  static void** FindSlot(const char* dll, const char* function) {
    auto* base = reinterpret_cast<BYTE*>(GetModuleHandleA(nullptr));
    auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(base);
    auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (!dir.VirtualAddress) return nullptr;
    for (auto* imp = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress); imp->Name; ++imp) {
      if (!SameName(reinterpret_cast<const char*>(base + imp->Name), dll)) continue;
      auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + (imp->OriginalFirstThunk ? imp->OriginalFirstThunk
                                                                                         : imp->FirstThunk));
      auto* slots = reinterpret_cast<void**>(base + imp->FirstThunk);
      for (; names->u1.AddressOfData; ++names, ++slots) {
        if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
        auto* byName = reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
        if (std::strcmp(reinterpret_cast<const char*>(byName->Name), function) == 0) return slots;
      }
    }
    return nullptr;
  }

  void Write(void* value) {
    DWORD old = 0;
    VirtualProtect(slot_, sizeof(void*), PAGE_READWRITE, &old);
    *slot_ = value;
    VirtualProtect(slot_, sizeof(void*), old, &old);
  }

  void** slot_ = nullptr;
  void* original_ = nullptr;
};

// While it lives, the test executable's calls of one imported function go
// to a stand-in that the test gives, with the real function as its first
// argument; what it records, the test keeps itself. Named by its result and
// argument types, e.g.
//   std::vector<UINT_PTR> killed;
//   Intercept<BOOL, HWND, UINT_PTR> kill("user32.dll", "KillTimer", [&](auto real, HWND window, UINT_PTR id) {
//     killed.push_back(id);
//     return real(window, id);
//   });
// One intercept of a signature at a time.
template <class R, class... A>
class Intercept {
 public:
  using Real = R(WINAPI*)(A...);
  using StandIn = std::function<R(Real real, A... args)>;

  Intercept(const char* dll, const char* function, StandIn standIn)
      : standIn_(std::move(standIn)), hook_(dll, function, reinterpret_cast<void*>(&Call)) {
    self_ = this;
  }
  ~Intercept() { self_ = nullptr; }
  Intercept(const Intercept&) = delete;
  Intercept& operator=(const Intercept&) = delete;

  bool Installed() const { return hook_.Installed(); }
  Real Original() const { return hook_.Original<Real>(); }

 private:
  static R WINAPI Call(A... args) { return self_->standIn_(self_->Original(), args...); }

  static inline Intercept* self_ = nullptr;
  StandIn standIn_;
  ImportHook hook_;
};

}  // namespace tvtest
