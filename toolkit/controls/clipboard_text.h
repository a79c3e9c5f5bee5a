#pragma once
// The system clipboard as ANSI text (CF_TEXT); the system converts to and
// from Unicode text for other programs.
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

}  // namespace tk
