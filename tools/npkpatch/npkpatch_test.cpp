// npkpatch as a real process: its output, exit status and the files it
// leaves, for listing, writing and every kind of refusal.
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <string>
#include <vector>

#include "app/class_table.h"
#include "app/file_io.h"
#include "app/patch_template.h"
#include "app/template_layout.h"
#include "support/scratch_folder.h"

namespace {

using tv_test::Bytes;
using tv_test::ReadBytes;

// status stays -1 when the child could not be started or, on POSIX, did not exit normally; out and
// err hold the captured streams with "\r\n" already turned into "\n".
struct ProcessResult {
  int status = -1;
  std::string out, err;
};

// The folder of this test executable, where npkpatch is built too.
std::string OwnFolder() {
#ifdef _WIN32
  char path[MAX_PATH] = {};
  // The path is cut after its last backslash, separator kept, so appending "npkpatch.exe" names a
  // sibling file; with no backslash find_last_of gives npos, npos + 1 wraps to 0 and the result is
  // empty.
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string text = path;
  return text.substr(0, text.find_last_of('\\') + 1);
#else
  // /proc/self/exe links to the running executable on Linux; the trailing "/" matches the Windows
  // form so callers just append the name.
  return std::filesystem::read_symlink("/proc/self/exe").parent_path().string() + "/";
#endif
}

// Console text with Windows line ends read as plain "\n".
std::string ReadText(const std::filesystem::path& path) {
  const app::ByteBuffer bytes = ReadBytes(path);
  std::string text(bytes.begin(), bytes.end());
  // Each pass deletes only the '\r' of one pair and searches again from the start, so "a\r\nb\r\n"
  // becomes "a\nb\n"; a lone '\r' stays.
  for (std::size_t at; (at = text.find("\r\n")) != std::string::npos;) text.erase(at, 1);
  return text;
}

// Runs npkpatch with `args` in `folder`; standard output and error go to
// files there and are read back.
ProcessResult Npkpatch(const std::vector<std::string>& args, const tv_test::ScratchFolder& folder) {
  const std::string exe = OwnFolder() + "npkpatch" +
#ifdef _WIN32
                          ".exe";
#else
                          "";
#endif
  // Both capture files sit in the scratch folder and are removed before returning, so FilesIn
  // never counts them.
  const std::string outFile = folder.File("stdout.txt"), errFile = folder.File("stderr.txt");
  ProcessResult run;
#ifdef _WIN32
  std::string command = "\"" + exe + "\"";
  // Each argument is wrapped in double quotes so a path with spaces stays one argument on the
  // child's command line.
  for (const std::string& arg : args) command += " \"" + arg + "\"";
  // Inheritable handles, together with bInheritHandles TRUE below, are what let the child write
  // into these two files.
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  // CREATE_ALWAYS truncates anything left by an earlier run in the same folder.
  HANDLE out = CreateFileA(outFile.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr);
  HANDLE err = CreateFileA(errFile.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = out;
  startup.hStdError = err;
  PROCESS_INFORMATION process{};
  const std::string cwd = folder.path().string();
  if (CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, cwd.c_str(), &startup, &process)) {
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    run.status = static_cast<int>(code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  // The parent closes its copies whether or not the process started, so the files can be read and
  // removed next.
  CloseHandle(out);
  CloseHandle(err);
#else
  const pid_t child = ::fork();
  if (child == 0) {
    // In the child, a failure to enter the folder, redirect a stream or exec ends with _exit(127),
    // which skips the atexit handlers and buffered output copied from the test process.
    if (::chdir(folder.path().c_str()) != 0 || !std::freopen(outFile.c_str(), "w", stdout) ||
        !std::freopen(errFile.c_str(), "w", stderr))
      ::_exit(127);
    // execv wants non-const pointers; the strings outlive the call because the child either
    // replaces itself or exits.
    std::vector<char*> argv{const_cast<char*>(exe.c_str())};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    ::execv(exe.c_str(), argv.data());
    ::_exit(127);
  }
  int status = 0;
  // status is set only for a normal exit; a failed fork or waitpid, or a signal, leaves -1.
  if (child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status)) run.status = WEXITSTATUS(status);
#endif
  run.out = ReadText(outFile);
  run.err = ReadText(errFile);
  std::filesystem::remove(outFile);
  std::filesystem::remove(errFile);
  return run;
}

// Texts as the console shows them: UTF-8 here, the ANSI code page (GBK) on
// Windows when the output goes to a file.
#ifdef _WIN32
std::string Console(const char8_t*, const char* gbk) { return gbk; }
#else
std::string Console(const char8_t* utf8, const char*) { return reinterpret_cast<const char*>(utf8); }
#endif
// The same literal is given twice, as u8 and as plain text, so each platform picks the bytes its
// captured console output holds.
#define CONSOLE(text) Console(u8##text, text)

app::ByteBuffer Costume(std::string_view tag) {
  // The length-taking constructor keeps the terminating '\0' as the 16th header byte, which a
  // plain literal conversion would drop.
  app::ByteBuffer bytes = Bytes(std::string("Neople Img File\0", 16));
  bytes.insert(bytes.end(), tag.begin(), tag.end());
  return bytes;
}

// The expected patch is the template's bytes before placeholderOffset followed by the whole
// costume; nothing after the offset survives. With an offset of 1000 and a 25-byte costume the
// patch is 1025 bytes.
app::ByteBuffer ExpectedPatch(int row, const app::ByteBuffer& costume) {
  const app::ByteView npk = app::BuiltinTemplate(row).npk;
  const std::size_t offset = app::TemplateLayouts[static_cast<std::size_t>(row)].placeholderOffset;
  app::ByteBuffer patch(npk.begin(), npk.begin() + static_cast<std::ptrdiff_t>(offset));
  patch.insert(patch.end(), costume.begin(), costume.end());
  return patch;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  // A trailing newline adds no empty line: "a\nb\n" gives "a" then "b" and stops at the end;
  // without it, find returns npos and the rest of the text becomes the last line.
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find('\n', at);
    lines.push_back(text.substr(at, end - at));
    at = end == std::string::npos ? text.size() : end + 1;
  }
  return lines;
}

std::size_t FilesIn(const std::filesystem::path& folder) {
  std::size_t count = 0;
  // Counts regular files in all subfolders; the empty "sub" folder of the refusal test adds
  // nothing.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) count += entry.is_regular_file();
  return count;
}

TEST(Npkpatch, ListsTheTwelveClassesReadably) {
  tv_test::ScratchFolder folder;
  const ProcessResult run = Npkpatch({"--list"}, folder);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  const std::vector<std::string> lines = Lines(run.out);
  ASSERT_EQ(lines.size(), 12u) << run.out;
  // Names are padded to 12 columns with each Chinese character counted as two: "鬼剑士(男)" is 10 wide
  // and gets 2 spaces, "黑暗武士" 8 wide gets 4, "圣职者" 6 wide gets 6.
  EXPECT_EQ(lines[0], " 0  " + CONSOLE("鬼剑士(男)") + "  " + CONSOLE("sprite(鬼剑士无时装修改补丁).NPK"));
  EXPECT_EQ(lines[8], " 8  " + CONSOLE("黑暗武士") + "    " + CONSOLE("sprite(黑暗武士无时装修改补丁).NPK"));
  EXPECT_EQ(lines[11], "11  " + CONSOLE("圣职者") + "      " + CONSOLE("sprite(圣职者无时装修改补丁).NPK"));
}

TEST(Npkpatch, WritesTheSplicedPatchToTheGivenFile) {
  tv_test::ScratchFolder folder;
  const app::ByteBuffer costume = Costume("a costume");
  folder.Write("costume.img", costume);
  const std::string target = folder.File("patch.NPK");
  // The three runs overwrite the same target, and each result is checked before the next run.
  for (int row : {0, 8, 11}) {
    const ProcessResult run = Npkpatch({"--class", std::to_string(row), "--out", target, folder.File("costume.img")}, folder);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "wrote " + target + " (" + std::to_string(ExpectedPatch(row, costume).size()) + " bytes)\n");
    EXPECT_TRUE(ReadBytes(target) == ExpectedPatch(row, costume)) << "row " << row;
  }
  // Exactly two files show that the replacement left no leftovers next to the patch.
  EXPECT_EQ(FilesIn(folder.path()), 2u) << "the costume and the patch, no temporary files";
}

