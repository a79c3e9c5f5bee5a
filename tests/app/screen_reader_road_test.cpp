// What a blind player hears on the road by keys alone, told by a listener in
// another process as a screen reader hears it (out-of-context WinEvents,
// each event's object asked at once): every focus event names the control
// that has the focus, the boxes are announced with their text, and after
// the confirmation, the outcome, a cancelled dialog and a refusal the focus
// is back on a control, so the next key acts at once.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/costume_acceptance.h"
#include "converter/file_io.h"
#include <oleacc.h>

#include "program_fixture.h"
#include "tests/support/input.h"
#include "tests/support/scratch_folder.h"

namespace tvtest {
namespace {

::testing::Environment* const kProgram = ::testing::AddGlobalTestEnvironment(new ProgramEnvironment);

// The listener's marker: the first of the applications' own event numbers.
constexpr DWORD kMarkEvent = 0xA000;

// The listener program on this process, for the life of the object.
class Listener {
 public:
  Listener() {
    std::string command = std::string("\"") + TV_EVENT_LISTENER + "\" " + std::to_string(GetCurrentProcessId()) +
                          " \"" + out_ + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process_)) {
      ADD_FAILURE() << "could not start " << command;
      return;
    }
    EXPECT_TRUE(WaitUntil([&] { return !Lines().empty(); }, 20000)) << "the listener did not get ready";
  }
  ~Listener() {
    if (process_.hProcess == nullptr) return;
    PostThreadMessageA(process_.dwThreadId, WM_QUIT, 0, 0);
    if (!WaitUntil([&] { return WaitForSingleObject(process_.hProcess, 0) == WAIT_OBJECT_0; }, 10000)) {
      TerminateProcess(process_.hProcess, 1);
    }
    CloseHandle(process_.hThread);
    CloseHandle(process_.hProcess);
  }
  Listener(const Listener&) = delete;
  Listener& operator=(const Listener&) = delete;

  // Every line so far, "ready" first.
  std::vector<std::string> Lines() const {
    std::ifstream file(out_, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) lines.push_back(line);
    return lines;
  }
  // Until the listener hears this process: a process learns of a new hook
  // only at some later call to the system, and what it raised before is
  // lost. Markers are raised until one is told; what came before is not
  // the road's.
  void Connect(HWND window) {
    window_ = window;
    WaitUntil([&] { return Mark(2000); }, 20000);
    start_ = Lines().size();
  }
  // What was heard on the road: the lines since Connect, without the
  // system's own about windows (the main window, a box, the file dialog and
  // its controls), which come when the system tells them.
  std::vector<std::string> Road() const {
    std::vector<std::string> road;
    const std::vector<std::string> all = Lines();
    for (size_t i = start_; i < all.size(); ++i) {
      const std::string& line = all[i];
      const bool dialog = line.find("\t#32770\t") != std::string::npos;
      const bool window = line.rfind("focus\tTvForm\tTvForm\t0\t", 0) == 0 ||
                          line.rfind("focus\tEx_DirectUI\tEx_DirectUI\t0\t", 0) == 0;
      const bool mark = line.rfind("mark\t", 0) == 0;
      if (!dialog && !window && !mark) road.push_back(line);
    }
    return road;
  }
  // Until the listener has told everything raised so far, answering its
  // questions meanwhile: this thread's queue first (a focus is told from
  // it), then a marker, which it tells after everything before it.
  void Settle() {
    FlushMessages();
    EXPECT_TRUE(Mark(30000)) << "the listener did not catch up";
  }

 private:
  // Raises the next marker and waits until the listener has told it.
  bool Mark(DWORD timeoutMs) {
    const LONG mark = ++marks_;
    NotifyWinEvent(kMarkEvent, window_, OBJID_CLIENT, mark);
    const std::string told = "mark\t" + std::to_string(mark);
    return WaitUntil(
        [&] {
          const std::vector<std::string> lines = Lines();
          return std::find(lines.begin(), lines.end(), told) != lines.end();
        },
        timeoutMs);
  }

  ScratchFolder folder_;
  std::string out_ = folder_.File("heard.txt");
  PROCESS_INFORMATION process_{};
  HWND window_ = nullptr;
  LONG marks_ = 0;
  size_t start_ = 0;
};

// One line of the listener, from the expected values.
std::string Focus(const char* window, LONG child, LONG role, const std::string& name) {
  const bool own = std::string(window) == "main";
  const std::string type = own ? "TvForm" : "Ex_DirectUI";
  return std::string("focus\t") + type + "\t" + (std::string(window) == "class list" ? "ComboBox" : type) + "\t" +
         std::to_string(child) + "\t" + std::to_string(role) + "\t" + name;
}
std::string MainFocus(LONG child, LONG role, const std::string& name) { return Focus("main", child, role, name); }
std::string BoxFocus(LONG child, LONG role, const std::string& name) { return Focus("box", child, role, name); }
std::string Alert(const std::string& caption, const std::string& text) {
  return "alert\tEx_DirectUI\tEx_DirectUI\t0\t" + caption + "\t" + text;
}

void Key(WORD key, bool shift = false) {
  SendKey(key, shift);
  WaitUntil([] { return GetQueueStatus(QS_ALLINPUT) == 0; });
  FlushMessages();
}

