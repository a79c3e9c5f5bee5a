// Windows specifics of the file services: GBK paths whose trail byte is a
// backslash, device names that must not be read or written, and links.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "converter/costume_header.h"
#include "encoding/gbk_text.h"
#include "converter/file_io.h"
#include "converter/file_replacement.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/import_hook.h"

namespace {

using tvtest::Bytes;
using tvtest::Contents;
using tvtest::Intercept;

// A name from the program's GBK texts becomes its Unicode characters, on
// any language setting; joined, a GBK trail byte that equals '\' (誠 is
// D5 5C) is no separator.
// The conversions every part shares: GBK by code page 936 whatever the
// system's, and UTF-8 that never fails, not even on a lone surrogate (a name
// on disk may hold one).
TEST(Encoding, GbkAndUtf8ConversionsHoldOnEverySystem) {
  struct Case {
    const wchar_t* wide;
    const char* gbk;   // what GBK spells of it
    const char* utf8;  // its UTF-8, U+FFFD for a lone surrogate
  };
  const Case cases[] = {
      {L"a", "a", "a"},
      {L"中", "\xD6\xD0", "\xE4\xB8\xAD"},
      {L"€5", "\x80" "5", "\xE2\x82\xAC" "5"},
      {L"의", "?", "\xEC\x9D\x98"},
      {L"a\xD800" L"b", "a?b", "a\xEF\xBF\xBD" "b"},
      {L"\xDC00", "?", "\xEF\xBF\xBD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(encoding::WideToGbk(c.wide), c.gbk);
    EXPECT_EQ(encoding::WideToUtf8(c.wide), c.utf8);
  }
  EXPECT_EQ(encoding::GbkToWide("\xD6\xD0" "a\x80"), L"中a€");
  EXPECT_EQ(encoding::GbkToWide(std::string_view("a\0b", 3)), std::wstring(L"a\0b", 3)) << "every byte";
}

TEST(JoinPath, JoinsUnicodeNamesMadeFromGbkTexts) {
  struct Case {
    std::string folder;
    std::wstring expected;
  };
  const Case cases[] = {
      {"C:\\誠", L"C:\\誠\\a.NPK"},
      {"C:\\誠\\", L"C:\\誠\\a.NPK"},
      {"C:\\dir", L"C:\\dir\\a.NPK"},
      {"C:\\dir\\", L"C:\\dir\\a.NPK"},
      {"C:\\dir/", L"C:\\dir/a.NPK"},
      {"", L"a.NPK"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(app::JoinPath(app::FileNameFromText(c.folder), app::FileNameFromText("a.NPK")).native(), c.expected)
        << c.folder;
  }
  EXPECT_EQ(app::FileNameFromText("sprite(鬼剑士无时装修改补丁).NPK").native(), L"sprite(鬼剑士无时装修改补丁).NPK");
}

TEST(FileIo, DevicesAreNotFiles) {
  for (const char* device : {"CON", "NUL", "CONIN$", "\\\\.\\NUL"}) {
    EXPECT_EQ(app::ReadWholeFile(device).status, app::ReadStatus::Unreadable) << device;
    EXPECT_TRUE(app::ReadFileHead(device, 16).empty()) << device;
    EXPECT_FALSE(app::CostumeHeaderTest(std::string(device))) << device;
  }
}

std::size_t EntriesIn(const std::string& folder) {
  std::size_t count = 0;
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return 0;
  do count += std::string(found.cFileName) != "." && std::string(found.cFileName) != "..";
  while (FindNextFileA(search, &found));
  FindClose(search);
  return count;
}

struct TargetCase {
  const char* what;
  std::function<std::string(const std::string& folder)> prepare;  // the target
  bool written;
  std::function<void(const std::string& folder)> check;
};

const TargetCase kTargets[] = {
    {"in a folder whose name ends in a trail byte like a backslash",
     [](const std::string& folder) {
       CreateDirectoryA((folder + "\\誠").c_str(), nullptr);
       return folder + "\\誠\\out.npk";
     },
     true,
     [](const std::string& folder) {
       EXPECT_EQ(Contents(folder + "\\誠\\out.npk"), Bytes("new"));
       EXPECT_EQ(EntriesIn(folder + "\\誠"), 1u) << "no temporary file left";
     }},
    {"a folder", [](const std::string& folder) { return folder; }, false, [](const std::string&) {}},
    {"NUL", [](const std::string&) { return std::string("NUL"); }, false, [](const std::string&) {}},
    {"CON", [](const std::string&) { return std::string("CON"); }, false, [](const std::string&) {}},
    {"a device name inside a folder",
     [](const std::string& folder) { return folder + "\\NUL"; }, false, [](const std::string&) {}},
    {"the device namespace", [](const std::string&) { return std::string("\\\\.\\NUL"); }, false,
     [](const std::string&) {}},
};

TEST(FileReplacement, WindowsTargets) {
  for (const TargetCase& c : kTargets) {
    tvtest::ScratchFolder scratch;
    const std::string folder = scratch.path().string();
    const std::string target = c.prepare(folder);
    const std::size_t before = EntriesIn(folder);
    EXPECT_EQ(app::WriteFileReplacing(tvtest::GbkPath(target), Bytes("new")), c.written) << c.what;
    c.check(folder);
    if (!c.written) {
      EXPECT_EQ(EntriesIn(folder), before) << c.what << ": something was made";
    }
  }
}

// The host side made out.npk a symbolic link to real.npk (Wine shows host
// links as plain files, so only the bytes tell where the patch went).
TEST(FileReplacement, WritesThroughASymbolicLink) {
  const char* env = std::getenv("TV_LINKED_TARGET");
  if (!env) GTEST_SKIP() << "run through ctest, which makes the link";
  const std::string folder = env;
  ASSERT_EQ(Contents(folder + "\\real.npk"), Bytes("earlier")) << "the fixture's earlier patch is missing";
  ASSERT_TRUE(app::WriteFileReplacing(folder + "\\out.npk", Bytes("new")));
  EXPECT_EQ(Contents(folder + "\\real.npk"), Bytes("new")) << "the link was replaced instead of written through";
  EXPECT_EQ(Contents(folder + "\\out.npk"), Bytes("new"));
  EXPECT_EQ(EntriesIn(folder), 2u) << "no temporary file left";
}

// A second run for the same target that starts while the first commits
// removes whatever it takes for a killed run's leftover. Started at the first
// handle the commit closes, it must find the finished file already in place.
TEST(FileReplacement, ARunStartingDuringTheCommitLeavesTheFinishedFile) {
  tvtest::ScratchFolder scratch;
  const std::string target = scratch.path().string() + "\\out.npk";
  ASSERT_TRUE(app::WriteFileReplacing(target, Bytes("earlier")));
  app::FileReplacement replacement = app::FileReplacement::Begin(target);
  ASSERT_TRUE(replacement.started());
  ASSERT_TRUE(replacement.Write(Bytes("new")));
  bool committed = false;
  {
    bool racing = true;
    Intercept<BOOL, HANDLE> hook("kernel32.dll", "CloseHandle", [&](auto real, HANDLE handle) {
      const BOOL closed = real(handle);
      if (racing) {
        racing = false;
        app::FileReplacement other = app::FileReplacement::Begin(target);
        EXPECT_TRUE(other.started());
      }
      return closed;
    });
    ASSERT_TRUE(hook.Installed());
    committed = replacement.Commit();
    racing = false;
  }
  EXPECT_TRUE(committed);
  EXPECT_EQ(Contents(target), Bytes("new"));
  EXPECT_EQ(EntriesIn(scratch.path().string()), 1u) << "no temporary file left";
}

}  // namespace
