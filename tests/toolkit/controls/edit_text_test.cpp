// The edit box's text model: character boundaries in double-byte text, the
// length limit, deleting and inserting by character, and what typed bytes
// do in each mode. Literals are GBK: "中" is D6 D0, "丂" is 81 40 and "琍"
// is AC 50, whose second bytes look like "@" and "P"; "€" is 80, a byte of
// its own.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "toolkit/controls/edit_text.h"

namespace {

// Renders each byte as two upper-case hex digits followed by a space, so comparisons and failure
// messages show raw GBK bytes rather than a terminal's reading of them. For example, "中" gives "D6
// D0 " and an empty string gives an empty string.
std::string Hex(const std::string& bytes) {
  std::string out;
  // Four bytes hold the two digits, the space and the terminating null that snprintf writes.
  char cell[4];
  for (const char byte : bytes) {
    // The cast to unsigned char keeps bytes of 128 and above printing as 80..FF instead of being
    // sign-extended from a negative char.
    const auto b = static_cast<unsigned char>(byte);
    std::snprintf(cell, sizeof(cell), "%02X ", b);
    out += cell;
  }
  return out;
}

// Each case lists the byte offset where every character index starts, followed by the end offset,
// so the character count is one less than the list's size. The field wide is how many of those
// characters are two-byte.
TEST(EditText, CharacterBoundariesAreFoundFromTheStart) {
  struct Case {
    const char* text;
    int wide;
    std::vector<size_t> starts;  // ByteOffset of every index 0..count
  };
  const Case cases[] = {
      {"", 0, {0}},
      {"ab", 0, {0, 1, 2}},
      {"a中b", 1, {0, 1, 3, 4}},
      {"丂@", 1, {0, 2, 3}},       // the second byte of 丂 is no character of its own
      {"中丂琍", 3, {0, 2, 4, 6}},
      {"\x81\x81@", 1, {0, 2, 3}},  // a second byte of 128 or more
      {"a\x81", 0, {0, 1, 2}},      // a lead byte cut off at the end stands alone
      // "€" (80) and FF are characters of their own in code page 936, wherever they stand.
      {"\x80" "5", 0, {0, 1, 2}},
      {"5\x80", 0, {0, 1, 2}},
      {"价格 10\x80", 2, {0, 2, 4, 5, 6, 7, 8}},
      {"\x80\xD6\xD0\xFF", 1, {0, 1, 3, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Hex(c.text));
    // For "a中b" the starts are {0, 1, 3, 4}, so count is 3.
    const int count = static_cast<int>(c.starts.size()) - 1;
    EXPECT_EQ(tk::WideCount(c.text), c.wide);
    EXPECT_EQ(tk::CharacterCount(c.text), count);
    // Every index from 0 up to count itself is checked, so an index equal to the count must map to
    // the byte size of the text.
    for (int i = 0; i <= count; ++i) EXPECT_EQ(tk::ByteOffset(c.text, i), c.starts[static_cast<size_t>(i)]) << i;
    // An index below zero clamps to the start, and one past the end clamps to the byte size.
    EXPECT_EQ(tk::ByteOffset(c.text, -3), 0u);
    EXPECT_EQ(tk::ByteOffset(c.text, count + 5), std::string(c.text).size());
  }
}

// WholeCharactersWithin returns a byte length no greater than maxBytes that never splits a
// two-byte character, and substr cuts the text there. For example, "ab中" within 3 gives 2, because
// byte 3 is only the lead of 中.
TEST(EditText, ALengthLimitKeepsOnlyWholeCharacters) {
  struct Case {
    const char* text;
    size_t maxBytes;
    const char* kept;
  };
  const Case cases[] = {
      {"abcd", 3, "abc"},
      {"ab中", 3, "ab"},  // half of 中 would be left
      {"中文", 3, "中"},
      {"a丂", 2, "a"},
      {"丂丂", 3, "丂"},
      {"ab", 5, "ab"},
      {"中", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Hex(c.text) + "within " + std::to_string(c.maxBytes));
    const std::string text = c.text;
    // Hex on both sides turns a mismatch into readable bytes.
    EXPECT_EQ(Hex(text.substr(0, tk::WholeCharactersWithin(text, c.maxBytes))), Hex(c.kept));
  }
}

// EraseCharacters(index - 1, index) removes the one character that ends at index, as backspace
// does. The cases with second bytes "@" and "P" need the character to be found by walking from the
// start, not by looking at the byte before the cut.
TEST(EditText, DeletingTheCharacterBeforeAnIndexTakesItWhole) {
  struct Case {
    const char* text;
    int index;
    const char* left;
  };
  const Case cases[] = {
      {"a丂", 2, "a"},   // second byte 0x40: looking at one byte would take only "@"
      {"琍琍", 1, "琍"},  // second byte "P"
      {"丂b", 1, "b"},
      {"a中", 2, "a"},
      {"中@", 2, "中"},
      {"ab", 1, "b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Hex(c.text) + "index " + std::to_string(c.index));
    std::string text = c.text;
    // The range is half-open and counted in characters. For example, (1, 2) on "a丂" removes both
    // bytes of 丂.
    tk::EraseCharacters(text, c.index - 1, c.index);
    EXPECT_EQ(Hex(text), Hex(c.left));
  }
}

// A range is taken from its smaller index whichever way round it is given, and it is held to the
// text. Insertion goes in before a character index.
TEST(EditText, RangesAndInsertionsCountCharacters) {
  const std::string text = "a中b";
  // Indices 3 and 1 on "a中b" take characters 1 and 2, which are bytes 1 up to 4.
  EXPECT_EQ(tk::CharactersBetween(text, 3, 1), "中b") << "from the smaller index";
  EXPECT_EQ(tk::CharactersBetween(text, 2, 2), "");
  EXPECT_EQ(tk::CharactersBetween(text, -1, 10), text) << "indices outside are held to the text";
  std::string erased = text;
  tk::EraseCharacters(erased, 0, 2);
  EXPECT_EQ(erased, "b");

  std::string inserted = text;
  // Index 2 on "a中b" starts at byte 3, where "b" begins, so 丂 goes between 中 and b.
  tk::InsertBeforeCharacter(inserted, 2, "丂");
  EXPECT_EQ(Hex(inserted), Hex("a中丂b"));
  tk::InsertBeforeCharacter(inserted, 99, "x");
  EXPECT_EQ(Hex(inserted), Hex("a中丂bx")) << "past the end: appended";
}

// TypedOver replaces the selection between a and b with the typed text and returns the whole new
// text, or nothing if the result would pass maxBytes. A limit of 0 leaves the length unchecked, as
// the first two cases show. For example, "abc" with 1..3 selected and "中" typed gives 3 - 2 + 2 =
// 3 bytes, which fits. With 2..3 selected it would be 3 - 1 + 2 = 4 bytes, which is refused.
TEST(EditText, TypingOverASelectionTakesItsPlaceOrNothingThatPassesTheLimit) {
  struct Case {
    const char* name;
    const char* text;
    int a, b;  // the selection's ends, either way round
    const char* typed;
    size_t maxBytes;
    const char* after;  // nullptr: refused, the text stays
  };
  const Case cases[] = {
      {"at the caret", "ab", 1, 1, "x", 0, "axb"},
      {"over the selection", "abcd", 3, 1, "x", 0, "axd"},
      {"over a two-byte character", "a中b", 1, 2, "丂", 4, "a丂b"},
      {"filling the limit exactly", "abc", 0, 3, "xyz", 3, "xyz"},
      {"a selection freed for a longer text", "abc", 1, 3, "中", 3, "a中"},
      {"past the limit over a selection", "abc", 1, 2, "xy", 3, nullptr},
      {"a two-byte character past the limit over one byte", "abc", 2, 3, "中", 3, nullptr},
      {"past the limit at the caret", "abc", 3, 3, "d", 3, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<std::string> typed = tk::TypedOver(c.text, c.a, c.b, c.typed, c.maxBytes);
    if (c.after == nullptr) {
      // value_or puts any text that came back into the failure message.
      EXPECT_FALSE(typed.has_value()) << Hex(typed.value_or(""));
    } else {
      // ASSERT ends the case before *typed could dereference an empty optional.
      ASSERT_TRUE(typed.has_value());
      EXPECT_EQ(Hex(*typed), Hex(c.after));
    }
  }
}

// With a selection, Left lands on the smaller end and Right on the larger end, whichever side the
// caret was on. Without a selection, the keys step one character and stop at 0 and at count. Home
// and End go to 0 and count either way.
TEST(EditText, ACaretKeyWithoutShiftEndsTheSelection) {
  using tk::CaretKey;
  struct Case {
    const char* name;
    CaretKey key;
    int anchor, caret, count;
    int after;
  };
  const Case cases[] = {
      {"Left steps back", CaretKey::Left, 2, 2, 3, 1},
      {"Left stays at the start", CaretKey::Left, 0, 0, 3, 0},
      {"Left to the left end, caret on the right", CaretKey::Left, 1, 3, 3, 1},
      {"Left to the left end, caret on the left", CaretKey::Left, 3, 1, 3, 1},
      {"Left with all selected", CaretKey::Left, 0, 3, 3, 0},
      {"Right steps on", CaretKey::Right, 1, 1, 3, 2},
      {"Right stays at the end", CaretKey::Right, 3, 3, 3, 3},
      {"Right stays in an empty text", CaretKey::Right, 0, 0, 0, 0},
      {"Right to the right end, caret on the left", CaretKey::Right, 3, 1, 4, 3},
      {"Right to the right end, caret on the right", CaretKey::Right, 1, 3, 4, 3},
      {"Home", CaretKey::Home, 1, 3, 4, 0},
      {"End", CaretKey::End, 3, 1, 4, 4},
      {"End without a selection", CaretKey::End, 0, 0, 4, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(tk::CaretAfterKey(c.key, c.anchor, c.caret, c.count), c.after);
  }
}

// Applies typed bytes the way an edit box does with its caret at the end.
std::string Type(int mode, const std::string& bytes, unsigned char& pending, std::string text = "") {
  for (const char byte : bytes) {
    const auto b = static_cast<unsigned char>(byte);
    // TakeTypedByte may keep a lead byte in pending, so pending is passed by reference and carries
    // over between bytes and between calls of Type.
    const tk::TypedByte typed = tk::TakeTypedByte(mode, b, pending);
    if (typed.action == tk::TypedByte::Insert) {
      text += typed.bytes;
    } else if (typed.action == tk::TypedByte::DeleteBack) {
      // The caret is at the end, so backspace removes the last whole character, the one at index
      // count - 1.
      const int count = tk::CharacterCount(text);
      tk::EraseCharacters(text, count - 1, count);
    }
  }
  return text;
}

// Each case types from an empty text with nothing pending, then checks both the text and the lead
// byte left waiting. For example, "a" then D6 leaves "a" with D6 pending, and D6 then "1" drops
// the lead and keeps only "1".
TEST(EditText, TypedBytesByMode) {
  struct Case {
    const char* name;
    int mode;
    const char* typed;
    const char* text;
    unsigned char pendingAfter;
  };
  const Case cases[] = {
      {"normal: printable bytes", tk::EditNormal, "a1. ~", "a1. ~", 0},
      {"normal: a two-byte character", tk::EditNormal, "\xD6\xD0", "中", 0},
      {"normal: second byte below 128", tk::EditNormal, "\x81\x40x", "丂x", 0},
      {"normal: second byte P", tk::EditNormal, "\xAC" "P", "琍", 0},
      {"normal: a lead byte waits", tk::EditNormal, "a\xD6", "a", 0xD6},
      {"normal: a byte that cannot end a character drops the lead", tk::EditNormal, "\xD6" "1", "1", 0},
      {"normal: backspace drops a waiting lead and deletes", tk::EditNormal, "ab\xD6\b", "a", 0},
      {"normal: control bytes and 127", tk::EditNormal, "\t\r\n\x1b\x7f", "", 0},
      {"normal: \u20ac (80) is a character of its own", tk::EditNormal, "\x80" "5\x80", "\x80" "5\x80", 0},
      {"digits: no \u20ac", tk::EditDigits, "5\x80", "5", 0},
      {"read-only takes nothing", tk::EditReadOnly, "ab\xD6\xD0\b", "", 0},
      {"password: like normal", tk::EditPassword, "a\x81\x40", "a丂", 0},
      {"digits", tk::EditDigits, "1a.2\xD6\xD0-", "12", 0},
      {"number", tk::EditNumber, "1a.2\xD6\xD0-", "1.2", 0},
      {"digits: backspace", tk::EditDigits, "12\b", "1", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Resetting pending for each case stops a lead byte from leaking into the next case.
    unsigned char pending = 0;
    EXPECT_EQ(Hex(Type(c.mode, c.typed, pending)), Hex(c.text));
    EXPECT_EQ(pending, c.pendingAfter);
  }
}

// A lead byte left pending in normal mode outlives keystrokes in digits and read-only modes. It
// then joins the next second byte in password mode: D6 then D0 gives "中".
TEST(EditText, AWaitingLeadByteIsLeftAloneWhereTwoByteCharactersAreRefused) {
  unsigned char pending = 0;
  EXPECT_EQ(Type(tk::EditNormal, "\xD6", pending), "");
  // Digits mode inserts "5" and leaves the pending D6 untouched.
  EXPECT_EQ(Type(tk::EditDigits, "5", pending), "5");
  EXPECT_EQ(Type(tk::EditReadOnly, "x", pending), "");
  EXPECT_EQ(pending, 0xD6);
  EXPECT_EQ(Hex(Type(tk::EditPassword, "\xD0", pending)), Hex("中"));
}

}  // namespace
