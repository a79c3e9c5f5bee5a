/*
 * Gives each GDI+, GDI, kernel and COM handle kind an owner that frees it with the matching API
 * call. The unique_ptr aliases cover handles that one call on the pointer alone can free.
 * WindowDc, SelectedObject and ComPtr cover releases that need a saved window, a saved previous
 * object or a COM Release. OutParam lets a flat API function write straight into an owner: the
 * call fills a raw pointer, which the owner adopts once the enclosing full expression ends.
 */
#pragma once
// One small owner type per handle kind: non-copyable, movable, freed on every
// path. GDI+ objects and GDI objects use std::unique_ptr with a deleter;
// Out(p) adapts an owner for the "T** out" parameters of the flat API.
#include <memory>
#include <type_traits>
#include <utility>

#include "toolkit/core/gdiplus_api.h"

namespace tk {

// ---- GDI+ -----------------------------------------------------------------
struct GpGraphicsDeleter { void operator()(GpGraphics* p) const noexcept { GdipDeleteGraphics(p); } };
// Solid and gradient brushes are both freed by GdipDeleteBrush, so SolidBrushPtr and LineBrushPtr
// below share this deleter.
struct GpBrushDeleter { void operator()(GpBrush* p) const noexcept { GdipDeleteBrush(p); } };
struct GpPenDeleter { void operator()(GpPen* p) const noexcept { GdipDeletePen(p); } };
struct GpPathDeleter { void operator()(GpPath* p) const noexcept { GdipDeletePath(p); } };
struct GpImageDeleter { void operator()(GpImage* p) const noexcept { GdipDisposeImage(p); } };
struct GpFontDeleter { void operator()(GpFont* p) const noexcept { GdipDeleteFont(p); } };
struct GpFontFamilyDeleter { void operator()(GpFontFamily* p) const noexcept { GdipDeleteFontFamily(p); } };
struct GpStringFormatDeleter { void operator()(GpStringFormat* p) const noexcept { GdipDeleteStringFormat(p); } };
struct GpImageAttributesDeleter { void operator()(GpImageAttributes* p) const noexcept { GdipDisposeImageAttributes(p); } };
struct GpRegionDeleter { void operator()(GpRegion* p) const noexcept { GdipDeleteRegion(p); } };

using GraphicsPtr = std::unique_ptr<GpGraphics, GpGraphicsDeleter>;
using SolidBrushPtr = std::unique_ptr<GpSolidFill, GpBrushDeleter>;
using LineBrushPtr = std::unique_ptr<GpLineGradient, GpBrushDeleter>;
using PenPtr = std::unique_ptr<GpPen, GpPenDeleter>;
using PathPtr = std::unique_ptr<GpPath, GpPathDeleter>;
using BitmapPtr = std::unique_ptr<GpBitmap, GpImageDeleter>;
using ImagePtr = std::unique_ptr<GpImage, GpImageDeleter>;
using FontPtr = std::unique_ptr<GpFont, GpFontDeleter>;
using FontFamilyPtr = std::unique_ptr<GpFontFamily, GpFontFamilyDeleter>;
using StringFormatPtr = std::unique_ptr<GpStringFormat, GpStringFormatDeleter>;
using ImageAttributesPtr = std::unique_ptr<GpImageAttributes, GpImageAttributesDeleter>;
using RegionPtr = std::unique_ptr<GpRegion, GpRegionDeleter>;

// ---- GDI ------------------------------------------------------------------
struct GdiObjectDeleter { void operator()(void* p) const noexcept { DeleteObject(static_cast<HGDIOBJ>(p)); } };
// DeleteDC is for DCs the program created, such as those from CreateCompatibleDC; a DC from GetDC
// goes through WindowDc instead.
struct MemoryDcDeleter { void operator()(HDC__* p) const noexcept { DeleteDC(p); } };
struct IconDeleter { void operator()(HICON__* p) const noexcept { DestroyIcon(p); } };
struct GlobalDeleter { void operator()(void* p) const noexcept { GlobalFree(p); } };
// unique_ptr calls its deleter only for a non-null pointer, and this check also skips
// INVALID_HANDLE_VALUE, so an owner holding either failure value closes nothing.
struct KernelHandleDeleter {
  void operator()(void* p) const noexcept {
    if (p != INVALID_HANDLE_VALUE) CloseHandle(p);
  }
};

using BitmapHandle = std::unique_ptr<std::remove_pointer_t<HBITMAP>, GdiObjectDeleter>;
using FontHandle = std::unique_ptr<std::remove_pointer_t<HFONT>, GdiObjectDeleter>;
using BrushHandle = std::unique_ptr<std::remove_pointer_t<HBRUSH>, GdiObjectDeleter>;
using PenHandle = std::unique_ptr<std::remove_pointer_t<HPEN>, GdiObjectDeleter>;
using RegionHandle = std::unique_ptr<std::remove_pointer_t<HRGN>, GdiObjectDeleter>;
using MemoryDc = std::unique_ptr<HDC__, MemoryDcDeleter>;  // from CreateCompatibleDC
using IconHandle = std::unique_ptr<HICON__, IconDeleter>;
using GlobalHandle = std::unique_ptr<void, GlobalDeleter>;
using KernelHandle = std::unique_ptr<void, KernelHandleDeleter>;

// A device context from GetDC, released with ReleaseDC on the same window.
class WindowDc {
 public:
  WindowDc() = default;
  // GetDC can return null; operator bool then reports false and Reset skips ReleaseDC.
  explicit WindowDc(HWND window) noexcept : window_(window), dc_(GetDC(window)) {}
  ~WindowDc() { Reset(); }
  WindowDc(WindowDc&& o) noexcept
      : window_(std::exchange(o.window_, nullptr)), dc_(std::exchange(o.dc_, nullptr)) {}
  WindowDc& operator=(WindowDc&& o) noexcept {
    if (this != &o) {
      Reset();
      window_ = std::exchange(o.window_, nullptr);
      dc_ = std::exchange(o.dc_, nullptr);
    }
    return *this;
  }
  WindowDc(const WindowDc&) = delete;
  WindowDc& operator=(const WindowDc&) = delete;

