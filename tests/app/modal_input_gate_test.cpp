// A screen reader's actions while the program's modal windows hold the main
// window: default actions asked from a second process under the
// confirmation, the outcome box and the file dialog (browse, generate, the
// close button, the contact link, the link strip) are refused with an error
// and change nothing; once the modal window has gone, each works again.
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "accessible_client.h"
#include "app/costume_acceptance.h"
#include "converter/file_io.h"
#include "program_fixture.h"
#include "toolkit/core/text.h"
#include "tests/support/import_hook.h"
#include "tests/support/scratch_folder.h"

namespace tvtest {
namespace {

::testing::Environment* const kProgram = ::testing::AddGlobalTestEnvironment(new ProgramEnvironment);

// The main window's children as a screen reader numbers them (see the tree
// in main_window_accessibility_test.cpp).
constexpr char kClose[] = "1";
constexpr char kBrowse[] = "6";
constexpr char kGenerate[] = "7";
constexpr char kContactLink[] = "8";
constexpr char kLinkStrip[] = "10";
const std::vector<std::string> kActions = {kClose, kBrowse, kGenerate, kContactLink, kLinkStrip};

constexpr char kRefused[] = "80070005";  // E_ACCESSDENIED
constexpr char kDone[] = "0";            // S_OK

// What the actions did: links opened (ShellExecute's file and parameters)
// and close requests that reached the program's routines.
struct Effects {
  std::vector<std::string> opened;
  int closeRequests = 0;
};
Effects& Seen() {
  static Effects effects;
  return effects;
}

HINSTANCE WINAPI RecordOpen(HWND, LPCSTR, LPCSTR file, LPCSTR parameters, LPCSTR, INT) {
  Seen().opened.push_back(std::string(file != nullptr ? file : "") + " " + (parameters != nullptr ? parameters : ""));
  return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(33));
}
// The contact link opens its browser through the wide call.
HINSTANCE WINAPI RecordOpenWide(HWND, LPCWSTR, LPCWSTR file, LPCWSTR parameters, LPCWSTR, INT) {
  Seen().opened.push_back((file != nullptr ? tk::ToNarrow(file) : "") + " " +
                          (parameters != nullptr ? tk::ToNarrow(parameters) : ""));
  return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(33));
}

// The close button's request reaches the window's routines and stops there:
// the program stays for the next test.
LRESULT KeepOpen(HWND, UINT message, WPARAM, LPARAM) {
  if (message != WM_CLOSE) return tk::NotHandled;
  ++Seen().closeRequests;
  return 0;
}

