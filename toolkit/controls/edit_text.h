#pragma once
// The text model of an edit box, free of any platform call so that it can
// be tested on its own.
//
// Text is a GBK byte string (encoding/gbk_bytes.h): a byte from 0x81 to
// 0xFE starts a two-byte character, every other byte ("€", 0x80, among
// them) is a character of its own. The second byte of a two-byte character may be any value from 0x40
// up, so it can look like an ASCII character ("丂" is 0x81 0x40): character
// boundaries are therefore always found by scanning from the start of the
// text, never by looking at one byte. Caret and selection positions are
// character indices from 0 (before the first character) to the character
// count (after the last).
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "encoding/gbk_bytes.h"

namespace tk {

// Input modes of an edit box.
enum EditMode : int {
  EditNormal = 0,
  EditReadOnly = 1,
  EditPassword = 2,
  EditDigits = 3,  // "0" to "9"
  EditNumber = 4,  // "0" to "9" and "."
};

inline bool IsLeadByte(unsigned char byte) { return encoding::IsGbkLeadByte(byte); }

// Size of the character that starts at byte position at.
size_t CharacterSizeAt(std::string_view text, size_t at);
// Two-byte characters in text; a lead byte cut off at the very end is a
// one-byte character.
int WideCount(std::string_view text);
// The byte length minus the two-byte characters.
int CharacterCount(std::string_view text);
// Where character index starts: 0 below 0, the text's size at or past the end.
size_t ByteOffset(std::string_view text, int index);
// The characters from the smaller to the larger index.
std::string_view CharactersBetween(std::string_view text, int a, int b);
// Removes the characters from the smaller to the larger index.
void EraseCharacters(std::string& text, int a, int b);
// Inserts bytes before character index (at the end for an index past it).
void InsertBeforeCharacter(std::string& text, int index, std::string_view bytes);
// Length of the longest run of whole characters from the start that fits in
// maxBytes: a limit never cuts a two-byte character in half.
size_t WholeCharactersWithin(std::string_view text, size_t maxBytes);

// The text after bytes are typed over the characters between a and b (none
// when they are equal); nothing when it would be longer than maxBytes (0 =
// no limit): what does not fit is not typed, and the selection stays.
std::optional<std::string> TypedOver(std::string_view text, int a, int b, std::string_view bytes,
                                     size_t maxBytes);

// The keys that move the caret.
enum class CaretKey { Left, Right, Home, End };

// Where one of them, pressed without Shift, leaves the caret in a text of
// count characters; the selection (anchor to caret) ends there, as in every
// Windows edit box. Left and Right go to the selection's left and right end,
// or step one character when nothing is selected, held to the text; Home
// and End go to the text's start and end.
int CaretAfterKey(CaretKey key, int anchor, int caret, int count);

// What one typed byte (a WM_CHAR of an ANSI window) does to the text.
struct TypedByte {
  enum Action { Ignore, DeleteBack, Insert };
  Action action = Ignore;
  std::string bytes;  // the character to insert
};

// A two-byte character arrives as two bytes: the lead byte waits in
// pendingLead (0 = none) until its second byte comes. Modes 0 and 2 accept
// two-byte characters and "€"; read-only takes nothing; digits and number take only
// their characters. A waiting lead byte followed by a byte that cannot end
// a character (below 0x40, or 0x7F) is dropped.
TypedByte TakeTypedByte(int mode, unsigned char byte, unsigned char& pendingLead);

}  // namespace tk
