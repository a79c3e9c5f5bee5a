// Ex_Edit: typing, the keys the window forwards, deleting, inserting and
// moving the caret, and the clipboard.
#include <algorithm>
#include <optional>
#include <string>

#include "toolkit/controls/clipboard_text.h"
#include "toolkit/controls/ex_edit.h"
#include "toolkit/core/text.h"
#include "toolkit/window/ex_window.h"

namespace tk {
namespace {

// The lead byte of a two-byte character still waiting for its second byte.
// One for all edit boxes together: the two bytes arrive as two WM_CHAR
// messages, to whichever box has the focus.
unsigned char& PendingLeadByte() {
  static unsigned char pending = 0;
  return pending;
}

// The bytes of a character typed in the system's own code page, waiting for
// the rest of it (see TypedBytesToGbk); shared the same way.
std::string& PendingSystemBytes() {
  static std::string pending;
  return pending;
}

}  // namespace

void Ex_Edit::OnChar(PaintContext& at, WPARAM character, LPARAM keyFlag) {
  if (keyFlag == ForwardedKeyMarker) {
    OnKey(at, character);
    return;
  }
  if (character > 0xFF) return;
  // Typed in the system's code page: taken as GBK, whatever the system.
  const std::optional<std::string> gbk = TypedBytesToGbk(static_cast<unsigned char>(character), PendingSystemBytes());
  if (!gbk) return;
  for (const char byte : *gbk) {
    if (!at.Refresh()) return;
    TypeGbkByte(at, static_cast<unsigned char>(byte));
  }
}

void Ex_Edit::TypeGbkByte(PaintContext& at, unsigned char byte) {
  const TypedByte typed = TakeTypedByte(mode_, byte, PendingLeadByte());
  if (typed.action == TypedByte::DeleteBack) {
    DeleteBack(at);
  } else if (typed.action == TypedByte::Insert) {
    InsertText(at, typed.bytes);
  }
}

void Ex_Edit::OnKey(PaintContext& at, WPARAM key) {
  const bool shift = GetKeyState(VK_SHIFT) < 0;
  const int n = CharacterCount(text_);
  auto selectTo = [&](int a, int b) { selText_ = std::string(CharactersBetween(text_, a, b)); };
  // Without Shift a caret key ends the selection. MoveCaret moves both ends
  // one step, so they are set one step short of where the caret goes.
  auto endSelection = [&](CaretKey caretKey, int shortBy) {
    const int anchor = selText_.empty() ? caretIndex_ : selAnchor_;
    selAnchor_ = caretIndex_ = CaretAfterKey(caretKey, anchor, caretIndex_, n) + shortBy;
    selText_.clear();
  };
  switch (key) {
    case VK_END:
      if (!shift) {
        endSelection(CaretKey::End, 1);
        PlaceCaretBefore(at, n + 1);
        MoveCaret(at, false);
      } else {
        caretIndex_ = n;
        selectTo(selAnchor_, n);
        scrollX_ = ScrollLimit();
        PlaceCaretAfter(at, n);
        Paint(at);
      }
      break;
    case VK_HOME:
      if (!shift) {
        endSelection(CaretKey::Home, 0);
        scrollX_ = 0;
        PlaceCaretBefore(at, 0);
        MoveCaret(at, false);
      } else {
        caretIndex_ = 0;
        selectTo(selAnchor_, 0);
        scrollX_ = 0;
        PlaceCaretBefore(at, 0);
        Paint(at);
      }
      break;
    // MoveCaret moves both ends of the selection: with Shift the anchor first
    // steps the other way, so that only the caret moves.
    case VK_LEFT:
      if (!shift) {
        endSelection(CaretKey::Left, 1);
      } else {
        ++selAnchor_;
        caretIndex_ = std::max(caretIndex_, 1);
        selectTo(selAnchor_ - 1, caretIndex_ - 1);
      }
      MoveCaret(at, false);
      PlaceCaretBefore(at, caretIndex_);
      break;
    case VK_RIGHT:
      if (!shift) {
        endSelection(CaretKey::Right, -1);
      } else {
        --selAnchor_;
        caretIndex_ = std::min(caretIndex_, n - 1);
        selectTo(selAnchor_ + 1, caretIndex_ + 1);
      }
      MoveCaret(at, true);
      PlaceCaretBefore(at, caretIndex_);
      break;
    case VK_DELETE:
      DeleteBack(at);
      break;
    case 'A':
      selAnchor_ = 0;
      caretIndex_ = n;
      selText_ = text_;
      Paint(at);
      break;
    case 'C':
      // An empty selection leaves the clipboard alone.
      if (mode_ == EditPassword || selText_.empty()) break;
      // All of it: the text it stands for, whole.
      if (!standsFor_.empty() && selText_ == text_) {
        WriteClipboardUnicode(at.window, standsFor_);
      } else {
        WriteClipboardText(at.window, selText_);
      }
      break;
    case 'V':
      if (mode_ != EditReadOnly) Paste(at);
      break;
    case 'X':
      if (mode_ != EditReadOnly && mode_ != EditPassword && !selText_.empty()) {
        WriteClipboardText(at.window, selText_);
        if (at.Refresh()) DeleteBack(at);
      }
      break;
    default:
      break;
  }
}

void Ex_Edit::Paste(PaintContext& at) {
  const std::string pasted = ReadClipboardText(at.window);
  // The clipboard's text is whole in itself: no byte typed before pairs
  // with its first byte, and a lead byte it ends with waits for nothing.
  PendingLeadByte() = 0;
  for (const char byte : pasted) {
    if (!at.Refresh()) break;
    TypeGbkByte(at, static_cast<unsigned char>(byte));
  }
  PendingLeadByte() = 0;
}

void Ex_Edit::DeleteBack(PaintContext& at) {
  if (text_.empty() || mode_ == EditReadOnly) {
    PlaceCaretBefore(at, caretIndex_);
    return;
  }
  if (!selText_.empty()) {
    const int from = std::min(selAnchor_, caretIndex_);
    EraseCharacters(text_, selAnchor_, caretIndex_);
    selText_.clear();
    selAnchor_ = caretIndex_ = from + 1;
  } else if (caretIndex_ > 0) {
    // The whole character before the caret, whatever its second byte.
    EraseCharacters(text_, caretIndex_ - 1, caretIndex_);
  }
  MoveCaret(at, false);
}

void Ex_Edit::InsertText(PaintContext& at, std::string_view text) {
  // What does not fit is not typed: text, selection, caret and screen stay
  // as they were, a selection typed over included.
  const int anchor = selText_.empty() ? caretIndex_ : selAnchor_;
  const size_t limit = maxLength_ > 0 ? static_cast<size_t>(maxLength_) : 0;
  if (!TypedOver(text_, anchor, caretIndex_, text, limit)) return;
  if (!selText_.empty()) {
    DeleteBack(at);
    if (!at.Refresh()) return;
  }
  InsertBeforeCharacter(text_, caretIndex_, text);
  MoveCaret(at, true);
}

void Ex_Edit::MoveCaret(PaintContext& at, bool forward) {
  const float before = textBounds_.Width;
  MeasureText(at);
  const int step = forward ? 1 : -1;
  caretIndex_ += step;
  selAnchor_ += step;
  const float after = textBounds_.Width;
  if (textRect_.Width > after) {
    scrollX_ = 0;
  } else if (!forward && scrollX_ <= 0) {
    // The text's right end stays in place while the text shrinks.
    scrollX_ = static_cast<float>(static_cast<int>(before)) + scrollX_ - after;
  }
  scrollX_ = std::clamp(scrollX_, ScrollLimit(), 0.0f);
  const int n = CharacterCount(text_);
  if (selAnchor_ < 0) {
    selAnchor_ = caretIndex_ = 0;
  } else {
    caretIndex_ = std::clamp(caretIndex_, 0, n);
    selAnchor_ = std::min(selAnchor_, n);
    PlaceCaretAt(at, caretIndex_);
    // Placed again when it came to stand outside: the scroll catches up.
    if (caretX_ > textRect_.X + textRect_.Width || caretX_ < textRect_.X) PlaceCaretAt(at, caretIndex_);
  }
  Paint(at);
}

}  // namespace tk
