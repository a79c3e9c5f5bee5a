// The main form's open-file dialog: the real common dialog, driven from a
// second thread that reads its controls and answers it while the form's
// thread runs the dialog's modal loop.
#include "main_form_fixture.h"

#include <commdlg.h>
#include <dlgs.h>

#include <fstream>
#include <string>

namespace tvtest {
namespace {

using namespace app::main_form;

TEST(DialogFilter, TurnsTheFormsFilterIntoTheDialogsDoubleZeroList) {
  using namespace std::string_literals;
  const struct {
    std::string_view form;
    std::string dialog;
  } cases[] = {
      {"(*img)|*.img", "(*img)\0*.img\0\0"s},
      {"Img|*.img|All|*.*", "Img\0*.img\0All\0*.*\0\0"s},
      {"Img|*.img|", "Img\0*.img\0\0"s},
      {"", "\0\0"s},
      // 0x81 0x7C is one GBK character whose second byte is '|'.
      {"\x81\x7C|*.img", "\x81\x7C\0*.img\0\0"s},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(form::DialogFilter(c.form), c.dialog) << "filter " << std::string(c.form);
  }
}

TEST(ProgramFolder, IsTheFolderOfTheRunningProgram) {
  EXPECT_EQ(_stricmp(form::ProgramFolder().c_str(), TV_TEST_BINARY_FOLDER), 0)
      << form::ProgramFolder() << " vs " << TV_TEST_BINARY_FOLDER;
}

// What the driver saw in the open dialog.
struct SeenDialog {
  bool found = false;
  std::string folder;
  std::wstring wideFolder;
  std::string fileName;
  std::vector<std::string> filters;
};

std::string Gbk(const wchar_t* text) {
  char bytes[MAX_PATH * 4] = {};
  WideCharToMultiByte(936, 0, text, -1, bytes, sizeof(bytes) - 1, nullptr, nullptr);
  return bytes;
}

// Waits on its own thread for the dialog owned by owner, reads it, then
// types typed (if any) and presses OK, or cancels.
class DialogDriver {
 public:
  DialogDriver(HWND owner, std::string typed) : owner_(owner), typed_(std::move(typed)) {
    thread_.reset(CreateThread(nullptr, 0, &DialogDriver::Run, this, 0, nullptr));
  }
  ~DialogDriver() {
    if (thread_) WaitForSingleObject(thread_.get(), INFINITE);
  }
  const SeenDialog& Seen() {
    if (thread_) WaitForSingleObject(thread_.get(), INFINITE);
    return seen_;
  }