TEST(Npkpatch, NamesThePatchAfterTheClassInsideAFolder) {
  tv_test::ScratchFolder folder;
  const app::ByteBuffer costume = Costume("in a folder");
  folder.Write("costume.img", costume);
  std::filesystem::create_directory(folder.path() / "patches");
  // The costume is given relative, and resolves because the child runs with the scratch folder as
  // its working folder.
  const ProcessResult run = Npkpatch({"--class", "1", "--out", folder.File("patches"), "costume.img"}, folder);
  EXPECT_EQ(run.status, 0) << run.err;
  const std::string target = app::JoinPath(folder.File("patches"), CONSOLE("sprite(女鬼剑无时装修改补丁).NPK"));
  EXPECT_EQ(run.out, "wrote " + target + " (" + std::to_string(ExpectedPatch(1, costume).size()) + " bytes)\n");
  EXPECT_TRUE(tv_test::Contents(target) == ExpectedPatch(1, costume));
}

TEST(Npkpatch, WritesToTheDefaultFolderWithoutOut) {
  tv_test::ScratchFolder folder;
  const app::ByteBuffer costume = Costume("default folder");
  folder.Write("costume.img", costume);
#ifdef _WIN32
  // The Windows default lands outside the scratch folder, so the patch is deleted by hand at the
  // end.
  const std::string target = app::DesktopFolder() + CONSOLE("sprite(男格斗无时装修改补丁).NPK");
#else
  const std::string target = folder.File(CONSOLE("sprite(男格斗无时装修改补丁).NPK"));
#endif
  const ProcessResult run = Npkpatch({"--class", "2", "costume.img"}, folder);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "wrote " + target + " (" + std::to_string(ExpectedPatch(2, costume).size()) + " bytes)\n");
  EXPECT_TRUE(tv_test::Contents(target) == ExpectedPatch(2, costume));
