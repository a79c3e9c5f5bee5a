// Reading and writing the main form's control properties: every value
// written is read back from the real window (or the form's own record, for
// the tag and the cursor), also when written from another thread.
#include "main_form_fixture.h"

namespace tvtest {
namespace {

using namespace app::main_form;

using ControlProperties = SharedMainForm<>;

// Takes the window's screen rectangle and maps its two corners into the parent's client
// coordinates, treating the RECT as a pair of POINTs. For example, a screen rect (310, 141)-(410,
// 163) under a parent whose client origin is at (10, 110) gives (300, 31) 100 x 22.
form::Geometry RealGeometry(HWND window) {
  RECT r = ScreenRect(window);
  MapWindowPoints(HWND_DESKTOP, GetParent(window), reinterpret_cast<POINT*>(&r), 2);
  return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

::testing::AssertionResult Placed(HWND window, const form::Geometry& want) {
  // All four numbers must match, and the failure message prints both geometries so a failed step
  // shows what moved.
  const form::Geometry got = RealGeometry(window);
  if (got.left == want.left && got.top == want.top && got.width == want.width && got.height == want.height) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "expected (" << want.left << ", " << want.top << ") " << want.width
                                       << " x " << want.height << ", got (" << got.left << ", " << got.top << ") "
                                       << got.width << " x " << got.height;
}

std::string WindowText(HWND window) {
  // The zeroed buffer makes a failed read come out as "". Text of 256 bytes or more is cut to 255.
  char text[256] = {};
  GetWindowTextA(window, text, sizeof(text));
  return text;
}

TEST_F(ControlProperties, TextOfEveryKindIsTheWindowsText) {
  // Each kind of control must hold the written text and then get its old text back, so later
  // checks see the designed caption.
  for (std::string_view name : {PathLabel, PathEdit, BrowseButton, ContactLabel}) {
    SCOPED_TRACE(std::string(name));
    form::Control& control = Find(name);
    const std::string before = control.Text();
    EXPECT_EQ(control.Text("新的文字 1"), "新的文字 1");
    EXPECT_EQ(WindowText(control.Handle()), "新的文字 1");
    control.Text(before);
    EXPECT_EQ(WindowText(control.Handle()), before);
  }
}

// Each step's expected geometry carries the earlier writes forward. For example, Left(290) after
// Move(300, 31, 100, 22) leaves (290, 31) 100 x 22. The two-argument Move(1, 2) changes only the
// position and keeps the 110 x 18 size set by the steps before it.
TEST_F(ControlProperties, GeometryWritesMoveTheWindowAndKeepWhatIsNotGiven) {
  form::Control& button = Find(BrowseButton);
  const form::Geometry designed = button.Bounds();
  const struct {
    const char* what;
    std::function<void()> write;
    form::Geometry expected;
  } steps[] = {
      {"move", [&] { button.Move(300, 31, 100, 22); }, {300, 31, 100, 22}},
      {"left", [&] { button.Left(290); }, {290, 31, 100, 22}},
      {"top", [&] { button.Top(27); }, {290, 27, 100, 22}},
      {"width", [&] { button.Width(110); }, {290, 27, 110, 22}},
      {"height", [&] { button.Height(18); }, {290, 27, 110, 18}},
      {"position only", [&] { button.Move(1, 2); }, {1, 2, 110, 18}},
  };
  for (const auto& step : steps) {
    step.write();
    EXPECT_TRUE(Placed(button.Handle(), step.expected)) << step.what;
    const form::Geometry read = button.Bounds();
    // The whole-rectangle read and the single-value reads must agree after every write.
    EXPECT_EQ(read.left, button.Left());
    EXPECT_EQ(read.height, button.Height());
  }
  // Puts the button back where it was designed and checks that it got there.
  button.Move(designed.left, designed.top, designed.width, designed.height);
  EXPECT_TRUE(Placed(button.Handle(), designed));
}

TEST_F(ControlProperties, DropDownKeepsItsClosedHeightAndItsOpenedList) {
  form::Control& list = Find(ClassList);
  // A combo box's height here is its closed height. It stays 24 after a width-only write, and the
  // opened list is checked separately below.
  list.Move(12, 58, 120, 24);
  EXPECT_TRUE(Placed(list.Handle(), {12, 58, 120, 24}));
  list.Width(100);
  EXPECT_TRUE(Placed(list.Handle(), {12, 58, 100, 24}));
  COMBOBOXINFO info{};
  info.cbSize = sizeof(info);
  ASSERT_TRUE(GetComboBoxInfo(list.Handle(), &info));
  // The list is opened only long enough to read its client rectangle, then closed before the
  // expectation. This keeps a failing check from leaving it open.
  SendMessageA(list.Handle(), CB_SHOWDROPDOWN, TRUE, 0);
  RECT opened{};
  GetClientRect(info.hwndList, &opened);
  SendMessageA(list.Handle(), CB_SHOWDROPDOWN, FALSE, 0);
  // With an item height of 16, the opened list must be at least 192 pixels tall, which is room for
  // twelve items.
  EXPECT_GE(opened.bottom, 12 * static_cast<int>(SendMessageA(list.Handle(), CB_GETITEMHEIGHT, 0, 0)));
  list.Move(10, 56, 92, 20);
  EXPECT_TRUE(Placed(list.Handle(), {10, 56, 92, 20}));
}

TEST_F(ControlProperties, VisibleAndDisabledAreTheWindowsOwnStates) {
  form::Control& browse = Find(BrowseButton);
  // Both setters return the state after the write, and each returned value is checked against the
  // window's own state. The generate button starts disabled.
  EXPECT_TRUE(browse.Visible(true));
  EXPECT_TRUE(IsWindowVisible(browse.Handle()));
  EXPECT_FALSE(browse.Visible(false));
  EXPECT_FALSE(IsWindowVisible(browse.Handle()));

  form::Control& generate = Find(GenerateButton);
  EXPECT_TRUE(generate.Disabled());
  EXPECT_FALSE(generate.Disabled(false));
  EXPECT_TRUE(IsWindowEnabled(generate.Handle()));
  EXPECT_TRUE(generate.Disabled(true));
  EXPECT_FALSE(IsWindowEnabled(generate.Handle()));
}

TEST_F(ControlProperties, TagBelongsToItsControl) {
  form::Control& edit = Find(PathEdit);
  form::Control& label = Find(PathLabel);
  // The tag written to the edit box stays with it and is not seen on the label. It is cleared at
  // the end.
  EXPECT_EQ(edit.Tag("甲,http://a.example/"), "甲,http://a.example/");
  EXPECT_EQ(label.Tag(), "");
  EXPECT_EQ(edit.Tag(), "甲,http://a.example/");
  edit.Tag("");
}

TEST_F(ControlProperties, ParentPutsTheWindowUnderAnotherControlAndBack) {
  form::Control& label = Find(PathLabel);
  form::Control& viewport = Find(TickerViewport);
  // A null parent means the form itself, and writing nullptr moves the window back under the form.
  EXPECT_EQ(label.Parent(), nullptr);
  EXPECT_EQ(label.Parent(&viewport), &viewport);
  EXPECT_EQ(GetParent(label.Handle()), viewport.Handle());
  // After the move under the viewport, the same numbers now count from the viewport's client area.
  EXPECT_TRUE(Placed(label.Handle(), {9, 29, 96, 20})) << "the position numbers are kept";
  EXPECT_EQ(label.Parent(nullptr), nullptr);
  EXPECT_EQ(GetParent(label.Handle()), form_->Handle());
}

TEST_F(ControlProperties, FontWrittenIsTheFontTheWindowUses) {
  form::Control& edit = Find(PathEdit);
  // Only the height and weight change. The face the window really uses still reads 宋体, and the old
  // font is written back at the end.
  const LOGFONTA before = edit.Font();
  LOGFONTA bigger = before;
  bigger.lfHeight = 16;
  bigger.lfWeight = FW_BOLD;
  const LOGFONTA now = edit.Font(bigger);
  EXPECT_EQ(now.lfHeight, 16);
  EXPECT_EQ(now.lfWeight, FW_BOLD);
  LOGFONTA used{};
  GetObjectA(reinterpret_cast<HFONT>(SendMessageA(edit.Handle(), WM_GETFONT, 0, 0)), sizeof(used), &used);
  EXPECT_EQ(used.lfHeight, 16);
  EXPECT_STREQ(used.lfFaceName, "宋体");
  edit.Font(before);
}

TEST_F(ControlProperties, CursorOfAStandardControlShowsOverIt) {
  form::Control& browse = Find(BrowseButton);
  browse.Visible(true);
  const HCURSOR cross = LoadCursorA(nullptr, IDC_CROSS);
  EXPECT_EQ(browse.Cursor(cross), cross);
  const POINT centre = Centre(browse.Handle());
  // Putting the pointer over the button makes the system ask the window for its cursor. Each wait
  // gives this up to 2000 ms.
  SetCursorPos(centre.x, centre.y);
  EXPECT_TRUE(WaitUntil([&] { return GetCursor() == cross; }, 2000));
  browse.Cursor(static_cast<HCURSOR>(nullptr));
  // After the cursor is cleared, the pointer is moved by one pixel so the button is asked for its
  // cursor again.
  SetCursorPos(centre.x + 1, centre.y);
  EXPECT_TRUE(WaitUntil([&] { return GetCursor() != cross; }, 2000)) << "the button's own cursor again";
  browse.Visible(false);
}

TEST_F(ControlProperties, DropDownSelectionIsTheComboBoxsChoice) {
  form::Control& list = Find(ClassList);
  // The value returned is the new index. The list's text must then be the table's item for that
  // row, and a control that is not a list reads -1.
  EXPECT_EQ(list.Selection(3), 3);
  EXPECT_EQ(SendMessageA(list.Handle(), CB_GETCURSEL, 0, 0), 3);
  EXPECT_EQ(list.Text(), app::ClassTable[3].item);
  EXPECT_EQ(list.Selection(0), 0);
  EXPECT_EQ(Find(BrowseButton).Selection(), -1) << "not a list";
}

TEST_F(ControlProperties, GeometryVisibilityAndTextWrittenFromAnotherThread) {
  form::Control& browse = Find(BrowseButton);
  const form::Geometry designed = browse.Bounds();
  const std::string caption = browse.Text();
  std::string readOnWorker;
  // All four calls run on another thread, and the text is also read back there. The test requires
  // the worker run to report success.
  ASSERT_TRUE(RunOnWorker([&] {
    browse.Move(200, 10, 80, 24);
    browse.Visible(true);
    browse.Text("线程");
    readOnWorker = browse.Text();
  }));
  EXPECT_EQ(readOnWorker, "线程");
  EXPECT_TRUE(Placed(browse.Handle(), {200, 10, 80, 24}));
  EXPECT_TRUE(IsWindowVisible(browse.Handle()));
  EXPECT_EQ(WindowText(browse.Handle()), "线程");
  // Hides the button and restores its caption and designed geometry.
  browse.Visible(false);
  browse.Text(caption);
  browse.Move(designed.left, designed.top, designed.width, designed.height);
}

}  // namespace
}  // namespace tvtest
