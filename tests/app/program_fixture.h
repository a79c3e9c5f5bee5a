#pragma once
// The real program started once in a test process (start-up as the process
// entry runs it, without its message loop: the tests pump), its main window
// and controls, real mouse input, and a script that answers the file dialog
// and the message boxes the program opens. The script runs from a timer of
// this thread, which every modal loop of the program dispatches, so it reads
// and answers them between two of their messages.
#include <gtest/gtest.h>
#include <windows.h>

#include <commdlg.h>
#include <dlgs.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/main_form_design.h"
#include "app/program.h"
#include "form/form.h"
#include "toolkit/msgbox/ex_msgbox.h"
#include "tests/form/form_fixture.h"

namespace tvtest {

// Starts the program before the first test and ends it after the last, as
// closing the main window and the end of the process do.
class ProgramEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    SetCursorPos(1200, 1000);
    ASSERT_TRUE(app::StartProgram(SW_SHOWNORMAL));
    PumpFor(300);
  }
  void TearDown() override {
    const HWND window = MainWindowHandle();
    if (IsWindow(window)) PostMessageA(window, WM_CLOSE, 0, 0);
    WaitUntil([&] { return !IsWindow(window); });
    app::EndProgram();
    app::ExitCleanUp();
  }

 private:
  static HWND MainWindowHandle() {
    return app::Program::Current() != nullptr ? app::Program::Current()->MainWindowHandle() : nullptr;
  }
};

// The files in a folder now (the desktop before and after a generation).
inline std::set<std::filesystem::path> FilesIn(const std::filesystem::path& folder) {
  std::set<std::filesystem::path> found;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) found.insert(entry.path());
  return found;
}

// The running program; the tests run between its start and its end.
inline app::Program& Program() {
  app::Program* program = app::Program::Current();
  if (program == nullptr) ADD_FAILURE() << "the program is not running";
  return *program;
}

inline HWND MainWindow() { return Program().MainWindowHandle(); }

inline form::Control& FormControl(std::string_view name) {
  form::Form* mainForm = Program().MainForm();
  form::Control* control = mainForm != nullptr ? mainForm->FindControl(name) : nullptr;
  if (control == nullptr) ADD_FAILURE() << "no form control " << std::string(name);
  return *control;
}

// The centre of a drawn control, in screen coordinates.
inline POINT CentreOf(const tk::Ex_Control& control) {
  const tk::RectF r = control.GetRect();
  POINT at{static_cast<LONG>(r.X + r.Width / 2), static_cast<LONG>(r.Y + r.Height / 2)};
  ClientToScreen(MainWindow(), &at);
  return at;
}

// A real click (through the system's input queue), then time for the
// program to act on it and for any modal it opened to be answered.
inline void RealClick(POINT at) {
  SetCursorPos(at.x, at.y);
  PumpFor(100);
  ClickAt(at);
  PumpFor(400);
  SetCursorPos(1200, 1000);
  PumpFor(100);
}

// Waits until what the screen shows meets shown(), looking at it a few times
// a second: Wine hands a window's drawing to the display only when the
// window's thread has been idle for a moment.
inline bool ScreenBecomes(const std::function<bool()>& shown, DWORD timeoutMs = 5000) {
  const ULONGLONG end = GetTickCount64() + timeoutMs;
  for (;;) {
    PumpFor(150);
    if (shown()) return true;
    if (GetTickCount64() >= end) return false;
  }
}

// The field's Unicode text, as GBK for comparing with the program's texts.
inline std::string ClassText(HWND combo) {
  wchar_t wide[64] = {};
  GetWindowTextW(combo, wide, 64);
  char text[128] = {};
  WideCharToMultiByte(936, 0, wide, -1, text, sizeof(text) - 1, nullptr, nullptr);
  return text;
}

