// The main form as real windows: the form window, one child window per
// design control with the designed geometry, visibility, tab stop and
// state, the class drop-down, the logo on screen, and the created event's
// place before the first show.
#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "converter/class_table.h"
#include "data/images/builtin_images.h"
#include "main_form_fixture.h"
#include "tests/support/message_log.h"
#include "tests/support/pixels.h"

namespace tvtest {
namespace {

using namespace app::main_form;

using MainForm = SharedMainForm<>;

TEST_F(MainForm, WindowIs420By110At50And50WithItsTitleAndNoFrame) {
  const HWND window = form_->Handle();
  const RECT r = ScreenRect(window);
  EXPECT_EQ(r.left, 50);
  EXPECT_EQ(r.top, 50);
  EXPECT_EQ(r.right - r.left, 420);
  EXPECT_EQ(r.bottom - r.top, 110);
  RECT client{};
  GetClientRect(window, &client);
  EXPECT_EQ(client.right, 420) << "positions are relative to the whole window";
  EXPECT_EQ(client.bottom, 110);
  EXPECT_EQ(form_->Title(), "TarnwickVelmora V1.1");
  EXPECT_TRUE(IsWindowVisible(window));
}

struct ExpectedControl {
  std::string_view name;
  const char* windowClass;
  form::Geometry geometry;
  bool visible, tabStop, disabled;
  const char* text;
};

// Each row's geometry is relative to the form window, its class name is compared
// case-insensitively, and its text is what GetWindowTextA returns.
TEST_F(MainForm, EveryDesignControlIsARealChildWindowAsDesigned) {
  const ExpectedControl expected[] = {
      {TitleLabel, "TvFormLabel", {9, 8, 320, 16}, false, false, false, ""},
      {PathLabel, "TvFormLabel", {9, 29, 96, 20}, false, false, false, "拼合后的时装Img:"},
      {PathEdit, "Edit", {106, 29, 205, 20}, false, true, false, "可以将欲替换的Img拖入到此窗口内"},
      {BrowseButton, "Button", {315, 29, 97, 20}, false, true, false, "选择Img文件"},
      {ClassList, "ComboBox", {10, 56, 92, 20}, true, true, false, "鬼剑士(男)"},
      {GenerateButton, "Button", {105, 56, 307, 20}, false, true, true, "生成无时装补丁(Kb级)"},
      {TickerViewport, "TvFormLabel", {11, 83, 245, 14}, true, true, false, ""},
      {Logo, "Static", {264, 83, 17, 17}, true, false, false, ""},
      {ContactLabel, "TvFormLabel", {282, 83, 130, 16}, false, false, false, "收听[Tarnwick]微博"},
  };
  // Only the form's direct children are walked, from GW_CHILD through GW_HWNDNEXT, so windows
  // nested inside a control are not counted.
  std::vector<HWND> children;
  for (HWND child = GetWindow(form_->Handle(), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    children.push_back(child);
  }
  EXPECT_EQ(children.size(), std::size(expected)) << "one child window per design control, none for the "
                                                     "drop target and the dialog";
  for (const ExpectedControl& e : expected) {
    SCOPED_TRACE(std::string(e.name));
    form::Control* control = form_->FindControl(e.name);
    ASSERT_NE(control, nullptr);
    const HWND handle = control->Handle();
    EXPECT_NE(std::find(children.begin(), children.end(), handle), children.end());
    EXPECT_EQ(_stricmp(ClassOf(handle).c_str(), e.windowClass), 0) << ClassOf(handle);
    RECT r = ScreenRect(handle);
    // Mapping from the desktop to the form turns screen coordinates into the form's own. With the
    // form at (50, 50), a path edit at screen (156, 79) maps to the designed (106, 29).
    MapWindowPoints(HWND_DESKTOP, form_->Handle(), reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(r.left, e.geometry.left);
    EXPECT_EQ(r.top, e.geometry.top);
    EXPECT_EQ(r.right - r.left, e.geometry.width);
    EXPECT_EQ(r.bottom - r.top, e.geometry.height);
    // The WS_VISIBLE bit and IsWindowVisible are both checked. IsWindowVisible is also false when
    // the form is hidden, so agreement shows the form itself is on screen.
    const LONG_PTR style = GetWindowLongPtrA(handle, GWL_STYLE);
    EXPECT_EQ((style & WS_VISIBLE) != 0, e.visible);
    EXPECT_EQ(IsWindowVisible(handle) != FALSE, e.visible);
    EXPECT_EQ((style & WS_TABSTOP) != 0, e.tabStop);
    // Disabled is the opposite of IsWindowEnabled. In the table only the generate button starts
    // disabled.
    EXPECT_EQ(IsWindowEnabled(handle) == FALSE, e.disabled);
    char text[128] = {};
    GetWindowTextA(handle, text, sizeof(text));
    EXPECT_STREQ(text, e.text);
  }
  // The drop target and the file dialog have no child windows, which the child count above relies
  // on, so they are reached through their own lookups.
  ASSERT_NE(form_->FindDropTarget(FileDropTarget), nullptr);
  form::FileDialog* dialog = form_->FindFileDialog(CostumeDialog);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->Filter(), "(*img)|*.img");
}

TEST_F(MainForm, DropDownIsAListOfTheTwelveClassesOnTheFirst) {
  const HWND combo = form_->FindControl(ClassList)->Handle();
  // The low two bits of a combo box style choose its type. Masking with 3 tells CBS_DROPDOWNLIST
  // (3) apart from CBS_SIMPLE (1) and CBS_DROPDOWN (2).
  EXPECT_EQ(GetWindowLongPtrA(combo, GWL_STYLE) & 3, CBS_DROPDOWNLIST);
  ASSERT_EQ(SendMessageA(combo, CB_GETCOUNT, 0, 0), app::ClassCount);
  for (int i = 0; i < app::ClassCount; ++i) {
    char item[64] = {};
    SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(item));
    EXPECT_STREQ(item, app::ClassTable[static_cast<size_t>(i)].item) << "item " << i;
  }
  // The window's own selection and the control's Selection must both name the first item, index 0.
  EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 0);
  EXPECT_EQ(form_->FindControl(ClassList)->Selection(), 0);
  // Opened, the list shows every class without scrolling.
  SendMessageA(combo, CB_SHOWDROPDOWN, TRUE, 0);
  COMBOBOXINFO info{};
  info.cbSize = sizeof(info);
  ASSERT_TRUE(GetComboBoxInfo(combo, &info));
  RECT list{};
  GetClientRect(info.hwndList, &list);
  const auto row = static_cast<int>(SendMessageA(combo, CB_GETITEMHEIGHT, 0, 0));
  // Every item shows without scrolling only if the list is at least ClassCount rows tall. For
  // example, 12 items of 16 pixels need at least 192 pixels.
  EXPECT_GE(list.bottom, app::ClassCount * row);
  SendMessageA(combo, CB_SHOWDROPDOWN, FALSE, 0);
}

TEST_F(MainForm, LogoReachesTheScreenPixelForPixel) {
  // Pumping first gives the logo time to paint before the screen is captured.
  PumpFor(150);
  const HWND logo = form_->FindControl(Logo)->Handle();
  const RECT r = ScreenRect(logo);
  const ScreenShot screen(r);
  const auto bmp = data::LogoBitmap();
  // The logo is a 24-bit bitmap with a 54-byte header. Each 17-pixel row is 51 bytes, padded to 52
  // for 4-byte alignment, so the 17 rows add 884 bytes.
  ASSERT_EQ(bmp.size(), 54u + 17u * 52u);
  int wrong = 0;
  for (int y = 0; y < 17; ++y) {
    for (int x = 0; x < 17; ++x) {
      // Bitmap rows run bottom-up, so screen row y reads stored row 16 - y. For x = 2, y = 0 the
      // pixel starts at byte 54 + 16*52 + 6 = 892.
      const unsigned char* p = bmp.data() + 54 + (16 - y) * 52 + x * 3;  // bottom-up, BGR
      // The stored blue, green, red bytes are packed as 0xRRGGBB to compare with the screenshot's
      // pixel values.
      const std::uint32_t want = (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
      // Only the first three wrong pixels are reported, but every wrong pixel is counted, so the
      // final check shows the total.
      if (screen.At(r.left + x, r.top + y) != want && ++wrong <= 3) {
        ADD_FAILURE() << "(" << x << ", " << y << "): " << PixelNear(screen.At(r.left + x, r.top + y), want).message();
      }
    }
  }
  EXPECT_EQ(wrong, 0);
}

TEST_F(MainForm, TickerViewportIsAnUnderlinedSongtiLabelWithTheHandCursor) {
  form::Control* viewport = form_->FindControl(TickerViewport);
  const LOGFONTA font = viewport->Font();
  EXPECT_STREQ(font.lfFaceName, "宋体");
  EXPECT_EQ(font.lfHeight, 12);
  EXPECT_TRUE(font.lfUnderline);
  EXPECT_EQ(font.lfCharSet, GB2312_CHARSET);
  EXPECT_EQ(viewport->Cursor(), LoadCursorA(nullptr, IDC_HAND));
  EXPECT_EQ(viewport->Kind(), form::ControlKind::TransparentLabel);
}

// ---- The created event and the first show ---------------------------------

// Each test loads a form of its own, and records what its created routine
// and the form window saw.
class MainFormLifetime : public ::testing::Test {
 public:
  // The running test's form and record, for its created routine.
  static form::Form& LoadingForm() { return current_->form_; }
  // The created routine is a plain function pointer with no arguments, so it reaches the running
  // test's form and log through current_.
  static MessageLog& CreatedLog() { return current_->created_; }

 protected:
  void SetUp() override {
    // This must be set before any load, because the created routine runs inside Load.
    current_ = this;
    ParkPointer();
  }
  void TearDown() override { current_ = nullptr; }

  form::Form form_;
  MessageLog created_;

 private:
  static inline MainFormLifetime* current_ = nullptr;
};

// Logs whether the form window is already visible, and 1 if the Logo control can already be found,
// which shows the controls exist when the routine runs.
void RecordCreated() {
  const HWND window = MainFormLifetime::LoadingForm().Handle();
  MainFormLifetime::CreatedLog().Add("created", IsWindowVisible(window) ? "visible" : "hidden",
                                     MainFormLifetime::LoadingForm().FindControl(Logo) != nullptr ? 1 : 0);
}

// Destroying the form from inside its created routine makes Load return false and leaves the
// window never shown.
void CloseWhileCreated() {
  RecordCreated();
  DestroyWindow(MainFormLifetime::LoadingForm().Handle());
}

// The form window's creation, show and the created event, in order.
SentMessages RecordFormShow(MessageLog& log) {
  // Only messages sent to form-class windows are logged. WM_SHOWWINDOW's wParam of 1 marks a show,
  // and WM_WINDOWPOSCHANGED is logged only when its flags include SWP_SHOWWINDOW.
  return SentMessages([&log](const CWPSTRUCT& m) {
    if (ClassOf(m.hwnd) != form::FormClassName) return false;
    switch (m.message) {
      case WM_CREATE:
      case WM_SHOWWINDOW:
        log.Add("form", m.message, static_cast<long long>(m.wParam));
        return true;
      case WM_WINDOWPOSCHANGED:
        if (reinterpret_cast<const WINDOWPOS*>(m.lParam)->flags & SWP_SHOWWINDOW) {
          log.Add("form", "shown", 0);
        }
        return true;
      default:
        return false;
    }
  });
}

TEST_F(MainFormLifetime, CreatedEventRunsBeforeTheFormIsFirstShown) {
  {
    // The recorder lives in an inner block, so it is gone before the log is compared.
    SentMessages recorder = RecordFormShow(created_);
    ASSERT_TRUE(recorder.Installed());
    ASSERT_TRUE(LoadMainForm(form_, SW_SHOWNORMAL, RecordCreated));
  }
  // The controls exist when the routine runs; the window is still hidden.
  EXPECT_TRUE(created_.Matches({
      {"form", "WM_CREATE", 0},
      {"created", "hidden", 1},
      {"form", "WM_SHOWWINDOW", 1},
      {"form", "shown", 0},
  }));
}

TEST_F(MainFormLifetime, FormClosedByItsCreatedRoutineIsNeverShown) {
  {
    SentMessages recorder = RecordFormShow(created_);
    EXPECT_FALSE(LoadMainForm(form_, SW_SHOWNOACTIVATE, CloseWhileCreated));
  }
  EXPECT_TRUE(created_.Matches({{"form", "WM_CREATE", 0}, {"created", "hidden", 1}}));
  EXPECT_EQ(form_.Handle(), nullptr);
  // With the window destroyed there is nothing to wait for, so the loop must return at once with
  // 0.
  EXPECT_EQ(form_.RunMessageLoop(), 0) << "returns at once: there is no form to wait for";
}

// A named CALLBACK: a lambda does not convert to the 32-bit build's
// __stdcall timer procedure.
void CALLBACK CloseOnTimer(HWND window, UINT, UINT_PTR id, DWORD) {
  // The timer is killed first so that the close is posted only once, even if another tick is
  // dispatched before the window goes.
  KillTimer(window, id);
  PostMessageA(window, WM_CLOSE, 0, 0);
}

TEST_F(MainFormLifetime, LoadsOnceAndRunsItsMessageLoopUntilTheFormIsClosed) {
  ASSERT_TRUE(LoadMainForm(form_, SW_SHOWNOACTIVATE));
  const HWND window = form_.Handle();
  // A second load on a loaded form fails and keeps the first window.
  EXPECT_FALSE(LoadMainForm(form_, SW_SHOWNOACTIVATE)) << "a form is loaded once";
  EXPECT_EQ(form_.Handle(), window);
  form::DropTarget* target = form_.FindDropTarget(FileDropTarget);
  // The target is registered here so the test can later see it revoked when the window closes.
  ASSERT_TRUE(target->Register(window));
  // Closed from inside the loop, after other messages were dispatched.
  SetTimer(window, 7, 50, CloseOnTimer);
  EXPECT_EQ(form_.RunMessageLoop(), 0);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(form_.Handle(), nullptr);
  EXPECT_EQ(target->RegisteredWindow(), nullptr) << "revoked while the window still existed";
  // No quit message is left behind for the next loop.
  MSG message;
  // PM_REMOVE takes out any leftover WM_QUIT, so one left behind would fail here instead of ending
  // a later test's loop early.
  EXPECT_FALSE(PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

}  // namespace
}  // namespace tvtest
