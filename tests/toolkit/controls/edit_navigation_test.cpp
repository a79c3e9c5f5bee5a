// The edit box's caret keys through its window's key routing: Home, End,
// Left and Right with and without Shift at both ends, what the keys after a
// selection act on, and the scroll every key paints with.
#include <string>

#include "edit_fixture.h"

namespace tvtest {
namespace {

using tk::Ex_Edit;

TEST_F(EditTest, HomeEndLeftRightWithAndWithoutShiftAtBothEnds) {
  tk::Ex_Window window;
  HWND handle = Open(window);
  struct Row {
    const char* text;
    bool atEnd;
    int selecting;  // Shift+Left (from the end) or Shift+Right presses first
    int key;
    bool shift;
    int presses;
    int caret;
    int anchor;
    const char* selected;
    float cells;  // caret x in half-width cells from the text's start
  };
  const Row rows[] = {
      {"abc", false, 0, VK_HOME, false, 1, 0, 0, "", 0},
      {"abc", false, 0, VK_END, false, 1, 3, 3, "", 3},
      {"abc", false, 0, VK_LEFT, false, 1, 0, 0, "", 0},  // stays at the start
      {"abc", false, 0, VK_RIGHT, false, 1, 1, 1, "", 1},
      {"abc", false, 0, VK_HOME, true, 1, 0, 0, "", 0},
      {"abc", false, 0, VK_END, true, 1, 3, 0, "abc", 3},
      {"abc", false, 0, VK_LEFT, true, 1, 0, 0, "", 0},
      {"abc", false, 0, VK_RIGHT, true, 2, 2, 0, "ab", 2},
      {"abc", true, 0, VK_HOME, false, 1, 0, 0, "", 0},
      {"abc", true, 0, VK_END, false, 1, 3, 3, "", 3},
      {"abc", true, 0, VK_LEFT, false, 1, 2, 2, "", 2},
      {"abc", true, 0, VK_RIGHT, false, 1, 3, 3, "", 3},  // stays at the end
      {"abc", true, 0, VK_HOME, true, 1, 0, 3, "abc", 0},
      {"abc", true, 0, VK_END, true, 1, 3, 3, "", 3},
      {"abc", true, 0, VK_LEFT, true, 2, 1, 3, "bc", 1},
      {"abc", true, 0, VK_RIGHT, true, 1, 3, 3, "", 3},
      {"a中b", false, 0, VK_RIGHT, false, 2, 2, 2, "", 3},  // over 中 in one step
      {"a中b", true, 0, VK_LEFT, true, 2, 1, 3, "中b", 1},
      // Without Shift a key ends the selection, as in every Windows edit box:
      // Left and Right at its left and right end, whichever end the caret is.
      {"abcd", true, 2, VK_LEFT, false, 1, 2, 2, "", 2},
      {"abcd", true, 2, VK_RIGHT, false, 1, 4, 4, "", 4},
      {"abcd", false, 2, VK_LEFT, false, 1, 0, 0, "", 0},
      {"abcd", false, 2, VK_RIGHT, false, 1, 2, 2, "", 2},
      {"abcd", true, 2, VK_HOME, false, 1, 0, 0, "", 0},
      {"abcd", false, 2, VK_END, false, 1, 4, 4, "", 4},
      {"a中b", true, 2, VK_LEFT, false, 1, 1, 1, "", 1},
      {"a中b", false, 2, VK_RIGHT, false, 1, 2, 2, "", 3},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.text) + (row.atEnd ? " from the end, " : " from the start, ") +
                 (row.selecting ? std::to_string(row.selecting) + " selected, " : "") + (row.shift ? "Shift+" : "") +
                 std::to_string(row.key) + " x" + std::to_string(row.presses));
    Ex_Edit edit;
    edit.Create(handle, row.text, 20, 40, 150, 24);
    Focus(handle, edit);
    Key(handle, row.atEnd ? VK_END : VK_HOME);
    for (int i = 0; i < row.selecting; ++i) Key(handle, row.atEnd ? VK_LEFT : VK_RIGHT, {VK_SHIFT});
    for (int i = 0; i < row.presses; ++i) {
      if (row.shift) {
        Key(handle, row.key, {VK_SHIFT});
      } else {
        Key(handle, row.key);
      }
    }
    EXPECT_EQ(edit.CaretIndex(), row.caret);
    EXPECT_EQ(edit.SelectionAnchor(), row.anchor);
    EXPECT_EQ(edit.SelectedText(), row.selected);
    EXPECT_FLOAT_EQ(edit.CaretX(), CellX(edit, row.cells));
    EXPECT_EQ(edit.ScrollX(), 0.0f);
  }
}

