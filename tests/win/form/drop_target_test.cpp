// The main form's drop target through the real OLE machinery: a driver
// thread runs DoDragDrop with a data object while it moves the pointer over
// the form; the form's thread receives the drop and raises the file-drop
// event with the dropped path, or every path followed by CR LF.
#include <shlobj.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include "form/com_object.h"
#include "main_form_fixture.h"

namespace tvtest {
namespace {

using namespace form::main_form;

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
// on, then drops. Remembers the effects OLE reported on the way.
class ScriptedSource final : public ComObject<IDropSource> {
 public:
  explicit ScriptedSource(std::vector<POINT> path) : path_(std::move(path)) {}

  HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL escape, DWORD) override {
    if (escape) return DRAGDROP_S_CANCEL;
    if (step_ < path_.size()) {
      SetCursorPos(path_[step_].x, path_[step_].y);
      ++step_;
      return S_OK;
    }
    // A few more rounds over the target, then let go.
    return ++rest_ < 4 ? S_OK : DRAGDROP_S_DROP;
  }
  HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD effect) override {
    lastFeedback = effect;
    return DRAGDROP_S_USEDEFAULTCURSORS;
  }

  std::atomic<DWORD> lastFeedback{0xFFFF};

 private:
  std::vector<POINT> path_;
  size_t step_ = 0;
  int rest_ = 0;
};

struct DropRecord {
  std::vector<std::string> texts;
  std::vector<DWORD> threads;
};
DropRecord& Drops() {
  static DropRecord record;
  return record;
}
void RecordDrop(const std::string& text) {
  Drops().texts.push_back(text);
  Drops().threads.push_back(GetCurrentThreadId());
}

struct DragOutcome {
  HRESULT result = E_FAIL;
  DWORD effect = 0xFFFF;
  DWORD lastFeedback = 0xFFFF;
};

class FormDropTarget : public SharedMainForm<nullptr, RecordDrop> {
 protected:
  static void SetUpTestSuite() {
    SharedMainForm::SetUpTestSuite();
    ASSERT_TRUE(form_->FindDropTarget(FileDropTarget)->Register(form_->Handle()));
  }
  void SetUp() override {
    SharedMainForm::SetUp();
    Drops() = {};
  }

  // Drags from far outside to the middle of the form on a second thread
  // (its own OLE apartment), then waits for the form's thread to settle.
  static DragOutcome Drag(std::vector<std::wstring> paths) {
    const POINT target = Centre(form_->Handle());
    std::vector<POINT> path;
    for (int i = 0; i <= 8; ++i) {
      path.push_back({900 + (target.x - 900) * i / 8, 700 + (target.y - 700) * i / 8});
    }
    DragOutcome outcome;
    EXPECT_TRUE(RunOnWorker([&] {
      form::OleSession ole;
      if (!ole.Start()) return;
      tk::ComPtr<DraggedData> data;
      *data.Put() = new DraggedData(std::move(paths));
      tk::ComPtr<ScriptedSource> source;
      *source.Put() = new ScriptedSource(path);
      outcome.result = DoDragDrop(data.get(), source.get(), DROPEFFECT_COPY | DROPEFFECT_MOVE, &outcome.effect);
      outcome.lastFeedback = source->lastFeedback;
    }));
    PumpFor(100);
    ParkPointer();
    return outcome;
  }
};

TEST_F(FormDropTarget, OneFileRaisesOneEventWithItsPath) {
  const DragOutcome outcome = Drag({L"C:\\服装\\甲.img"});
  EXPECT_EQ(outcome.result, DRAGDROP_S_DROP);
  EXPECT_EQ(outcome.effect, static_cast<DWORD>(DROPEFFECT_COPY)) << "copied, never moved";
  EXPECT_EQ(outcome.lastFeedback, static_cast<DWORD>(DROPEFFECT_COPY));
  EXPECT_EQ(Drops().texts, std::vector<std::string>{"C:\\服装\\甲.img"});
  EXPECT_EQ(Drops().threads, std::vector<DWORD>{GetCurrentThreadId()}) << "raised on the form's thread";
}

TEST_F(FormDropTarget, SeveralFilesRaiseOneEventWithEveryPathFollowedByCrLf) {
  const DragOutcome outcome = Drag({L"C:\\a.img", L"D:\\时装\\b.img"});
  EXPECT_EQ(outcome.effect, static_cast<DWORD>(DROPEFFECT_COPY));
  EXPECT_EQ(Drops().texts, std::vector<std::string>{"C:\\a.img\r\nD:\\时装\\b.img\r\n"});
}

TEST_F(FormDropTarget, DataWithoutAFileListIsRefused) {
  const DragOutcome outcome = Drag({});
  EXPECT_EQ(outcome.effect, static_cast<DWORD>(DROPEFFECT_NONE));
  EXPECT_EQ(outcome.lastFeedback, static_cast<DWORD>(DROPEFFECT_NONE));
  EXPECT_TRUE(Drops().texts.empty());
}

TEST_F(FormDropTarget, NothingArrivesAfterRevokeAndOnlyTheFormsWindowsTakeIt) {
  form::DropTarget* target = form_->FindDropTarget(FileDropTarget);
  target->Revoke();
  EXPECT_EQ(target->RegisteredWindow(), nullptr);
  const DragOutcome outcome = Drag({L"C:\\a.img"});
  EXPECT_EQ(outcome.effect, static_cast<DWORD>(DROPEFFECT_NONE));
  EXPECT_TRUE(Drops().texts.empty());

  const HWND foreign = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  EXPECT_FALSE(target->Register(foreign));
  DestroyWindow(foreign);
  ASSERT_TRUE(target->Register(form_->Handle()));
  EXPECT_EQ(target->RegisteredWindow(), form_->Handle());
  Drag({L"C:\\b.img"});
  EXPECT_EQ(Drops().texts, std::vector<std::string>{"C:\\b.img"});
}

}  // namespace
}  // namespace tvtest