 private:
  static DWORD WINAPI Run(void* self) {
    static_cast<DialogDriver*>(self)->Drive();
    return 0;
  }
  HWND FindDialog() const {
    for (int i = 0; i < 400; ++i) {
      for (HWND w = FindWindowExA(nullptr, nullptr, "#32770", nullptr); w;
           w = FindWindowExA(nullptr, w, "#32770", nullptr)) {
        if (GetWindow(w, GW_OWNER) == owner_ && IsWindowVisible(w)) return w;
      }
      Sleep(25);
    }
    return nullptr;
  }
  // The dialog fills its controls after it shows: its file types and the
  // folder it lists are there once it is ready to be read.
  static bool Filled(HWND dialog) {
    for (int i = 0; i < 400; ++i) {
      wchar_t folder[MAX_PATH * 2] = {};
      SendMessageW(dialog, CDM_GETFOLDERPATH, MAX_PATH * 2, reinterpret_cast<LPARAM>(folder));
      if (SendMessageW(GetDlgItem(dialog, cmb1), CB_GETCOUNT, 0, 0) > 0 && folder[0] != L'\0') return true;
      Sleep(25);
    }
    return false;
  }
  void Drive() {
    const HWND dialog = FindDialog();
    if (dialog == nullptr || !Filled(dialog)) return;
    seen_.found = true;
    // A Unicode dialog: its messages carry UTF-16.
    wchar_t text[MAX_PATH * 2] = {};
    SendMessageW(dialog, CDM_GETFOLDERPATH, MAX_PATH * 2, reinterpret_cast<LPARAM>(text));
    seen_.folder = Gbk(text);
    seen_.wideFolder = text;
    text[0] = L'\0';
    SendMessageW(dialog, CDM_GETSPEC, MAX_PATH * 2, reinterpret_cast<LPARAM>(text));
    seen_.fileName = Gbk(text);
    const HWND types = GetDlgItem(dialog, cmb1);
    const auto count = static_cast<int>(SendMessageW(types, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      text[0] = L'\0';
      SendMessageW(types, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      seen_.filters.push_back(Gbk(text));
    }
    if (!typed_.empty()) {
      // The file name box: a combo box in newer dialogs, an edit in older.
      const int nameBox = GetDlgItem(dialog, cmb13) != nullptr ? cmb13 : edt1;
      wchar_t typed[MAX_PATH * 2] = {};
      MultiByteToWideChar(936, 0, typed_.c_str(), -1, typed, MAX_PATH * 2 - 1);
      SendMessageW(dialog, CDM_SETCONTROLTEXT, static_cast<WPARAM>(nameBox), reinterpret_cast<LPARAM>(typed));
      PostMessageA(dialog, WM_COMMAND, IDOK, 0);
      for (int i = 0; i < 120 && IsWindow(dialog); ++i) Sleep(25);
    }
    // Whatever happened, the dialog must not stay open.
    if (IsWindow(dialog)) PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
  }

  HWND owner_;
  std::string typed_;
  SeenDialog seen_;
  tk::KernelHandle thread_;
};

class CostumeDialog : public SharedMainForm<> {
 protected:
  void SetUp() override {
    SharedMainForm::SetUp();
    dialog_ = form_->FindFileDialog(app::main_form::CostumeDialog);
    ASSERT_NE(dialog_, nullptr);
    dialog_->FileName("");
  }

  // Opens the dialog modal to the form while a driver answers it.
  bool Open(const std::string& typed, SeenDialog* seen) {
    DialogDriver driver(form_->Handle(), typed);
    const bool chosen = dialog_->Open(form_->Handle());
    *seen = driver.Seen();
    PumpFor(30);
    return chosen;
  }

  // A real costume file in a folder of its own under the temporary folder.
  static std::string MakeCostume(const std::string& name) {
    char temp[MAX_PATH] = {};
    GetTempPathA(sizeof(temp), temp);
    const std::string folder = std::string(temp) + "form-dialog-test";
    CreateDirectoryA(folder.c_str(), nullptr);
    std::ofstream(folder + "\\" + name, std::ios::binary) << "Neople Img File";
    return folder;
  }

  form::FileDialog* dialog_ = nullptr;
};

TEST_F(CostumeDialog, OpensInTheInitialFolderWithTheImgFilterAndNoName) {
  const std::string folder = form::ProgramFolder();
  dialog_->InitialFolder(folder);
  SeenDialog seen;
  EXPECT_FALSE(Open("", &seen)) << "cancelled";
  ASSERT_TRUE(seen.found) << "no dialog appeared";
  EXPECT_EQ(_stricmp(seen.folder.c_str(), folder.c_str()), 0) << seen.folder;
  EXPECT_EQ(seen.filters, std::vector<std::string>{"(*img)"});
  EXPECT_EQ(seen.fileName, "");
  EXPECT_EQ(dialog_->FileName(), "") << "a cancel changes nothing";
}

TEST_F(CostumeDialog, ChosenPathIsTheFileNameAndAClearedNameIsNotPreselected) {
  const std::string folder = MakeCostume("时装.img");
  dialog_->InitialFolder(folder);
  SeenDialog seen;
  ASSERT_TRUE(Open("时装.img", &seen));
  EXPECT_EQ(_stricmp(dialog_->FileName().c_str(), (folder + "\\时装.img").c_str()), 0) << dialog_->FileName();

  // Kept, the name is shown again; cancelling keeps it.
  EXPECT_FALSE(Open("", &seen));
  EXPECT_EQ(seen.fileName, "时装.img");
  EXPECT_EQ(_stricmp(dialog_->FileName().c_str(), (folder + "\\时装.img").c_str()), 0);

  // Cleared after a refusal, the dialog opens with no name.
  dialog_->FileName("");
  EXPECT_FALSE(Open("", &seen));
  EXPECT_EQ(seen.fileName, "");
  EXPECT_EQ(_stricmp(seen.folder.c_str(), folder.c_str()), 0) << seen.folder;
  DeleteFileA((folder + "\\时装.img").c_str());
  RemoveDirectoryA(folder.c_str());
}

// A folder whose name GBK cannot spell (Hangul, an emoji): the dialog opens
// in it and gives the chosen file's path whole; as text it reads as far as
// GBK can show it.
TEST_F(CostumeDialog, OpensInAndChoosesFromAFolderNamedInAnyScript) {
  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  const std::wstring folder = std::wstring(temp) + L"의상 \U0001F600";
  CreateDirectoryW(folder.c_str(), nullptr);
  const std::wstring file = folder + L"\\c.img";
  {
    const HANDLE out = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(out, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(out, "Neople Img File", 15, &written, nullptr);
    CloseHandle(out);
  }
  dialog_->InitialFolderPath(folder);
  SeenDialog seen;
  ASSERT_TRUE(Open("c.img", &seen));
  EXPECT_EQ(_wcsicmp(seen.wideFolder.c_str(), folder.c_str()), 0) << "opened elsewhere";
  EXPECT_EQ(_wcsicmp(dialog_->FilePath().c_str(), file.c_str()), 0) << "the chosen path is not whole";
  EXPECT_EQ(dialog_->FileName(), Gbk(file.c_str())) << "as text: what GBK can show";
  DeleteFileW(file.c_str());
  RemoveDirectoryW(folder.c_str());
}

}  // namespace
}  // namespace tvtest