TEST_F(EditTest, AfterAKeyEndedTheSelectionDeletingAndTheClipboardKeysActOnTheCaretAlone) {
  tk::Ex_Window window;
  HWND handle = Open(window);
  struct Row {
    int key;             // pressed without Shift while "cd" of "abcd" is selected
    int caret;           // where it leaves the caret
    const char* erased;  // the text after a backspace there
  };
  const Row rows[] = {{VK_LEFT, 2, "acd"}, {VK_RIGHT, 4, "abc"}, {VK_HOME, 0, "abcd"}, {VK_END, 4, "abc"}};
  struct Then {
    const char* name;
    void (*act)(HWND);
    bool deletes;
  };
  const Then thens[] = {
      {"backspace", [](HWND h) { Type(h, "\b"); }, true},
      {"Delete", [](HWND h) { Key(h, VK_DELETE); }, true},
      {"Ctrl+C", [](HWND h) { Key(h, 'C', {VK_CONTROL}); }, false},
      {"Ctrl+X", [](HWND h) { Key(h, 'X', {VK_CONTROL}); }, false},
  };
  const std::wstring foreign = L"别人的";
  for (const Row& row : rows) {
    for (const Then& then : thens) {
      SCOPED_TRACE("key " + std::to_string(row.key) + ", then " + then.name);
      Ex_Edit edit;
      edit.Create(handle, "abcd", 20, 40, 150, 24);
      Focus(handle, edit);
      Key(handle, VK_LEFT, {VK_SHIFT});
      Key(handle, VK_LEFT, {VK_SHIFT});
      ASSERT_EQ(edit.SelectedText(), "cd");
      Key(handle, row.key);
      PutUnicodeOnClipboard(foreign);
      then.act(handle);
      const bool erased = then.deletes && std::string(row.erased) != "abcd";
      EXPECT_EQ(edit.Text(), then.deletes ? row.erased : "abcd") << "one character at most";
      EXPECT_EQ(edit.CaretIndex(), erased ? row.caret - 1 : row.caret);
      EXPECT_EQ(edit.SelectedText(), "");
      EXPECT_EQ(UnicodeOnClipboard(), foreign) << "nothing selected: the clipboard is left alone";
    }
  }
}

// What a paint drew, by the scroll it drew with.
void RecordScroll(int, int) {
  EditTest::Script& script = EditTest::Scripted();
  script.paintedScroll = script.painted->ScrollX();
}

TEST_F(EditTest, EveryKeyPaintsTheTextWhereTheCaretWasScrolledTo) {
  tk::Ex_Window window;
  HWND handle = Open(window);
  Ex_Edit edit;
  edit.Create(handle, "0123456789012345678901234567890123456789", 20, 40, 100, 24);
  Focus(handle, edit);
  script.painted = &edit;
  edit.SetPaintHook(RecordScroll);
  struct Step {
    int key;
    bool shift;
    int presses;
  };
  const Step steps[] = {{VK_END, false, 1},  {VK_LEFT, false, 30}, {VK_RIGHT, false, 30}, {VK_HOME, false, 1},
                        {VK_RIGHT, true, 25}, {VK_END, true, 1},   {VK_LEFT, true, 30},  {VK_HOME, true, 1}};
  for (const Step& step : steps) {
    for (int i = 0; i < step.presses; ++i) {
      script.paintedScroll = 1;
      if (step.shift) {
        Key(handle, step.key, {VK_SHIFT});
      } else {
        Key(handle, step.key);
      }
      SCOPED_TRACE("key " + std::to_string(step.key) + (step.shift ? " with Shift" : "") + ", press " +
                   std::to_string(i + 1));
      EXPECT_EQ(script.paintedScroll, edit.ScrollX()) << "painted with the scroll it ends with";
      EXPECT_GE(edit.CaretX(), edit.TextRect().X) << "the caret in view";
      EXPECT_LE(edit.CaretX(), edit.TextRect().X + edit.TextRect().Width);
    }
  }
  script.painted = nullptr;
}

}  // namespace
}  // namespace tvtest
