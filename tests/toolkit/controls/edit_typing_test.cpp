// The edit box at the keyboard, through its window's key routing: the five
// modes against typing, backspace, Delete and Ctrl+A/C/V/X on the real
// clipboard, the length limit, and double-byte text typed, pasted and
// deleted.
#include "edit_fixture.h"

namespace tvtest {
namespace {

using tk::Ex_Edit;

enum class Action { Type, Backspace, Delete, SelectAll, Copy, Paste, Cut };

const char* Name(Action a) {
  switch (a) {
    case Action::Type: return "typing 7a.é";
    case Action::Backspace: return "backspace";
    case Action::Delete: return "Delete";
    case Action::SelectAll: return "Ctrl+A";
    case Action::Copy: return "Ctrl+A, Ctrl+C";
    case Action::Paste: return "Ctrl+V";
    case Action::Cut: return "Ctrl+A, Ctrl+X";
  }
  return "";
}

void Do(HWND handle, Action a) {
  switch (a) {
    case Action::Type: TypeText(handle, "7a.é"); break;
    case Action::Backspace: Type(handle, "\b"); break;
    case Action::Delete: Key(handle, VK_DELETE); break;
    case Action::SelectAll: Key(handle, 'A', {VK_CONTROL}); break;
    case Action::Copy:
      Key(handle, 'A', {VK_CONTROL});
      Key(handle, 'C', {VK_CONTROL});
      break;
    case Action::Paste: Key(handle, 'V', {VK_CONTROL}); break;
    case Action::Cut:
      Key(handle, 'A', {VK_CONTROL});
      Key(handle, 'X', {VK_CONTROL});
      break;
  }
}

TEST_F(EditTest, EachModeAgainstTypingDeletingAndTheClipboardKeys) {
  tk::Ex_Window window;
  HWND handle = Open(window);
  // Another program's Unicode text; the box reads it as ANSI.
  const std::wstring foreign = L"x.5丂";
  struct Row {
    int mode;
    // The text after each action on "12" with the caret at the end;
    // clipboard after Ctrl+C and after Ctrl+X (nullptr: still the other
    // program's text).
    const char* typed;
    const char* backspaced;
    const char* deleted;
    const char* pasted;
    const char* cut;
    const char* copiedToClipboard;
    const char* cutToClipboard;
  };
  const Row rows[] = {
      {tk::EditNormal, "127a.é", "1", "1", "12x.5丂", "", "12", "12"},
      {tk::EditReadOnly, "12", "12", "12", "12", "12", "12", nullptr},
      {tk::EditPassword, "127a.é", "1", "1", "12x.5丂", "12", nullptr, nullptr},
      {tk::EditDigits, "127", "1", "1", "125", "", "12", "12"},
      {tk::EditNumber, "127.", "1", "1", "12.5", "", "12", "12"},
  };
  for (const Row& row : rows) {
    for (Action action : {Action::Type, Action::Backspace, Action::Delete, Action::SelectAll, Action::Copy,
                          Action::Paste, Action::Cut}) {
      SCOPED_TRACE("mode " + std::to_string(row.mode) + ", " + Name(action));
      Ex_Edit edit;
      edit.Create(handle, "12", 20, 40, 150, 24, {.mode = row.mode});
      Focus(handle, edit);
      PutUnicodeOnClipboard(foreign);
      Do(handle, action);

      const char* expected = "12";
      const char* clipboard = nullptr;
      switch (action) {
        case Action::Type: expected = row.typed; break;
        case Action::Backspace: expected = row.backspaced; break;
        case Action::Delete: expected = row.deleted; break;
        case Action::SelectAll: break;
        case Action::Copy: clipboard = row.copiedToClipboard; break;
        case Action::Paste: expected = row.pasted; break;
        case Action::Cut:
          expected = row.cut;
          clipboard = row.cutToClipboard;
          break;
      }
      EXPECT_EQ(edit.Text(), expected);
      EXPECT_EQ(edit.CaretIndex(), tk::CharacterCount(expected)) << "the caret stays at the end";
      const bool stillSelected = action == Action::SelectAll || action == Action::Copy ||
                                 (action == Action::Cut && std::string(row.cut) == "12");
      EXPECT_EQ(edit.SelectedText(), stillSelected ? "12" : "");
      EXPECT_EQ(AnsiOnClipboard(), clipboard != nullptr ? clipboard : tk::ToNarrow(foreign.c_str()));
    }
  }
}

TEST_F(EditTest, TheRealClipboardCarriesAnsiTextBothWays) {
  tk::Ex_Window window;
  HWND handle = Open(window);
  Ex_Edit edit;
  edit.Create(handle, "路径 C:\\游戏", 20, 40, 200, 24);
  Focus(handle, edit);
  Key(handle, 'A', {VK_CONTROL});
  Key(handle, 'C', {VK_CONTROL});
  EXPECT_EQ(UnicodeOnClipboard(), L"路径 C:\\游戏") << "other programs read it as Unicode";

  // Pasted over the selection; lines and tabs of the other program's text are dropped.
  PutUnicodeOnClipboard(L"新\t文本\r\n");
  Key(handle, 'V', {VK_CONTROL});
  EXPECT_EQ(edit.Text(), "新文本");
  EXPECT_EQ(edit.CaretIndex(), 3);

  // An empty selection copies nothing and leaves the clipboard as it was.
  Key(handle, 'C', {VK_CONTROL});
  EXPECT_EQ(UnicodeOnClipboard(), L"新\t文本\r\n");
  // An empty clipboard pastes nothing.
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  CloseClipboard();
  Key(handle, 'V', {VK_CONTROL});
  EXPECT_EQ(edit.Text(), "新文本");
}

// "€" is a character of its own in GBK (80): pasted alone, after a digit or
// at the end of Chinese text, it stays, and goes back out as itself.
TEST_F(EditTest, EuroSignsSurviveTheClipboardBothWays) {
  tk::Ex_Window window;
  HWND handle = Open(window);
  const struct {
    const wchar_t* pasted;
    const char* gbk;
    int characters;
  } cases[] = {{L"€", "\x80", 1}, {L"5€", "5\x80", 2}, {L"价格 10€", "价格 10\x80", 6}, {L"€5元", "\x80" "5元", 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.gbk)));
    Ex_Edit edit;
    edit.Create(handle, "", 20, 40, 200, 24);
    Focus(handle, edit);
    PutUnicodeOnClipboard(c.pasted);
    Key(handle, 'V', {VK_CONTROL});
    EXPECT_EQ(edit.Text(), c.gbk);
    EXPECT_EQ(edit.CaretIndex(), c.characters);
    PutUnicodeOnClipboard(L"-");
    Key(handle, 'A', {VK_CONTROL});
    Key(handle, 'C', {VK_CONTROL});
    EXPECT_EQ(UnicodeOnClipboard(), c.pasted);
  }
}