#ifdef _WIN32
  DeleteFileA(target.c_str());
#endif
}

TEST(Npkpatch, ReplacesAnEarlierPatch) {
  tv_test::ScratchFolder folder;
  // An existing patch.NPK must be replaced whole; the byte comparison would catch any leftover
  // tail of the old contents.
  folder.Write("patch.NPK", Bytes("an earlier patch, longer than nothing at all"));
  const app::ByteBuffer costume = Costume("newer");
  folder.Write("costume.img", costume);
  const ProcessResult run = Npkpatch({"--class", "0", "--out", folder.File("patch.NPK"), "costume.img"}, folder);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(ReadBytes(folder.path() / "patch.NPK") == ExpectedPatch(0, costume));
}

// One refusal case: the label printed on failure, the arguments, the expected exit status and the
// exact standard-error line.
struct Refusal {
  const char* what;
  std::vector<std::string> args;  // "$" stands for the scratch folder
  int status;
  const char* line;  // the one line on standard error
};

// Status 1 cases are refused while reading files or writing the patch; status 2 cases are refused
// by Parse before any file is touched.
const Refusal kRefusals[] = {
    {"wrong header", {"--class", "0", "--out", "$/out.NPK", "not-img.img"}, 1,
     "npkpatch: not-img.img: not a costume IMG (it must start with \"Neople Img File\" or \"Neople Image File\")"},
    {"empty file", {"--class", "0", "--out", "$/out.NPK", "empty.img"}, 1,
     "npkpatch: empty.img: not a costume IMG (it must start with \"Neople Img File\" or \"Neople Image File\")"},
    {"missing costume", {"--class", "0", "--out", "$/out.NPK", "missing.img"}, 1, "npkpatch: missing.img: no such file"},
    {"folder as costume", {"--class", "0", "--out", "$/out.NPK", "sub"}, 1,
     "npkpatch: sub: not a costume IMG (it must start with \"Neople Img File\" or \"Neople Image File\")"},
    {"output folder missing", {"--class", "0", "--out", "$/nowhere/out.NPK", "costume.img"}, 1,
     "npkpatch: cannot write $/nowhere/out.NPK"},
    {"class past the table", {"--class", "12", "costume.img"}, 2,
     "npkpatch: --class takes an index from 0 to 11, not \"12\""},
    {"class not a number", {"--class", "x", "costume.img"}, 2, "npkpatch: --class takes an index from 0 to 11, not \"x\""},
    {"negative class", {"--class", "-1", "costume.img"}, 2, "npkpatch: --class takes an index from 0 to 11, not \"-1\""},
    {"no class", {"costume.img"}, 2, "npkpatch: no class given, use --class <index>"},
    {"no costume", {"--class", "0"}, 2, "npkpatch: no costume file given"},
    {"two costumes", {"--class", "0", "costume.img", "costume.img"}, 2, "npkpatch: one costume file at a time"},
    {"unknown option", {"--force", "--class", "0", "costume.img"}, 2, "npkpatch: unknown option --force"},
    {"--out without value", {"--class", "0", "costume.img", "--out"}, 2, "npkpatch: --out needs a file or folder"},
    {"list with more", {"--list", "--class", "0"}, 2, "npkpatch: --list takes nothing else"},
    {"nothing at all", {}, 2, "npkpatch: no class given, use --class <index>"},
};

std::string Substitute(const std::string& text, const std::string& folder) {
  std::string out = text;
  // Replaces each "$" with the folder and searches again from the start of the text.
  for (std::size_t at; (at = out.find('$')) != std::string::npos;) out.replace(at, 1, folder);
#ifdef _WIN32
  for (char& c : out)
    if (c == '/') c = '\\';
#endif
  return out;
}

// Three files plus an empty subfolder, so any file a refused run writes raises the count past 3.
TEST(Npkpatch, RefusesWithOneLineAndWritesNothing) {
  tv_test::ScratchFolder folder;
  folder.Write("costume.img", Costume("fine"));
  folder.Write("not-img.img", Bytes("PK\x03\x04 not an image"));
  folder.Write("empty.img", {});
  std::filesystem::create_directory(folder.path() / "sub");
  const std::string root = folder.path().string();
  for (const Refusal& r : kRefusals) {
    std::vector<std::string> args;
    for (const std::string& arg : r.args) args.push_back(Substitute(arg, root));
    const ProcessResult run = Npkpatch(args, folder);
    EXPECT_EQ(run.status, r.status) << r.what;
    EXPECT_EQ(run.out, "") << r.what;
    // Only usage errors carry the hint, because Run appends it solely for Parse's problems.
    const std::string hint = r.status == 2 ? " (see npkpatch --help)" : "";
    EXPECT_EQ(run.err, Substitute(r.line, root) + hint + "\n") << r.what;
    EXPECT_EQ(FilesIn(folder.path()), 3u) << r.what << ": something was written";
  }
}

}  // namespace
