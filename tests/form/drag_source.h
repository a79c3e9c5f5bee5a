#pragma once
// The dragging side of an OLE drag and drop, for tests and test drivers: a
// data object that offers a file list (CF_HDROP with wide paths, as the file
// manager does) or only text, and a drop source that moves the real pointer
// along a path, one step each time OLE asks whether to go on, then drops.
#include <shlobj.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "form/com_object.h"

namespace tvtest {

using form::ComObject;

// Offers a file list (CF_HDROP, wide paths, as the file manager does) or,
// with no paths, only text.
class DraggedData final : public ComObject<IDataObject> {
 public:
  explicit DraggedData(std::vector<std::wstring> paths) : paths_(std::move(paths)) {}

  HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override {
    if (QueryGetData(format) != S_OK) return DV_E_FORMATETC;
    *medium = {};
    medium->tymed = TYMED_HGLOBAL;
    medium->hGlobal = format->cfFormat == CF_HDROP ? FileList() : Text();
    return medium->hGlobal != nullptr ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override {
    if (format == nullptr || !(format->tymed & TYMED_HGLOBAL)) return DV_E_FORMATETC;
    return format->cfFormat == Offered() ? S_OK : DV_E_FORMATETC;
  }
  HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override {
    if (out != nullptr) out->ptd = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD direction, IEnumFORMATETC** out) override {
    if (direction != DATADIR_GET) return E_NOTIMPL;
    FORMATETC format{Offered(), nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    return SHCreateStdEnumFmtEtc(1, &format, out);
  }
  HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override {
    return OLE_E_ADVISENOTSUPPORTED;
  }
  HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
  HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }

 private:
  CLIPFORMAT Offered() const { return paths_.empty() ? CF_TEXT : CF_HDROP; }

  HGLOBAL FileList() const {
    size_t units = 1;
    for (const std::wstring& path : paths_) units += path.size() + 1;
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + units * sizeof(wchar_t));
    if (memory == nullptr) return nullptr;
    auto* files = static_cast<DROPFILES*>(GlobalLock(memory));
    files->pFiles = sizeof(DROPFILES);
    files->fWide = TRUE;
    auto* out = reinterpret_cast<wchar_t*>(files + 1);
    for (const std::wstring& path : paths_) out = std::copy(path.begin(), path.end(), out) + 1;
    GlobalUnlock(memory);
    return memory;
  }
  static HGLOBAL Text() {
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 16);
    if (memory != nullptr) {
      std::memcpy(GlobalLock(memory), "not a file", 11);
      GlobalUnlock(memory);
    }
    return memory;
  }

  std::vector<std::wstring> paths_;
};

// Moves the pointer along a path, one step each time OLE asks whether to go
// on, rests on its end for a few rounds, then drops. Remembers the effects
// OLE reported on the way. onStep, if any, runs at the start of every round
// with the round's number (the path's steps first) and the effect the
// target answered last.
class ScriptedSource final : public ComObject<IDropSource> {
 public:
  using StepRoutine = std::function<void(size_t step, DWORD lastFeedback)>;
  explicit ScriptedSource(std::vector<POINT> path, StepRoutine onStep = {})
      : path_(std::move(path)), onStep_(std::move(onStep)) {}

  HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL escape, DWORD) override {
    if (escape) return DRAGDROP_S_CANCEL;
    if (onStep_) onStep_(step_, lastFeedback);
    if (step_ < path_.size()) SetCursorPos(path_[step_].x, path_[step_].y);
    ++step_;
    return step_ <= path_.size() + kRestRounds ? S_OK : DRAGDROP_S_DROP;
  }
  HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD effect) override {
    lastFeedback = effect;
    return DRAGDROP_S_USEDEFAULTCURSORS;
  }

  std::atomic<DWORD> lastFeedback{0xFFFF};

 private:
  static constexpr size_t kRestRounds = 3;
  std::vector<POINT> path_;
  StepRoutine onStep_;
  size_t step_ = 0;
};

}  // namespace tvtest