// What a keyboard types into an ANSI window arrives in the system's own
// code page, byte by byte: on an English Windows "é" is one byte (E9) that
// GBK would take for the start of a two-byte character. The box takes each
// character whole and keeps it as GBK ("é" is A8 A6 there).
TEST_F(EditTest, TypedCharactersInTheSystemsCodePageBecomeGbk) {
  tk::Ex_Window window;
  HWND handle = Open(window);
  Ex_Edit edit;
  edit.Create(handle, "", 20, 40, 200, 24);
  Focus(handle, edit);
  const std::string typed = TypeText(handle, "éa");
  EXPECT_EQ(edit.Text(), "\xA8\xA6" "a") << "typed as code page " << GetACP() << " bytes "
                                         << testing::PrintToString(typed);
  EXPECT_EQ(edit.CaretIndex(), 2);
}

TEST_F(EditTest, PasswordModeShowsOneMaskPerByte) {
  tk::Ex_Window window;
  HWND handle = Open(window);
  // A two-byte character shows two masks: the box with "a中" looks exactly
  // like a normal box showing "***".
  Ex_Edit password, plain;
  password.Create(handle, "a中", 20, 20, 120, 24, {.mode = tk::EditPassword});
  plain.Create(handle, "***", 20, 70, 120, 24);
  EXPECT_EQ(password.TextBounds().Width, plain.TextBounds().Width);
  const SurfaceReader back = BackBuffer(window);
  const Ink ink = InkBetween(back, back, {20, 20, 140, 44}, 1, 0, 50);
  EXPECT_EQ(ink.count, 0) << "differs at (" << ink.left << ", " << ink.top << ")";
  // And the masks are there: the box differs from an empty one.
  Ex_Edit empty;
  empty.Create(handle, "", 160, 20, 120, 24);
  EXPECT_GT(InkBetween(back, back, {20, 20, 140, 44}, 40, 140, 0).count, 20);

  // The mask is per byte of any text, here a two-byte mask.
  Ex_Edit dots;
  dots.Create(handle, "ab", 160, 70, 120, 24, {.mode = tk::EditPassword, .mask = "●"});
  EXPECT_EQ(dots.TextBounds().Width, TextWidth("●●"));
}