class ModalInputGate : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(hook_.Installed());
    ASSERT_TRUE(wideHook_.Installed());
    Seen() = {};
    window_ = tk::WindowAt(tk::FindWindowIndex(MainWindow()));
    ASSERT_NE(window_, nullptr);
    window_->SetOnMessage(&KeepOpen);
    for (const auto& entry : std::filesystem::directory_iterator(app::DesktopFolder())) before_.insert(entry.path());
    const std::string costume(std::string("Neople Img File\0", 16) + std::string(64, '\0'));
    costume_ = folder_.Write("costume.img", app::ByteBuffer(costume.begin(), costume.end()));
    app::AcceptCostumeFile(costume_);
  }
  void TearDown() override {
    if (tk::Ex_Window* window = tk::WindowAt(tk::FindWindowIndex(MainWindow()))) window->SetOnMessage(nullptr);
    for (const auto& entry : std::filesystem::directory_iterator(app::DesktopFolder())) {
      if (before_.count(entry.path()) == 0) std::filesystem::remove(entry.path());
    }
  }

  // Once nothing is up any more: each action, asked on its own, is done and
  // does what it does.
  void ExpectEachActionWorks() {
    ASSERT_FALSE(ModalScript::AnyOpen());
    Seen() = {};
    {
      ModalScript script({""}, {tk::MsgBoxResultNo});
      EXPECT_EQ(RunWalker(std::string("do ") + kBrowse), std::vector<std::string>{kDone});
      ASSERT_TRUE(WaitUntil([&] { return script.Seen().size() == 1 && !ModalScript::AnyOpen(); }, 20000));
      EXPECT_EQ(script.Seen()[0].kind, "dialog") << "browse";
      EXPECT_EQ(RunWalker(std::string("do ") + kGenerate), std::vector<std::string>{kDone});
      ASSERT_TRUE(WaitUntil([&] { return script.Seen().size() == 2 && !ModalScript::AnyOpen(); }, 20000));
      EXPECT_EQ(script.Seen()[1].caption, "询问:") << "generate";
    }
    EXPECT_EQ(RunWalker(std::string("do ") + kClose + " " + kContactLink + " " + kLinkStrip),
              (std::vector<std::string>{kDone, kDone, kDone}));
    EXPECT_TRUE(WaitUntil([] { return Seen().closeRequests == 1 && Seen().opened.size() == 2; }))
        << Seen().closeRequests << " close requests, " << Seen().opened.size() << " links opened";
  }

  // Asks every action while a modal window is up; the answers.
  static std::vector<std::string> AskAll() {
    std::string command = "do";
    for (const std::string& child : kActions) command += " " + child;
    return RunWalker(command);
  }

  void ExpectNothingChanged() {
    FlushMessages();
    EXPECT_TRUE(Seen().opened.empty()) << "a link was opened: " << Seen().opened.front();
    EXPECT_EQ(Seen().closeRequests, 0);
    EXPECT_TRUE(IsWindow(MainWindow()));
    EXPECT_EQ(Program().PathEdit().Text(), costume_);
  }

  const ImportHook hook_{"shell32.dll", "ShellExecuteA", reinterpret_cast<void*>(&RecordOpen)};
  const ImportHook wideHook_{"shell32.dll", "ShellExecuteW", reinterpret_cast<void*>(&RecordOpenWide)};
  tk::Ex_Window* window_ = nullptr;
  ScratchFolder folder_;
  std::string costume_;
  std::set<std::filesystem::path> before_;
};

const std::vector<std::string> kAllRefused(kActions.size(), kRefused);

// A real click on the control that brings up the script's first modal
// window; clicked again only while none has come up (the first click after
// start-up may only wake the window), never while one is up.
void ClickUntilAModalComesUp(const tk::Ex_Control& control, const ModalScript& script) {
  const auto cameUp = [&] { return !script.Seen().empty() || ModalScript::AnyOpen(); };
  for (int attempt = 0; attempt < 3 && !cameUp(); ++attempt) {
    RealClick(CentreOf(control));
    WaitUntil(cameUp, 3000);
  }
}

TEST_F(ModalInputGate, UnderTheConfirmationAndTheOutcomeBoxActionsAreRefused) {
  // "是" to the confirmation, the outcome box closed: each is asked every
  // action while it is up.
  std::vector<std::vector<std::string>> answers;
  {
    ModalScript script({}, {tk::MsgBoxResultYes}, [&](HWND) { answers.push_back(AskAll()); });
    ClickUntilAModalComesUp(Program().GenerateButton(), script);
    ASSERT_TRUE(WaitUntil([&] { return script.Seen().size() == 2 && !ModalScript::AnyOpen(); }, 30000))
        << script.Seen().size() << " modal windows";
    // No dialog and no second question came up under them.
    EXPECT_EQ(script.Seen()[0].caption, "询问:");
    EXPECT_EQ(script.Seen()[1].caption, "Tarnwick");
  }
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(answers[0], kAllRefused) << "under the confirmation";
  EXPECT_EQ(answers[1], kAllRefused) << "under the outcome box";
  ExpectNothingChanged();
  ExpectEachActionWorks();
}

TEST_F(ModalInputGate, UnderTheFileDialogActionsAreRefused) {
  std::vector<std::vector<std::string>> answers;
  {
    // The dialog is cancelled.
    ModalScript script({""}, {}, [&](HWND) { answers.push_back(AskAll()); });
    ClickUntilAModalComesUp(Program().BrowseButton(), script);
    ASSERT_TRUE(WaitUntil([&] { return script.Seen().size() == 1 && !ModalScript::AnyOpen(); }, 30000));
    EXPECT_EQ(script.Seen()[0].kind, "dialog");
  }
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0], kAllRefused) << "under the file dialog";
  ExpectNothingChanged();
  ExpectEachActionWorks();
}

}  // namespace
}  // namespace tvtest
