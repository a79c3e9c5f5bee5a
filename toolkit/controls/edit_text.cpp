/*
 * Handles GBK byte strings by always walking character boundaries forward from byte 0 with
 * CharacterSizeAt. The index conversions and edit helpers build on that walk. TakeTypedByte
 * carries a half-typed character from one call to the next through the caller's pendingLead.
 */
#include "toolkit/controls/edit_text.h"

#include <algorithm>

namespace tk {
namespace {

unsigned char ByteAt(std::string_view text, size_t at) { return static_cast<unsigned char>(text[at]); }

// A second byte must be 0x40 or above and not 0x7F. A lower byte, such as a control byte, digit or
// punctuation mark, means the lead byte before it did not start a character.
bool CanEndCharacter(unsigned char byte) { return byte >= 0x80 || (byte >= 0x40 && byte != 0x7F); }

bool IsDigit(unsigned char byte) { return byte >= '0' && byte <= '9'; }

}  // namespace

// 2 for a lead byte, except one cut off at the very end, which stands alone.
size_t CharacterSizeAt(std::string_view text, size_t at) {
  // Example: in "a\x81" at 1 there is no following byte, so the result is 1.
  return IsLeadByte(ByteAt(text, at)) && at + 1 < text.size() ? 2 : 1;
}

int WideCount(std::string_view text) {
  int wide = 0;
  for (size_t at = 0; at < text.size(); at += CharacterSizeAt(text, at)) {
    if (CharacterSizeAt(text, at) == 2) ++wide;
  }
  return wide;
}

// Each two-byte character counts once: 5 bytes holding 2 two-byte characters give 3 characters.
int CharacterCount(std::string_view text) { return static_cast<int>(text.size()) - WideCount(text); }

size_t ByteOffset(std::string_view text, int index) {
  size_t at = 0;
  // A negative index skips the loop and gives 0. An index past the end stops at text.size().
  for (int i = 0; i < index && at < text.size(); ++i) at += CharacterSizeAt(text, at);
  return std::min(at, text.size());
}

std::string_view CharactersBetween(std::string_view text, int a, int b) {
  const size_t from = ByteOffset(text, std::min(a, b));
  const size_t to = ByteOffset(text, std::max(a, b));
  // a and b may come in either order, and equal indices give an empty view.
  return text.substr(from, to - from);
}

void EraseCharacters(std::string& text, int a, int b) {
  const size_t from = ByteOffset(text, std::min(a, b));
  const size_t to = ByteOffset(text, std::max(a, b));
  text.erase(from, to - from);
}

void InsertBeforeCharacter(std::string& text, int index, std::string_view bytes) {
  text.insert(ByteOffset(text, index), bytes);
}

size_t WholeCharactersWithin(std::string_view text, size_t maxBytes) {
  size_t at = 0;
  while (at < text.size()) {
    const size_t next = at + CharacterSizeAt(text, at);
    // Stops before a character whose end would pass the limit: "ab" followed by a two-byte
    // character, with maxBytes 3, gives 2.
    if (next > maxBytes) break;
    at = next;
  }
  return at;
}

std::optional<std::string> TypedOver(std::string_view text, int a, int b, std::string_view bytes,
                                     size_t maxBytes) {
  // Works on a copy, so the caller's text is left unchanged when the result is refused.
  std::string typed(text);
  EraseCharacters(typed, a, b);
  InsertBeforeCharacter(typed, std::min(a, b), bytes);
  // maxBytes 0 skips the check entirely.
  if (maxBytes > 0 && typed.size() > maxBytes) return std::nullopt;
  return typed;
}

int CaretAfterKey(CaretKey key, int anchor, int caret, int count) {
  switch (key) {
    // With a selection, the caret goes to its left end and moves no further. For example, anchor 5
    // and caret 2 give 2. Without a selection, caret 0 stays at 0.
    case CaretKey::Left: return anchor != caret ? std::min(anchor, caret) : std::max(caret - 1, 0);
    case CaretKey::Right: return anchor != caret ? std::max(anchor, caret) : std::min(caret + 1, count);
    case CaretKey::Home: return 0;
    case CaretKey::End: return count;
  }
  // Reached only for a value outside the four enumerators.
  return caret;
}

TypedByte TakeTypedByte(int mode, unsigned char byte, unsigned char& pendingLead) {
  // Even backspace is ignored here, and pendingLead is left as it was.
  if (mode == EditReadOnly) return {};
  if (mode == EditNormal || mode == EditPassword) {
    // When the byte cannot end a character, the lead is dropped and the byte continues below as a
    // character of its own.
    if (pendingLead != 0) {
      const unsigned char lead = pendingLead;
      pendingLead = 0;
      if (CanEndCharacter(byte)) return {TypedByte::Insert, std::string{static_cast<char>(lead), static_cast<char>(byte)}};
    } else if (IsLeadByte(byte)) {
      pendingLead = byte;
      return {};
    }
    // Inserted before the range check below, which would otherwise reject it for being above 126.
    if (byte == encoding::GbkEuroByte) return {TypedByte::Insert, std::string(1, static_cast<char>(byte))};
  }
  if (byte == '\b') return {TypedByte::DeleteBack, {}};
  // Apart from backspace, only bytes 31 to 126 get past this point.
  if (byte < 31 || byte > 126) return {};
  if (mode == EditDigits && !IsDigit(byte)) return {};
  if (mode == EditNumber && !IsDigit(byte) && byte != '.') return {};
  return {TypedByte::Insert, std::string(1, static_cast<char>(byte))};
}

}  // namespace tk
