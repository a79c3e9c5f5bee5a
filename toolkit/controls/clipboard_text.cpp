#include "toolkit/controls/clipboard_text.h"

#include <cstring>

#include "toolkit/core/handles.h"

namespace tk {
namespace {

// Opened for one scope; closed on every path.
class OpenedClipboard {
 public:
  explicit OpenedClipboard(HWND owner) : open_(OpenClipboard(owner) != FALSE) {}
  ~OpenedClipboard() {
    if (open_) CloseClipboard();
  }
  OpenedClipboard(const OpenedClipboard&) = delete;
  OpenedClipboard& operator=(const OpenedClipboard&) = delete;
  explicit operator bool() const { return open_; }

 private:
  bool open_;
};

}  // namespace

std::string ReadClipboardText(HWND owner) {
  OpenedClipboard clipboard(owner);
  if (!clipboard) return {};
  HANDLE data = GetClipboardData(CF_TEXT);
  if (data == nullptr) return {};
  const auto* bytes = static_cast<const char*>(GlobalLock(data));
  if (bytes == nullptr) return {};
  // The block may be larger than the text; it ends at its first zero byte.
  const std::string text(bytes, strnlen(bytes, GlobalSize(data)));
  GlobalUnlock(data);
  return text;
}

bool WriteClipboardText(HWND owner, std::string_view text) {
  GlobalHandle block(GlobalAlloc(GMEM_MOVEABLE, text.size() + 1));
  if (!block) return false;
  auto* bytes = static_cast<char*>(GlobalLock(block.get()));
  if (bytes == nullptr) return false;
  std::memcpy(bytes, text.data(), text.size());
  bytes[text.size()] = '\0';
  GlobalUnlock(block.get());

  OpenedClipboard clipboard(owner);
  if (!clipboard || !EmptyClipboard()) return false;
  if (SetClipboardData(CF_TEXT, block.get()) == nullptr) return false;
  block.release();  // the system owns it now
  return true;
}

}  // namespace tk
