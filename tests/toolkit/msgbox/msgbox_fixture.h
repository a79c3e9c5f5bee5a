#pragma once
// Shared pieces of the message-box tests: the box's start-up (caption parts
// and icon strip), a driver that acts on the open box from a thread timer
// while Ex_MsgBox runs its own loop, posted keys and clicks, real keys and
// clicks through the system's input queue, what the screen shows, recorders
// of MessageBeep and EnableWindow, and an owner window to hand the box.
#include <algorithm>
#include <concepts>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/images/builtin_images.h"
#include "tests/support/toolkit_env.h"
#include "toolkit/controls/caption_factory.h"
#include "toolkit/msgbox/ex_msgbox.h"
#include "tests/support/import_hook.h"
#include "tests/support/input.h"
#include "tests/support/screen.h"
#include "tests/toolkit/window/window_fixture.h"

namespace tvtest {

// After the toolkit's own start-up (toolkit_env.h): what the program sets
// up for its boxes.
class MsgBoxEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    tk::InstallCaptionParts();
    tk::SetMsgBoxIconStrip(data::MsgBoxIconStripPng());
  }
};
inline ::testing::Environment* const kMsgBoxEnvironment =
    ::testing::AddGlobalTestEnvironment(new MsgBoxEnvironment);

// The window of the box being shown; null between boxes.
inline HWND OpenBox() {
  const tk::WindowEntry* entry = tk::EntryAt(tk::MsgBoxWindow().WindowIndex());
  return entry != nullptr ? entry->handle : nullptr;
}

// Shown and its first frame in: from now on it takes clicks.
inline bool BoxReady(HWND box) { return IsWindowVisible(box) && tk::MsgBoxWindow().Redrawing() == 0; }

// ---- Input, posted as the system would queue it -----------------------------

inline void PostKey(HWND window, WPARAM key) {
  PostMessageA(window, WM_KEYDOWN, key, 1);
  PostMessageA(window, WM_KEYUP, key, static_cast<LPARAM>(0xC0000001u));
}

// Alt held: bit 29 of the key data.
inline void PostAltF4(HWND window) { PostMessageA(window, WM_SYSKEYDOWN, VK_F4, static_cast<LPARAM>(0x20000001u)); }

