#pragma once
// The behaviour tests' fixture: an owner for each test, and what the test
// asks of its routines and what they saw (the fixture's script, which the
// layout hooks and the queue's stand-in reach while a test runs).
#include <string>
#include <vector>

#include "msgbox_fixture.h"

namespace tvtest {

class MsgBox : public MsgBoxTest {
 public:
  using GetMessageFunction = BOOL(WINAPI*)(MSG*, HWND, UINT, UINT);
  // What a layout hook saw of the box it was given.
  struct HookSeen {
    HWND box = nullptr;
    int width = 0, height = 0;
    std::vector<ShownButton> atCreation;
  };
  struct Script {
    HookSeen hook;
    tk::Ex_Button* added = nullptr;  // the push button a layout hook adds ...
    std::string addedTag;            // ... with this tag
    bool failNextGet = false;        // the box's next GetMessageA fails
    GetMessageFunction getMessage = nullptr;  // the real one
  };
  // The running test's script.
  static Script& Scripted() { return *script_; }

 protected:
  void SetUp() override {
    MsgBoxTest::SetUp();
    script_ = &script;
  }
  void TearDown() override {
    MsgBoxTest::TearDown();
    script_ = nullptr;
  }

  Script script;

 private:
  static inline Script* script_ = nullptr;
};

// A text of that many lines: "第1行", CR LF, "第2行" ...
inline std::string Lines(int count) {
  std::string text = "第1行";
  for (int i = 2; i <= count; ++i) text += "\r\n第" + std::to_string(i) + "行";
  return text;
}

// What a box showed: its frame, its label and text, its buttons and its icon
// code; read as soon as it is shown, then closed with Esc.
struct Layout {
  RECT frame{};
  tk::RectF label;
  std::string labelText;
  std::vector<ShownButton> buttons;
  INT_PTR icon = -1;  // the "msg_wnd" property
};

inline Layout ShowAndRead(HWND owner, const std::string& text, tk::MsgBoxOptions options = {}) {
  Layout seen;
  BoxDriver driver({[&](HWND box) {
    seen.frame = FrameOf(box);
    seen.label = tk::MsgBoxLabel().GetRect();
    seen.labelText = tk::MsgBoxLabel().Text();
    seen.buttons = ButtonsOf(box);
    seen.icon = reinterpret_cast<INT_PTR>(GetPropA(box, "msg_wnd"));
    PostKey(box, VK_ESCAPE);
  }}, BoxWait::Shown);
  tk::Ex_MsgBox(owner, text, options);
  EXPECT_FALSE(driver.TimedOut());
  return seen;
}

}  // namespace tvtest