  HDC get() const noexcept { return dc_; }
  explicit operator bool() const noexcept { return dc_ != nullptr; }
  // ReleaseDC must get the window the DC came from, so window_ is kept alongside dc_.
  void Reset() noexcept {
    if (dc_) ReleaseDC(window_, dc_);
    dc_ = nullptr;
    window_ = nullptr;
  }

 private:
  HWND window_ = nullptr;
  HDC dc_ = nullptr;
};

// Selects an object into a DC for one scope and puts the previous one back.
class SelectedObject {
 public:
  // SelectObject returns the object it replaced, or null on failure; the destructor puts that
  // object back only when one was returned.
  SelectedObject(HDC dc, HGDIOBJ object) noexcept : dc_(dc), old_(SelectObject(dc, object)) {}
  ~SelectedObject() {
    if (dc_ && old_) SelectObject(dc_, old_);
  }
  SelectedObject(const SelectedObject&) = delete;
  SelectedObject& operator=(const SelectedObject&) = delete;

 private:
  HDC dc_;
  HGDIOBJ old_;
};

// A COM interface pointer, released once.
template <class T>
class ComPtr {
 public:
  ComPtr() = default;
  ~ComPtr() { Reset(); }
  ComPtr(ComPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  ComPtr& operator=(ComPtr&& o) noexcept {
    if (this != &o) {
      Reset();
      p_ = std::exchange(o.p_, nullptr);
    }
    return *this;
  }
  ComPtr(const ComPtr&) = delete;
  ComPtr& operator=(const ComPtr&) = delete;

  T* get() const noexcept { return p_; }
  T* operator->() const noexcept { return p_; }
  // Releases the current interface first, so a function writing through the returned address
  // cannot leak it; the written pointer is adopted without AddRef.
  T** Put() noexcept {
    Reset();
    return &p_;
  }
  explicit operator bool() const noexcept { return p_ != nullptr; }
  void Reset() noexcept {
    if (p_) p_->Release();
    p_ = nullptr;
  }

 private:
  T* p_ = nullptr;
};

// Out(owner) passes an owner where the flat API wants "T**": the new object
// is adopted by the owner when the full expression ends.
template <class Owner>
class OutParam {
 public:
  using Pointer = typename Owner::pointer;
  explicit OutParam(Owner& owner) noexcept : owner_(owner) {}
  // Runs when the full expression ends and hands raw_ to the owner even if the call left it null,
  // which empties the owner; the owner's previous object is freed only here, after the call.
  ~OutParam() { owner_.reset(raw_); }
  OutParam(const OutParam&) = delete;
  OutParam& operator=(const OutParam&) = delete;
  // Converts to the T** the flat function expects, so the function writes into raw_.
  operator Pointer*() noexcept { return &raw_; }

 private:
  Owner& owner_;
  Pointer raw_ = nullptr;
};

// OutParam can be neither copied nor moved, yet it is returned by value: C++17 guaranteed copy
// elision builds it directly in the caller's expression.
template <class Owner>
OutParam<Owner> Out(Owner& owner) noexcept {
  return OutParam<Owner>(owner);
}

}  // namespace tk