inline void PostClick(HWND window, int x, int y) {
  PostMessageA(window, WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
  PostMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
  PostMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

// A click in the middle of a control.
inline void PostClickOn(HWND window, const tk::RectF& r) {
  PostClick(window, static_cast<int>(r.X + r.Width / 2), static_cast<int>(r.Y + r.Height / 2));
}

// The caption close button of the open box.
inline tk::RectF CloseButtonRect() {
  tk::Ex_Window& window = tk::MsgBoxWindow();
  const int index = window.WindowIndex();
  const tk::ControlEntry* entry =
      tk::ControlEntryAt(index, tk::FindControlPosition(index, window.CaptionButtonId(tk::CaptionCloseBit)));
  return entry != nullptr ? entry->rect : tk::RectF();
}

// ---- Real input, through the system's input queue ---------------------------

// Where a point of a window is on the screen.
inline POINT OnScreen(HWND window, int x, int y) {
  POINT at{x, y};
  ClientToScreen(window, &at);
  return at;
}

// The middle of a control of the window, on the screen.
inline POINT OnScreen(HWND window, const tk::RectF& r) {
  return OnScreen(window, static_cast<int>(r.X + r.Width / 2), static_cast<int>(r.Y + r.Height / 2));
}

// Moves the real pointer over the middle of a window.
inline void PointAt(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  SetCursorPos((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// Strokes keys on the keyboard, one after the other: they go to the window
// that has the keyboard focus, whichever that is.
inline void PressKeys(const std::vector<WORD>& keys) {
  std::vector<INPUT> strokes;
  for (const WORD key : keys) {
    INPUT down{};
    down.type = INPUT_KEYBOARD;
    down.ki.wVk = key;
    INPUT up = down;
    up.ki.dwFlags = KEYEVENTF_KEYUP;
    strokes.push_back(down);
    strokes.push_back(up);
  }
  SendInput(static_cast<UINT>(strokes.size()), strokes.data(), sizeof(INPUT));
}

// The box is the foreground window and has the keyboard focus: keys pressed
// now reach it. (Under Xvfb without a window manager the X server gives the
// keyboard to the window under the pointer: move the pointer there first.)
inline bool TakesKeys(HWND box) { return GetForegroundWindow() == box && GetFocus() == box; }

// ---- What the screen shows ----------------------------------------------------

inline RECT FrameOf(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  return r;
}


// ---- The driver -------------------------------------------------------------

// When a step may act on a box: once it is shown (keys), once its first
// frame is in too (mouse input is not routed before), or once the screen
// shows it settled as well: two captures of it in a row are equal, past
// its fade-in.
enum class BoxWait { Shown, FirstFrame, Settled };

// Acts on the box from a thread timer (10 ms), which Ex_MsgBox's own loop
// dispatches: each step runs once, in order, as soon as a box is ready.
// Posted input is handled before the next tick (the queue delivers posted
// messages before timer messages), so a step that closes a box is done
// before the next step looks for one. Every box still open after the time
// limit is destroyed, so that no test can hang: also a box that lost the
// shared window object to another one.
class BoxDriver {
 public:
  using Action = std::function<void(HWND box)>;
  using Condition = std::function<bool(HWND box)>;
  // What a step does, and when it is given, what else it waits for.
  struct Step {
    // A plain action is a step that waits for nothing more.
    template <class Act>
      requires std::invocable<Act&, HWND>
    Step(Act what) : act(std::move(what)) {}
    Step(Condition when, Action what) : act(std::move(what)), until(std::move(when)) {}
    Action act;
    Condition until;
  };

  explicit BoxDriver(std::vector<Step> steps, BoxWait wait = BoxWait::FirstFrame, ULONGLONG limitMs = 10000)
      : steps_(std::move(steps)), wait_(wait), limit_(limitMs), start_(GetTickCount64()) {
    self_ = this;
    timer_ = SetTimer(nullptr, 0, 10, &Tick);
  }
  ~BoxDriver() {
    KillTimer(nullptr, timer_);
    self_ = nullptr;
  }
  BoxDriver(const BoxDriver&) = delete;
  BoxDriver& operator=(const BoxDriver&) = delete;

  size_t StepsRun() const { return next_; }
  bool TimedOut() const { return timedOut_; }

 private:
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    if (self_ != nullptr) self_->Step1();
  }
  void Step1() {
    const HWND box = OpenBox();
    if (box != nullptr && std::find(seen_.begin(), seen_.end(), box) == seen_.end()) seen_.push_back(box);
    if (GetTickCount64() - start_ > limit_) {
      for (HWND shown : seen_) {
        if (!IsWindow(shown)) continue;
        timedOut_ = true;
        DestroyWindow(shown);
      }
      return;
    }
    if (box == nullptr || next_ >= steps_.size() || !Ready(box)) return;
    const Step& step = steps_[next_];
    if (step.until && !step.until(box)) return;
    ++next_;
    step.act(box);
  }
  bool Ready(HWND box) {
    switch (wait_) {
      case BoxWait::Shown: return IsWindowVisible(box) != FALSE;
      case BoxWait::FirstFrame: return BoxReady(box);
      case BoxWait::Settled: {
        if (!BoxReady(box)) {
          last_.reset();
          return false;
        }
        ScreenShot now(FrameOf(box));
        const bool same = last_ && *last_ == now;
        last_ = std::move(now);
        return same;
      }
    }
    return false;
  }

  static inline BoxDriver* self_ = nullptr;
  std::vector<Step> steps_;
  std::vector<HWND> seen_;  // every box shown while this driver ran
  std::optional<ScreenShot> last_;  // the previous capture of the box, while settling
  size_t next_ = 0;
  BoxWait wait_;
  ULONGLONG limit_;
  ULONGLONG start_;
  UINT_PTR timer_ = 0;
  bool timedOut_ = false;
};

// ---- Recorders of system calls ----------------------------------------------

// MessageBeep calls while it lives: recorded, not sounded.
class BeepRecorder {
 public:
  BeepRecorder()
      : hook_("user32.dll", "MessageBeep", [this](auto, UINT type) {
          calls_.push_back(type);
          return TRUE;
        }) {}
  bool Installed() const { return hook_.Installed(); }
  std::vector<UINT>& Calls() { return calls_; }

 private:
  std::vector<UINT> calls_;
  Intercept<BOOL, UINT> hook_;
};

// EnableWindow calls while it lives, as (window, enable).
class EnableRecorder {
 public:
  EnableRecorder()
      : hook_("user32.dll", "EnableWindow", [this](auto real, HWND window, BOOL enable) {
          calls_.emplace_back(window, enable);
          return real(window, enable);
        }) {}
  bool Installed() const { return hook_.Installed(); }
  std::vector<std::pair<HWND, BOOL>>& Calls() { return calls_; }

 private:
  std::vector<std::pair<HWND, BOOL>> calls_;
  Intercept<BOOL, HWND, BOOL> hook_;
};

// ---- What a box shows ---------------------------------------------------------

struct ShownButton {
  std::string caption;
  std::string tag;
  tk::RectF rect;
  bool focused = false;
};

// The push buttons registered in the box, from left to right.
inline std::vector<ShownButton> ButtonsOf(HWND box) {
  std::vector<ShownButton> shown;
  const int index = tk::FindWindowIndex(box);
  const tk::WindowEntry* entry = tk::EntryAt(index);
  if (entry == nullptr) return shown;
  for (const tk::ControlEntry& control : entry->controls) {
    if (control.kind != tk::KindPushButton) continue;
    auto* button = static_cast<tk::Ex_Button*>(control.control);
    shown.push_back({button->Text(), button->Tag(), control.rect, button->HasFocus() == 1});
  }
  std::sort(shown.begin(), shown.end(), [](const ShownButton& a, const ShownButton& b) { return a.rect.X < b.rect.X; });
  return shown;
}

// The window's own Unicode title (what the title bar, the taskbar and the X
// window's name show), as GBK for comparing with the program's texts.
inline std::string TitleOf(HWND window) {
  wchar_t wide[256] = {};
  InternalGetWindowText(window, wide, 256);
  char title[512] = {};
  WideCharToMultiByte(936, 0, wide, -1, title, sizeof(title) - 1, nullptr, nullptr);
  return title;
}

// ---- The fixture --------------------------------------------------------------

class MsgBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ParkCursor();
    FlushMessages();
  }
  void TearDown() override {
    for (HWND window : windows_) {
      if (IsWindow(window)) DestroyWindow(window);
    }
    FlushMessages();
  }

  // A plain top-level window, shown and active, to own boxes.
  HWND PlainOwner(const char* title = "Owner") {
    HWND owner = MakeTopLevel(300, 120, WS_POPUP | WS_CAPTION | WS_SYSMENU, title, 60, 60);
    windows_.push_back(owner);
    ShowWindow(owner, SW_SHOW);
    SetActiveWindow(owner);
    FlushMessages();
    return owner;
  }
  // A skinned window, shown and active, to own boxes.
  HWND SkinnedOwner(tk::Ex_Window& window, tk::WindowOptions options, int width = 300, int height = 120) {
    HWND owner = MakeTopLevel(width, height, WS_POPUP, "Skinned owner", 60, 60);
    windows_.push_back(owner);
    window.Create(owner, options);
    FinishFadeIn(owner, window);
    ShowWindow(owner, SW_SHOW);
    SetActiveWindow(owner);
    FlushMessages();
    return owner;
  }

  std::vector<HWND> windows_;
};

}  // namespace tvtest
