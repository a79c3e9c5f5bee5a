// Costume acceptance through the running program: files dropped (the drop
// target's installed routine with the event text) and chosen in the real
// file dialog behind a real click on the browse button, one after another.
// After each: the boxes shown, the path box, the generate button, the class
// drop-down and what the dialog offers next time.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/costume_acceptance.h"
#include "converter/class_table.h"
#include "converter/file_io.h"
#include "converter/patch_template.h"
#include "converter/format/template_layout.h"
#include "program_fixture.h"
#include "toolkit/window/window_accessible.h"
#include "tests/support/msaa.h"
#include "tests/support/patch_boxes.h"
#include "tests/support/scratch_folder.h"

namespace tvtest {
namespace {

using namespace app::main_form;

::testing::Environment* const kProgram = ::testing::AddGlobalTestEnvironment(new ProgramEnvironment);

constexpr char kHint[] = "可以将欲替换的Img拖入到此窗口内";

// The first bytes of a costume: a header text, then version and frame count
// where an IMG header keeps them.
app::ByteBuffer Costume(std::string_view start, int version = 0, std::uint32_t frames = 0) {
  app::ByteBuffer bytes(start.begin(), start.end());
  if (version == 0) return bytes;
  bytes.resize(64, 0);
  bytes[24] = static_cast<unsigned char>(version);
  for (size_t i = 0; i < 4; ++i) bytes[28 + i] = static_cast<unsigned char>(frames >> (8 * i));
  return bytes;
}

const std::string kImg2{"Neople Img File\0", 16};

std::wstring Wide(const std::string& path) {
  std::wstring wide(path.size() + 1, L'\0');
  wide.resize(static_cast<size_t>(
      MultiByteToWideChar(936, 0, path.data(), static_cast<int>(path.size()), wide.data(), static_cast<int>(wide.size()))));
  return wide;
}

TEST(CostumeAcceptance, EachWayInEachCaseAcceptsOrRefusesAsTheHeaderSays) {
  tvtest::ScratchFolder folder;
  const std::string exact15 = folder.Write("exact15.img", Costume("Neople Img File"));
  const std::string gunner = folder.Write("gunner.img", Costume(kImg2, 2, 203));            // 神枪手(男)
  const std::string maker = folder.Write("maker.img", Costume("Neople Image File", 1, 155));  // 缔造者
  const std::string noClass = folder.Write("frames999.img", Costume(kImg2, 2, 999));
  const std::string trailing = folder.Write("trailing.img", Costume("Neople Img FileX", 2, 203));
  const std::string npk = folder.Write("archive.img", Costume({"NeoplePack_Bill\0", 16}, 2, 203));
  const std::string empty = folder.Write("empty.img", {});
  const std::string locked = folder.Write("locked.img", Costume(kImg2, 2, 203));
  const std::string subfolder = folder.File("folder.img");
  CreateDirectoryA(subfolder.c_str(), nullptr);
  // Open without sharing: nobody else can read it meanwhile.
  const tk::KernelHandle lock(
      CreateFileA(locked.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_NE(lock.get(), INVALID_HANDLE_VALUE);

  const std::string programFolder = form::ProgramFolder();
  enum Way { Drop, Browse };
  const struct Row {
    const char* what;
    Way way;
    std::string input;  // the drop's text; the name typed into the dialog ("" cancels)
    bool accepted;
    int classAfter;
    std::string offered = {};  // browse: the name the dialog shows when it opens
    std::string openedIn = {};  // browse: the folder it opens in
  } rows[] = {
      {"wrong header before anything", Drop, npk, false, 0},
      {"exactly the 15 bytes \"Neople Img File\"", Drop, exact15, true, 0},
      {"version 2 header of 203 frames, replaces the first", Drop, gunner, true, 4},
      {"\"Neople Img File\" and a non-zero 16th byte", Drop, trailing, false, 4},
      // The dialog opens in the program's folder, or where the name it keeps is.
      {"\"Neople Image File\", version 1 of 155 frames", Browse, maker, true, 9, "", programFolder},
      {"wrong header in the dialog", Browse, npk, false, 9, "maker.img", folder.path().string()},
      {"dialog cancelled after a refusal", Browse, "", false, 9, "", programFolder},
      {"empty file", Drop, empty, false, 9},
      {"unreadable file", Drop, locked, false, 9},
      {"folder", Drop, subfolder, false, 9},
      {"nothing by that name", Drop, folder.File("missing.img"), false, 9},
      {"two valid files at once", Drop, gunner + "\r\n" + exact15 + "\r\n", false, 9},
      {"a frame count of no class keeps the class", Drop, noClass, true, 9},
  };

  app::Program& p = Program();
  form::DropTarget& dropTarget = *p.MainForm()->FindDropTarget(FileDropTarget);
  form::FileDialog& dialog = *p.MainForm()->FindFileDialog(CostumeDialog);
  const HWND classList = FormControl(ClassList).Handle();
  ASSERT_EQ(p.GenerateButton().Disabled(), 1);
  ASSERT_EQ(p.PathEdit().Text(), kHint);

  std::optional<std::string> lastAccepted;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    ModalScript script({row.input});
    if (row.way == Drop) {
      form::CallRoutine(dropTarget.OnFileDrop(), Wide(row.input));
      PumpFor(400);
    } else {
      RealClick(CentreOf(p.BrowseButton()));
    }
    if (row.accepted) lastAccepted = row.input;

    std::vector<SeenModal> expected;
    if (row.way == Browse) expected.push_back({"dialog", row.openedIn, row.offered, {"(*img)"}});
    if (!row.accepted && !row.input.empty()) expected.push_back({"box", "Tarnwick", "非Img格式文件！", {}, 16});
    std::vector<SeenModal> seen = script.Take();
    // Folder names in any case.
    for (SeenModal& modal : seen) {
      if (modal.kind == "dialog" && _stricmp(modal.caption.c_str(), row.openedIn.c_str()) == 0) {
        modal.caption = row.openedIn;
      }
    }
    EXPECT_EQ(seen, expected);

    EXPECT_EQ(p.PathEdit().Text(), lastAccepted.value_or(kHint));
    EXPECT_EQ(p.LastAcceptedPath(), Wide(lastAccepted.value_or("")));
    EXPECT_EQ(p.GenerateButton().Disabled(), lastAccepted ? 0 : 1);
    EXPECT_EQ(SendMessageA(classList, CB_GETCURSEL, 0, 0), row.classAfter);
    if (row.way == Browse && !row.accepted) {
      EXPECT_EQ(dialog.FileName(), "") << "the refused name stays";
    }
  }
}

// A point of the main window that the modal window does not cover (the
// modal is moved out of the way when it does), in screen coordinates.
POINT DropPointBeside(HWND modal) {
  RECT main{};
  GetWindowRect(MainWindow(), &main);
  const POINT at{main.left + 200, main.top + 45};
  RECT covered{};
  if (modal != nullptr && GetWindowRect(modal, &covered) && PtInRect(&covered, at)) {
    SetWindowPos(modal, nullptr, main.left, main.bottom + 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    PumpFor(50);
  }
  return at;
}

// What one drag onto the main window came to while a modal window was up.
struct DragWhileModal {
  std::string modal;  // the box's caption; "dialog" for the file dialog
  DWORD effect;
  bool mainWindowEnabled;  // during the modal, after the drag
  bool operator==(const DragWhileModal&) const = default;
};
std::ostream& operator<<(std::ostream& out, const DragWhileModal& d) {
  return out << "{" << d.modal << ", effect " << d.effect << ", main window " << (d.mainWindowEnabled ? "enabled" : "disabled")
             << "}";
}

// While the question, the report or the file dialog is up, the main window
// takes no drops (the drag shows the no-drop cursor): the patch the user
// confirmed is written for the file and class that were shown, a refusal
// never hides behind a box, and the dialog keeps the window disabled.
// A costume in a folder named in Hangul: the box shows what GBK can spell
// of its path, while a screen reader reads the full path and Ctrl+C copies
// it whole.
TEST(CostumeAcceptance, ThePathBoxGivesTheFullPathToReadersAndTheClipboard) {
  tvtest::ScratchFolder folder;
  const std::filesystem::path hangul = folder.path() / L"의상 폴더";
  std::filesystem::create_directories(hangul);
  const std::filesystem::path file = hangul / L"c3.img";
  {
    const app::ByteBuffer bytes = Costume(kImg2, 2, 203);
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
  }
  app::AcceptCostumeFile(file);
  tk::Ex_Edit& box = Program().PathEdit();
  ASSERT_NE(box.Text().find('?'), std::string::npos) << "GBK spells no Hangul: the box shows question marks";

  IAccessible* object = nullptr;
  ASSERT_EQ(AccessibleObjectFromWindow(MainWindow(), static_cast<DWORD>(OBJID_CLIENT), kIidAccessible,
                                       reinterpret_cast<void**>(&object)),
            S_OK);
  BSTR value = nullptr;
  EXPECT_EQ(object->get_accValue(Id(tk::AccessibleChildId(box.Ref())), &value), S_OK);
  EXPECT_EQ(std::wstring(value != nullptr ? value : L""), file.wstring()) << "what a screen reader reads";
  SysFreeString(value);
  object->Release();

  const int index = tk::FindWindowIndex(MainWindow());
  ASSERT_NE(tk::WindowAt(index), nullptr);
  tk::WindowAt(index)->FocusControl(box.GetId());
  BYTE saved[256], held[256];
  GetKeyboardState(saved);
  std::memcpy(held, saved, sizeof(held));
  held[VK_CONTROL] = 0x80;
  SetKeyboardState(held);
  for (const WPARAM key : {WPARAM{'A'}, WPARAM{'C'}}) {
    SendMessageA(MainWindow(), WM_KEYDOWN, key, 1);
    SendMessageA(MainWindow(), WM_KEYUP, key, static_cast<LPARAM>(0xC0000001u));
  }
  SetKeyboardState(saved);
  std::wstring copied;
  if (OpenClipboard(nullptr)) {
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
      copied = static_cast<const wchar_t*>(GlobalLock(data));
      GlobalUnlock(data);
    }
    CloseClipboard();
  }
  EXPECT_EQ(copied, file.wstring()) << "what Ctrl+C copies";
}

TEST(CostumeAcceptance, FilesDroppedWhileABoxOrTheDialogIsUpAreRefused) {
  tvtest::ScratchFolder folder;
  const app::ByteBuffer gunnerBytes = Costume(kImg2, 2, 203);  // 神枪手(男), row 4
  const std::string gunner = folder.Write("gunner.img", gunnerBytes);
  const std::string maker = folder.Write("maker.img", Costume("Neople Image File", 1, 155));  // 缔造者, row 9
  const std::string npk = folder.Write("archive.img", Costume({"NeoplePack_Bill\0", 16}, 2, 203));
  const app::FilePath output = app::DesktopFolder() / app::FileNameFromText(app::ClassTable[4].outputFileName);
  DeleteFileW(output.c_str());

  app::Program& p = Program();
  const HWND classList = FormControl(ClassList).Handle();
  // Taken by a real drag while nothing is up.
  ASSERT_EQ(DragFilesTo(DropPointBeside(nullptr), {Wide(gunner)}).effect, static_cast<DWORD>(DROPEFFECT_COPY));
  ASSERT_TRUE(WaitUntil([&] { return p.PathEdit().Text() == gunner; }));
  ASSERT_EQ(SendMessageA(classList, CB_GETCURSEL, 0, 0), 4);

  std::vector<DragWhileModal> drags;
  // One file to drop for each modal window, in the order they come up.
  std::deque<std::string> dropped{maker, npk, npk};
  const WhileModalOpen dragOnto = [&](HWND modal) {
    char caption[64] = {};
    GetWindowTextA(modal, caption, sizeof(caption));
    const std::string kind = GetDlgItem(modal, cmb1) != nullptr ? "dialog" : caption;
    const DragOutcome outcome = DragFilesTo(DropPointBeside(modal), {Wide(dropped.front())});
    dropped.pop_front();
    // Whatever the drop did has had its chance to arrive.
    PumpFor(300);
    drags.push_back({kind, outcome.effect, IsWindowEnabled(MainWindow()) != FALSE});
  };

  {
    ModalScript script({}, {tk::MsgBoxResultYes}, dragOnto);
    RealClick(CentreOf(p.GenerateButton()));
    ASSERT_TRUE(WaitUntil([&] { return script.Seen().size() >= 2 && !ModalScript::AnyOpen(); }, 20000));
    EXPECT_EQ(script.Take(), (std::vector<SeenModal>{
                                 {"box", "询问:", std::string(tvtest::kPatchBoxes[1].text), {}, 48},
                                 {"box", "Tarnwick", "生成补丁成功!已保存至桌面。", {}, 64},
                             }));
  }
  {
    ModalScript script({""}, {}, dragOnto);
    RealClick(CentreOf(p.BrowseButton()));
    ASSERT_TRUE(WaitUntil([&] { return !script.Seen().empty() && !ModalScript::AnyOpen(); }, 20000));
    EXPECT_EQ(script.Take(), (std::vector<SeenModal>{{"dialog", form::ProgramFolder(), "", {"(*img)"}}}))
        << "a refusal box came up";
  }

  EXPECT_EQ(drags, (std::vector<DragWhileModal>{
                       {"询问:", DROPEFFECT_NONE, false},
                       {"Tarnwick", DROPEFFECT_NONE, false},
                       {"dialog", DROPEFFECT_NONE, false},
                   }));
  EXPECT_EQ(p.PathEdit().Text(), gunner);
  EXPECT_EQ(SendMessageA(classList, CB_GETCURSEL, 0, 0), 4);
  EXPECT_TRUE(IsWindowEnabled(MainWindow()));

  // The patch of the file and class that were shown when "是" was pressed.
  const app::PatchTemplate row4 = app::BuiltinTemplate(4);
  app::ByteBuffer expected(row4.npk.begin(),
                           row4.npk.begin() + static_cast<std::ptrdiff_t>(app::TemplateLayouts[4].placeholderOffset));
  expected.insert(expected.end(), gunnerBytes.begin(), gunnerBytes.end());
  EXPECT_TRUE(tvtest::Contents(output) == expected) << "the patch is not the confirmed costume's";
  DeleteFileW(output.c_str());
}

}  // namespace
}  // namespace tvtest