TEST(ScreenReaderRoad, EachFocusNamesItsControlAndTheBoxesAreHeard) {
  const ScratchFolder folder;
  const std::string costume(std::string("Neople Img File\0", 16) + std::string(64, '\0'));
  const std::string costumePath = folder.Write("costume.img", app::ByteBuffer(costume.begin(), costume.end()));
  const std::string notImg = folder.Write("notes.img", app::ByteBuffer(40, 'x'));
  app::AcceptCostumeFile(costumePath);
  std::vector<std::filesystem::path> before;
  for (const auto& entry : std::filesystem::directory_iterator(app::DesktopFolder())) before.push_back(entry.path());

  Listener listener;
  // Each modal window is answered by keys once the reader has heard it.
  const auto answerByKeys = [&](std::vector<WORD> keys) {
    return [&listener, keys](HWND) {
      listener.Settle();
      for (const WORD key : keys) {
        Key(key);
        listener.Settle();
      }
    };
  };
  SetForegroundWindow(MainWindow());
  Program().FocusPathBox();
  listener.Connect(MainWindow());
  for (int i = 0; i < 3; ++i) {  // to browse, the class list, generate
    Key(VK_TAB);
    listener.Settle();
  }
  {
    // Generate: "否" is the default; Tab to "是", Enter; the outcome box's
    // "确认" is pressed by Enter.
    int box = 0;
    ModalScript script({}, {}, [&](HWND modal) {
      answerByKeys(box++ == 0 ? std::vector<WORD>{VK_TAB, VK_RETURN} : std::vector<WORD>{VK_RETURN})(modal);
    });
    Key(VK_RETURN);
    ASSERT_TRUE(WaitUntil([&] { return box == 2 && !ModalScript::AnyOpen(); }, 30000)) << box << " boxes";
  }
  listener.Settle();
  {
    // Tab to browse, Enter: the dialog is cancelled; Enter on browse again
    // at once: a file that is no costume is refused, and the refusal closed
    // by Enter. (The script answers the dialog: its own keys are the
    // system's.)
    bool refused = false;
    ModalScript script({"", notImg}, {}, [&](HWND modal) {
      if (GetDlgItem(modal, cmb1) != nullptr) {
        listener.Settle();
        return;
      }
      refused = true;
      answerByKeys({VK_RETURN})(modal);
    });
    Key(VK_TAB);
    listener.Settle();
    Key(VK_RETURN);
    ASSERT_TRUE(WaitUntil([] { return !ModalScript::AnyOpen(); }, 30000));
    listener.Settle();
    Key(VK_RETURN);
    ASSERT_TRUE(WaitUntil([&] { return refused && !ModalScript::AnyOpen(); }, 30000));
  }
  listener.Settle();
  for (const auto& entry : std::filesystem::directory_iterator(app::DesktopFolder())) {
    if (std::find(before.begin(), before.end(), entry.path()) == before.end()) std::filesystem::remove(entry.path());
  }

  // Child ids of the main window: 5 path box, 6 browse, 7 generate; of a
  // box: 2 its first (default) button, 3 the second. Roles: 42 text, 43
  // push button, 46 combo box.
  const std::string pathBox = MainFocus(5, ROLE_SYSTEM_TEXT, "拼合后的时装Img:");
  const std::string browse = MainFocus(6, ROLE_SYSTEM_PUSHBUTTON, "选择Img文件");
  const std::string generate = MainFocus(7, ROLE_SYSTEM_PUSHBUTTON, "生成无时装补丁(Kb级)");
  const std::string classList = "focus\tTvForm\tComboBox\t0\t46\t职业";
  const std::vector<std::string> expected = {
      browse,
      classList,
      generate,
      // The confirmation: "否" focused, Tab to "是".
      Alert("询问:", "确认所选的职业,为Img文件所适用的职业？\\n\\n如若非本职业Img替换后将发生未知错误！"),
      BoxFocus(2, ROLE_SYSTEM_PUSHBUTTON, "否"),
      BoxFocus(3, ROLE_SYSTEM_PUSHBUTTON, "是"),
      // Back on the main window, then the outcome.
      generate,
      Alert("Tarnwick", "生成补丁成功!已保存至桌面。"),
      BoxFocus(2, ROLE_SYSTEM_PUSHBUTTON, "确认"),
      // The generation ends on the path box.
      generate,
      pathBox,
      // Tab to browse; the dialog cancelled: the focus is back on browse.
      browse,
      browse,
      // Enter at once: the dialog again; the file refused.
      Alert("Tarnwick", "非Img格式文件！"),
      BoxFocus(2, ROLE_SYSTEM_PUSHBUTTON, "确认"),
      browse,
  };
  const std::vector<std::string> heard = listener.Road();
  EXPECT_EQ(heard.size(), expected.size());
  for (size_t i = 0; i < expected.size() || i < heard.size(); ++i) {
    EXPECT_EQ(i < heard.size() ? heard[i] : "(none)", i < expected.size() ? expected[i] : "(none)") << "event " << i;
  }
  if (HasFailure()) {
    for (size_t i = 0; i < heard.size(); ++i) std::printf("heard %zu: %s\n", i, heard[i].c_str());
    for (const std::string& line : listener.Lines()) std::printf("raw: %s\n", line.c_str());
  }
}

}  // namespace
}  // namespace tvtest