// What the script saw of one modal window.
struct SeenModal {
  std::string kind;     // "dialog" or "box"
  std::string caption;  // a box's caption; a dialog's folder
  std::string text;     // a box's message; the file name a dialog offered
  std::vector<std::string> filters;  // a dialog's file types
  int icon = 0;                      // a box's icon code
  bool operator==(const SeenModal&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const SeenModal& seen) {
  return out << seen.kind << " {" << seen.caption << "} {" << seen.text << "} icon " << seen.icon;
}

// Something to do while a modal window is up, before the script answers it:
// runs once for each modal window, from the script's timer, and may dispatch
// messages meanwhile (a drag onto the main window, say).
using WhileModalOpen = std::function<void(HWND modal)>;

// Answers the modal windows the program opens on this thread, in order: a
// file dialog gets the next file name of the script typed in and confirmed
// (none left, or an empty one: it is cancelled); a message box (whose text
// is its label's, read on this thread) gets a real click on the push button
// of the next of boxAnswers (a result code), or is closed when none is left.
class ModalScript {
 public:
  explicit ModalScript(std::vector<std::string> fileNames = {}, std::vector<int> boxAnswers = {},
                       WhileModalOpen whileOpen = {})
      : fileNames_(fileNames.begin(), fileNames.end()),
        boxAnswers_(boxAnswers.begin(), boxAnswers.end()),
        whileOpen_(std::move(whileOpen)) {
    Current() = this;
    timer_ = SetTimer(nullptr, 0, 40, &ModalScript::Tick);
  }
  ~ModalScript() {
    KillTimer(nullptr, timer_);
    Current() = nullptr;
  }
  ModalScript(const ModalScript&) = delete;
  ModalScript& operator=(const ModalScript&) = delete;

  const std::vector<SeenModal>& Seen() const { return seen_; }
  // A modal window of the main window is on screen now.
  static bool AnyOpen() { return OpenModal() != nullptr; }
  std::vector<SeenModal> Take() { return std::exchange(seen_, {}); }

 private:
  static ModalScript*& Current() {
    static ModalScript* current = nullptr;
    return current;
  }
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    if (Current() != nullptr) Current()->Step();
  }

  struct ModalSearch {
    HWND skip = nullptr;
    HWND found = nullptr;
  };
  // A named CALLBACK: a lambda does not convert to the 32-bit __stdcall type.
  static BOOL CALLBACK FindModal(HWND window, LPARAM data) {
    auto* search = reinterpret_cast<ModalSearch*>(data);
    if (window == search->skip || !IsWindowVisible(window) || GetWindow(window, GW_OWNER) != MainWindow()) return TRUE;
    search->found = window;
    return FALSE;
  }

  static HWND OpenModal(HWND skip = nullptr) {
    ModalSearch search{skip};
    EnumThreadWindows(GetCurrentThreadId(), FindModal, reinterpret_cast<LPARAM>(&search));
    return search.found;
  }

  void Step() {
    HWND modal = OpenModal();
    // The hook of this modal is running (and dispatching messages): it is
    // answered once the hook is done. A modal that comes up beside or over
    // it is answered as usual.
    if (modal != nullptr && modal == hookModal_) {
      modal = OpenModal(hookModal_);
      if (modal == nullptr) return;
    }
    if (modal == nullptr) {
      current_ = nullptr;
      return;
    }
    if (modal != current_) {
      current_ = modal;
      ticks_ = 0;
    }
    // A few ticks for the window to fill its controls, then answer; if it is
    // still there long after, end it.
    ++ticks_;
    if (ticks_ == 4) {
      if (whileOpen_ && hookModal_ == nullptr) {
        hookModal_ = modal;
        whileOpen_(modal);
        hookModal_ = nullptr;
        if (!IsWindow(modal)) return;
        current_ = modal;
        ticks_ = 4;
      }
      Answer(modal);
    }
    // A box takes no click while it fades in: the click is made once it has.
    if (ticks_ > 4 && pendingClick_ && !tk::MsgBoxWindow().Redrawing()) {
      ClickAt(*std::exchange(pendingClick_, std::nullopt));
    }
    if (ticks_ == 60) PostMessageA(modal, WM_CLOSE, 0, 0);
  }

