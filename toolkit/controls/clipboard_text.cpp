#include "toolkit/controls/clipboard_text.h"

#include <cstring>

#include "toolkit/core/handles.h"
#include "toolkit/core/text.h"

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
  // Unicode, turned into GBK here: through the system's code page a text
  // would lose what that code page cannot hold.
  HANDLE data = GetClipboardData(CF_UNICODETEXT);
  if (data == nullptr) return {};
  const auto* units = static_cast<const WCHAR*>(GlobalLock(data));
  if (units == nullptr) return {};
  // The block may be larger than the text; it ends at its first zero unit.
  const std::wstring text(units, wcsnlen(units, GlobalSize(data) / sizeof(WCHAR)));
  GlobalUnlock(data);
  return ToNarrow(text);
}

bool WriteClipboardText(HWND owner, std::string_view text) { return WriteClipboardUnicode(owner, ToWideString(text)); }

bool WriteClipboardUnicode(HWND owner, std::wstring_view wide) {
  GlobalHandle block(GlobalAlloc(GMEM_MOVEABLE, (wide.size() + 1) * sizeof(WCHAR)));
  if (!block) return false;
  auto* units = static_cast<WCHAR*>(GlobalLock(block.get()));
  if (units == nullptr) return false;
  std::memcpy(units, wide.data(), wide.size() * sizeof(WCHAR));
  units[wide.size()] = L'\0';
  GlobalUnlock(block.get());

  OpenedClipboard clipboard(owner);
  if (!clipboard || !EmptyClipboard()) return false;
  if (SetClipboardData(CF_UNICODETEXT, block.get()) == nullptr) return false;
  block.release();  // the system owns it now
  return true;
}

}  // namespace tk
