// The edit box under the mouse: the caret placed from a mouse position over
// text wider than the box, a drag that scrolls within its limits and shows
// its selection, and the double click that selects everything on release.
#include "edit_fixture.h"

namespace tvtest {
namespace {

using tk::Ex_Edit;

// 40 digits, all of one width, in a box of 100 pixels: the text rectangle is
// 96 wide, so the scroll runs from 0 to -(40 cells - 96).
constexpr char kLong[] = "0123456789012345678901234567890123456789";
constexpr int kBoxX = 20;

class EditMouse : public EditTest {
 protected:
  static float Limit() { return -(40 * Cell() - 96); }
  static int TextLeft() { return kBoxX + 2; }
  static int CellLeft(int cells) { return TextLeft() + static_cast<int>(static_cast<float>(cells) * Cell()); }
};

TEST_F(EditMouse, ClicksPutTheCaretAtTheNearerEdgeOfTheCharacter) {
  tk::Ex_Window window;
  HWND handle = Open(window);
  Ex_Edit edit;
  edit.Create(handle, kLong, kBoxX, 40, 100, 24);
  const int third = static_cast<int>(Cell() / 3);
  struct Row {
    const char* name;
    int x;
    int caret;
  };
  const Row rows[] = {
      {"left half of the first character", CellLeft(0) + third, 0},
      {"right half of the first character", CellLeft(1) - third, 1},
      {"left half of character 5", CellLeft(5) + third, 5},
      {"right half of character 5", CellLeft(6) - third, 6},
      {"the frame left of the text", kBoxX, 0},
      {"right half of the last visible character", CellLeft(16) - third, 16},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Click(handle, row.x, 50);
    EXPECT_EQ(edit.CaretIndex(), row.caret);
    EXPECT_EQ(edit.SelectionAnchor(), row.caret);
    EXPECT_FLOAT_EQ(edit.CaretX(), CellX(edit, static_cast<float>(row.caret)));
    EXPECT_EQ(edit.ScrollX(), 0.0f);
    EXPECT_EQ(edit.SelectedText(), "");
  }

  // Scrolled to the end, a click finds the character under the mouse.
  Key(handle, VK_END);
  ASSERT_FLOAT_EQ(edit.ScrollX(), Limit());
  Click(handle, CellLeft(2) + third, 50);
  const int scrolledCells = static_cast<int>(-Limit() / Cell());
  EXPECT_EQ(edit.CaretIndex(), 2 + scrolledCells);
  EXPECT_FLOAT_EQ(edit.ScrollX(), Limit());

  // Moved, the box takes its text and caret along.
  Key(handle, VK_HOME);
  edit.Left(kBoxX + 40);
  Click(handle, CellLeft(5) + 40 + third, 50);
  EXPECT_EQ(edit.CaretIndex(), 5);
  EXPECT_FLOAT_EQ(edit.CaretX(), static_cast<float>(CellLeft(5) + 40));
}

TEST_F(EditMouse, ADragBeyondTheBoxScrollsToEitherEndAndNoFurther) {
  tk::Ex_Window window;
  HWND handle = Open(window);
  Ex_Edit edit;
  edit.Create(handle, kLong, kBoxX, 40, 100, 24);
  SendMessageA(handle, WM_LBUTTONDOWN, MK_LBUTTON, Point(CellLeft(3), 50));
  ASSERT_EQ(edit.SelectionAnchor(), 3);

  auto dragTo = [&](int x) {
    SendMessageA(handle, WM_MOUSEMOVE, MK_LBUTTON, Point(x, 50));
    EXPECT_GE(edit.ScrollX(), Limit()) << x;
    EXPECT_LE(edit.ScrollX(), 0.0f) << x;
  };
  // Each move beyond an edge brings more into view until that end is shown.
  // The mouse is captured: it counts outside the window as well.
  for (int x : {150, 300}) {
    int moves = 0;
    for (; moves < 20 && (edit.CaretIndex() != 40 || edit.ScrollX() != Limit()); ++moves) dragTo(x);
    EXPECT_LT(moves, 20) << x;
  }
  EXPECT_EQ(edit.SelectedText(), std::string(kLong).substr(3)) << "the selection shows while it is dragged";
  dragTo(400);
  EXPECT_EQ(edit.CaretIndex(), 40);
  EXPECT_FLOAT_EQ(edit.ScrollX(), Limit()) << "and no further";

  int moves = 0;
  for (; moves < 20 && (edit.CaretIndex() != 0 || edit.ScrollX() != 0); ++moves) dragTo(-30);
  EXPECT_LT(moves, 20) << "the start comes into view";
  dragTo(-300);
  EXPECT_EQ(edit.CaretIndex(), 0);
  EXPECT_EQ(edit.ScrollX(), 0.0f);
  SendMessageA(handle, WM_LBUTTONUP, 0, Point(-30, 50));
  EXPECT_EQ(edit.CaretIndex(), 0);
  EXPECT_EQ(edit.SelectionAnchor(), 3);
  EXPECT_EQ(edit.SelectedText(), "012");
}

TEST_F(EditMouse, ADoubleClickSelectsEverythingWhenTheButtonIsReleased) {
  tk::Ex_Window window;
  HWND handle = Open(window);
  Ex_Edit edit;
  edit.Create(handle, kLong, kBoxX, 40, 100, 24);
  edit.BindEvent(WM_LBUTTONDBLCLK, [](int, int, WPARAM, LPARAM, int) { Log().Add("edit", "WM_LBUTTONDBLCLK"); });
  edit.BindEvent(WM_LBUTTONUP, [](int, int, WPARAM, LPARAM, int) { Log().Add("edit", "WM_LBUTTONUP"); });
  const LPARAM at = Point(CellLeft(4), 50);
  SendMessageA(handle, WM_LBUTTONDOWN, MK_LBUTTON, at);
  SendMessageA(handle, WM_LBUTTONUP, 0, at);
  Log().Clear();
  // The system's double click: the window turns it into a marked press.
  SendMessageA(handle, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
  EXPECT_TRUE(Log().Matches({{"edit", "WM_LBUTTONDBLCLK", 0}}));
  EXPECT_EQ(edit.SelectedText(), "") << "nothing before the release";
  EXPECT_EQ(edit.ScrollX(), 0.0f);
  SendMessageA(handle, WM_LBUTTONUP, 0, at);
  EXPECT_EQ(edit.SelectedText(), kLong);
  EXPECT_EQ(edit.SelectionAnchor(), 0);
  EXPECT_EQ(edit.CaretIndex(), 40);
  EXPECT_FLOAT_EQ(edit.ScrollX(), Limit()) << "the end in view";
  EXPECT_FLOAT_EQ(edit.CaretX(), static_cast<float>(TextLeft() + 96));

  // The next single click selects nothing again.
  Click(handle, CellLeft(1), 50);
  EXPECT_EQ(edit.SelectedText(), "");
}

TEST_F(EditMouse, ADisabledBoxIgnoresTheMouseButStillPaints) {
  tk::Ex_Window window;
  HWND handle = Open(window);
  Ex_Edit edit;
  edit.Create(handle, kLong, kBoxX, 40, 100, 24);
  edit.Disabled(1);
  Click(handle, CellLeft(5), 50);
  EXPECT_EQ(edit.CaretIndex(), 0);
  EXPECT_EQ(TimerOf(edit), 0u) << "no blinking";
}

}  // namespace
}  // namespace tvtest