TEST_F(EditTest, MaxLengthCountsBytesAndNeverCutsACharacterInHalf) {
  tk::Ex_Window window;
  HWND handle = Open(window);
  struct Row {
    const char* name;
    const char* text;
    int caret;          // -1: at the end
    const char* typed;  // WM_CHAR bytes; "^V" pastes "xyz"
    const char* after;
    int caretAfter;
  };
  const Row rows[] = {
      {"a fourth letter at the end", "abc", -1, "d", "abc", 3},
      {"a two-byte character that does not fit", "ab", -1, "中", "ab", 2},
      {"the third byte", "ab", -1, "c", "abc", 3},
      {"in the middle of a full box nothing is lost", "abc", 1, "x", "abc", 1},
      {"a paste fills up to the limit", "a", -1, "^V", "axy", 3},
      {"set longer than the limit: cut at a whole character", "ab中", -1, "", "ab", 2},
      {"set longer than the limit", "abcd", -1, "", "abc", 3},
      // "<": a Shift+Left first. Typed over a selection, the result counts.
      {"over a selection, what fits", "abc", -1, "<<x", "ax", 2},
      {"over a selection, a two-byte character that does not fit", "abc", 2, "<中", "abc", 1},
  };
  PutUnicodeOnClipboard(L"xyz");
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Ex_Edit edit;
    edit.MaxLength(3);
    edit.Create(handle, row.text, 20, 40, 150, 24);
    Focus(handle, edit);
    if (row.caret >= 0) {
      Key(handle, VK_HOME);
      for (int i = 0; i < row.caret; ++i) Key(handle, VK_RIGHT);
    }
    std::string typed = row.typed;
    for (; !typed.empty() && typed[0] == '<'; typed.erase(0, 1)) Key(handle, VK_LEFT, {VK_SHIFT});
    const std::string selected = edit.SelectedText();
    const float caretX = edit.CaretX();
    if (typed == "^V") {
      Key(handle, 'V', {VK_CONTROL});
    } else {
      Type(handle, typed);
    }
    EXPECT_EQ(edit.Text(), row.after);
    EXPECT_EQ(edit.CaretIndex(), row.caretAfter);
    if (edit.Text() == row.text && !typed.empty()) {
      EXPECT_EQ(edit.CaretX(), caretX) << "the caret stays";
      EXPECT_EQ(edit.SelectedText(), selected) << "and the selection";
    }
  }

  // The limit cuts what Text sets; setting it cuts nothing.
  Ex_Edit edit;
  edit.Create(handle, "abcdef", 20, 40, 150, 24);
  edit.MaxLength(4);
  EXPECT_EQ(edit.Text(), "abcdef");
  edit.Text("abcdef");
  EXPECT_EQ(edit.Text(), "abcd");
  edit.Text("丂丂丂");
  EXPECT_EQ(edit.Text(), "丂丂");
}

TEST_F(EditTest, DoubleByteTextTypedPastedAndDeleted) {
  tk::Ex_Window window;
  HWND handle = Open(window);
  Ex_Edit edit;
  edit.Create(handle, "ab", 20, 40, 150, 24);
  Focus(handle, edit);
  Key(handle, VK_HOME);
  Key(handle, VK_RIGHT);

  // A pasted two-byte character moves the caret by one.
  PutUnicodeOnClipboard(L"中x");
  Key(handle, 'V', {VK_CONTROL});
  EXPECT_EQ(edit.Text(), "a中xb");
  EXPECT_EQ(edit.CaretIndex(), 3);
  EXPECT_FLOAT_EQ(edit.CaretX(), CellX(edit, 4));

  // Second bytes below 128, typed and pasted: 丂 is 81 40, 琍 is AC 50.
  Type(handle, "\x81\x40");
  PutUnicodeOnClipboard(L"琍");
  Key(handle, 'V', {VK_CONTROL});
  EXPECT_EQ(edit.Text(), "a中x丂琍b");
  EXPECT_EQ(edit.CaretIndex(), 5);

  // Backspace and Delete take the whole character before the caret.
  Type(handle, "\b");
  EXPECT_EQ(edit.Text(), "a中x丂b");
  Key(handle, VK_DELETE);
  EXPECT_EQ(edit.Text(), "a中xb");
  EXPECT_EQ(edit.CaretIndex(), 3);
  Key(handle, VK_LEFT);
  Type(handle, "\b");
  EXPECT_EQ(edit.Text(), "axb");
  EXPECT_EQ(edit.CaretIndex(), 1);
  Key(handle, VK_HOME);
  Type(handle, "\b");
  EXPECT_EQ(edit.Text(), "axb") << "nothing before the start";

  // Shift+End then typing replaces the selection.
  Key(handle, VK_END, {VK_SHIFT});
  Type(handle, "\xD6\xD0");
  EXPECT_EQ(edit.Text(), "中");
  EXPECT_EQ(edit.CaretIndex(), 1);

  // A new text puts the caret, index and place, at its start.
  edit.Text("ab");
  EXPECT_EQ(edit.CaretIndex(), 0);
  EXPECT_FLOAT_EQ(edit.CaretX(), CellX(edit, 0));
}

TEST_F(EditTest, OneWaitingLeadByteForAllEditBoxes) {
  tk::Ex_Window window;
  HWND handle = Open(window);
  Ex_Edit first, second;
  first.Create(handle, "", 20, 20, 120, 24);
  second.Create(handle, "", 20, 60, 120, 24);
  Focus(handle, first);
  Type(handle, "\xD6");
  Focus(handle, second);
  Type(handle, "\xD0");
  EXPECT_EQ(first.Text(), "");
  EXPECT_EQ(second.Text(), "中") << "the lead byte typed into the first box";

  // A pasted text is whole: a lead byte typed before it waits for no byte of it.
  Type(handle, "\xD6");
  PutUnicodeOnClipboard(L"Pa");
  Key(handle, 'V', {VK_CONTROL});
  EXPECT_EQ(second.Text(), "中Pa");
}

}  // namespace
}  // namespace tvtest
