#pragma once
// The system clipboard as text in GBK, the edit box's own: exchanged as
// Unicode (CF_UNICODETEXT), so other programs get the same characters on any
// language setting.
#include <string>
#include <string_view>

#include "toolkit/core/gdiplus_api.h"

namespace tk {

// The clipboard's text up to its first zero byte; empty when there is none
// or the clipboard is held by another window.
std::string ReadClipboardText(HWND owner);

// Replaces the clipboard's contents by text; false when the clipboard could
// not be opened or the text not stored.
bool WriteClipboardText(HWND owner, std::string_view text);
bool WriteClipboardUnicode(HWND owner, std::wstring_view text);

}  // namespace tk
