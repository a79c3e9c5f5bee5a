#include "form/drop_target.h"

#include <shellapi.h>

#include "form/com_object.h"

namespace form {

// The COM object OLE holds while the target is registered. It outlives its
// DropTarget when OLE still has a reference; Detach cuts the way back.
class FileDropSink final : public ComObject<IDropTarget> {
 public:
  explicit FileDropSink(DropTarget* owner) : owner_(owner) {}

  void Detach() { owner_ = nullptr; }

  HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD, POINTL, DWORD* effect) override {
    offersFiles_ = HasFileList(data);
    return Answer(effect);
  }
  // Asked again at every move: a box may have come up since the drag entered.
  HRESULT STDMETHODCALLTYPE DragOver(DWORD, POINTL, DWORD* effect) override { return Answer(effect); }
  HRESULT STDMETHODCALLTYPE DragLeave() override {
    offersFiles_ = false;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD, POINTL, DWORD* effect) override {
    const bool accepted = Accepting();
    offersFiles_ = false;
    if (!accepted) return Answer(effect);
    std::vector<std::wstring> paths = ReadFileList(data);
    if (paths.empty()) {
      if (effect != nullptr) *effect = DROPEFFECT_NONE;
      return S_OK;
    }
    owner_->Queue(DroppedFilesText(paths));
    if (effect != nullptr) *effect &= DROPEFFECT_COPY;
    return S_OK;
  }

 private:
  ~FileDropSink() override = default;

  static FORMATETC FileListFormat() { return {CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL}; }

  static bool HasFileList(IDataObject* data) {
    FORMATETC format = FileListFormat();
    return data != nullptr && data->QueryGetData(&format) == S_OK;
  }

  static std::vector<std::wstring> ReadFileList(IDataObject* data) {
    std::vector<std::wstring> paths;
    FORMATETC format = FileListFormat();
    STGMEDIUM medium{};
    if (data == nullptr || data->GetData(&format, &medium) != S_OK) return paths;
    struct MediumOwner {
      STGMEDIUM* medium;
      ~MediumOwner() { ReleaseStgMedium(medium); }
    } owner{&medium};
    if (medium.tymed != TYMED_HGLOBAL || medium.hGlobal == nullptr) return paths;
    const auto files = static_cast<HDROP>(medium.hGlobal);
    const UINT count = DragQueryFileW(files, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
      std::wstring path(DragQueryFileW(files, i, nullptr, 0) + 1, L'\0');
      path.resize(DragQueryFileW(files, i, path.data(), static_cast<UINT>(path.size())));
      paths.push_back(std::move(path));
    }
    return paths;
  }

  bool Accepting() const { return offersFiles_ && owner_ != nullptr && owner_->TakesInput(); }

  // Copy, never move: the dragging program must not delete what it gave us.
  HRESULT Answer(DWORD* effect) const {
    if (effect == nullptr) return E_INVALIDARG;
    *effect = Accepting() ? (*effect & DROPEFFECT_COPY) : DROPEFFECT_NONE;
    return S_OK;
  }

  DropTarget* owner_;  // not owned; null once the target is gone
  bool offersFiles_ = false;
};

std::wstring DroppedFilesText(const std::vector<std::wstring>& paths) {
  if (paths.size() == 1) return paths.front();
  std::wstring text;
  for (const std::wstring& path : paths) text += path + L"\r\n";
  return text;
}

DropTarget::DropTarget(std::string_view name, FileDropRoutine routine, HWND notify, WPARAM index)
    : name_(name), routine_(routine), notify_(notify), index_(index) {}

DropTarget::~DropTarget() { Revoke(); }

bool DropTarget::Register(HWND window) {
  Revoke();
  // Only the form's own windows: the form revokes before they are destroyed.
  if (window == nullptr || (window != notify_ && !IsChild(notify_, window))) return false;
  tk::ComPtr<FileDropSink> sink;
  *sink.Put() = new FileDropSink(this);
  if (FAILED(RegisterDragDrop(window, sink.get()))) {
    sink->Detach();
    return false;
  }
  window_ = window;
  sink_ = std::move(sink);
  return true;
}

void DropTarget::Revoke() {
  if (sink_) {
    if (IsWindow(window_)) RevokeDragDrop(window_);
    sink_->Detach();
    sink_.Reset();
  }
  window_ = nullptr;
}

FileDropRoutine DropTarget::OnFileDrop(std::optional<FileDropRoutine> value) {
  if (value) routine_ = *value;
  return routine_;
}

void DropTarget::Queue(std::wstring text) {
  pending_.push_back(std::move(text));
  PostMessageA(notify_, DeliveryMessage(), index_, 0);
}

bool DropTarget::TakesInput() const { return IsWindow(window_) && gate_(window_); }

void DropTarget::DeliverOne() {
  if (pending_.empty()) return;
  const std::wstring text = std::move(pending_.front());
  pending_.pop_front();
  // Asked again: something queued before it may have put up a box.
  if (!TakesInput()) return;
  // The routine may open a modal box or close the form: nothing of this
  // object is used afterwards.
  CallRoutine(routine_, text);
}

UINT DropTarget::DeliveryMessage() {
  static const UINT message = RegisterWindowMessageA("TarnwickVelmora.Form.FileDrop");
  return message;
}

}  // namespace form