  void Answer(HWND modal) {
    if (GetDlgItem(modal, cmb1) != nullptr) {
      AnswerDialog(modal);
      return;
    }
    const auto icon = static_cast<int>(reinterpret_cast<INT_PTR>(GetPropA(modal, tk::MsgBoxIconProperty)));
    seen_.push_back({"box", WindowText(modal), tk::MsgBoxLabel().Text(), {}, icon});
    if (!boxAnswers_.empty()) {
      const std::string code = std::to_string(boxAnswers_.front());
      boxAnswers_.pop_front();
      for (int i = 0; i < tk::MsgBoxButtonCount; ++i) {
        tk::Ex_Button& button = tk::MsgBoxButton(i);
        if (button.Ref().Window() != modal || button.Tag() != code) continue;
        const tk::RectF r = button.GetRect();
        POINT at{static_cast<LONG>(r.X + r.Width / 2), static_cast<LONG>(r.Y + r.Height / 2)};
        ClientToScreen(modal, &at);
        pendingClick_ = at;
        return;
      }
    }
    PostMessageA(modal, WM_CLOSE, 0, 0);
  }

  void AnswerDialog(HWND dialog) {
    // The dialog is a Unicode one: its messages carry UTF-16, read back here
    // as GBK, the program's texts.
    SeenModal seen{"dialog", {}, {}, {}};
    wchar_t text[MAX_PATH * 2] = {};
    SendMessageW(dialog, CDM_GETFOLDERPATH, MAX_PATH * 2, reinterpret_cast<LPARAM>(text));
    seen.caption = Gbk(text);
    text[0] = L'\0';
    SendMessageW(dialog, CDM_GETSPEC, MAX_PATH * 2, reinterpret_cast<LPARAM>(text));
    seen.text = Gbk(text);
    const HWND types = GetDlgItem(dialog, cmb1);
    const auto count = static_cast<int>(SendMessageW(types, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      text[0] = L'\0';
      SendMessageW(types, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      seen.filters.push_back(Gbk(text));
    }
    seen_.push_back(seen);
    std::string name;
    if (!fileNames_.empty()) {
      name = fileNames_.front();
      fileNames_.pop_front();
    }
    if (name.empty()) {
      PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
      return;
    }
    // The file name box: a combo box in newer dialogs, an edit in older.
    const int nameBox = GetDlgItem(dialog, cmb13) != nullptr ? cmb13 : edt1;
    const std::wstring wideName = Wide(name);
    SendMessageW(dialog, CDM_SETCONTROLTEXT, static_cast<WPARAM>(nameBox), reinterpret_cast<LPARAM>(wideName.c_str()));
    PostMessageA(dialog, WM_COMMAND, IDOK, 0);
  }

  // The window's own (Unicode) text, as GBK: what the title bar and the
  // taskbar show, on any language setting.
  static std::string WindowText(HWND window) {
    wchar_t text[256] = {};
    InternalGetWindowText(window, text, 256);
    return Gbk(text);
  }
  static std::string Gbk(const wchar_t* text) {
    char bytes[MAX_PATH * 4] = {};
    WideCharToMultiByte(936, 0, text, -1, bytes, sizeof(bytes) - 1, nullptr, nullptr);
    return bytes;
  }
  static std::wstring Wide(const std::string& gbk) {
    wchar_t units[MAX_PATH * 2] = {};
    MultiByteToWideChar(936, 0, gbk.c_str(), -1, units, MAX_PATH * 2 - 1);
    return units;
  }

  std::deque<std::string> fileNames_;
  std::deque<int> boxAnswers_;
  WhileModalOpen whileOpen_;
  std::vector<SeenModal> seen_;
  UINT_PTR timer_ = 0;
  HWND current_ = nullptr;
  int ticks_ = 0;
  HWND hookModal_ = nullptr;  // the modal whose whileOpen hook runs
  std::optional<POINT> pendingClick_;
};

}  // namespace tvtest
