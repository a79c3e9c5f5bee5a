#pragma once
// A screen reader in another process: the walker program (accessible_walk)
// run on the main window while this thread serves its calls, as the
// program's message loop (or a box's) would.
#include <windows.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "program_fixture.h"
#include "tests/support/scratch_folder.h"

namespace tvtest {

// Runs the walker on the main window while this thread serves its calls, as
// the program's message loop would; its output lines. With atStart, the
// walker is held once it has the window's object until atStart has run
// (see accessible_walk.cpp), so that what atStart sees is what the walk
// begins with; what atStart returns, when not empty, are the children the
// walker then acts on.
inline std::vector<std::string> RunWalker(const std::string& extra = {},
                                          const std::function<std::string()>& atStart = {}) {
  const ScratchFolder folder;
  const std::string out = folder.File("tree.txt");
  const std::string go = folder.File("go");
  SetEnvironmentVariableA("TV_WALK_GO", atStart ? go.c_str() : nullptr);
  std::string command = std::string("\"") + TV_ACCESSIBLE_WALK + "\" " +
                        std::to_string(reinterpret_cast<INT_PTR>(MainWindow())) + " \"" + out + "\" " + extra;
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
    ADD_FAILURE() << "could not start " << command;
    return {};
  }
  SetEnvironmentVariableA("TV_WALK_GO", nullptr);
  const tk::KernelHandle processHandle(process.hProcess);
  const tk::KernelHandle threadHandle(process.hThread);
  if (atStart) {
    const std::string ready = out + ".ready";
    EXPECT_TRUE(WaitUntil([&] { return GetFileAttributesA(ready.c_str()) != INVALID_FILE_ATTRIBUTES; }, 60000))
        << "the walker did not get the window's object";
    // Written whole, then named: the walker goes as soon as the name is there.
    const std::string written = go + ".new";
    std::ofstream(written, std::ios::binary) << atStart() << '\n';
    MoveFileA(written.c_str(), go.c_str());
  }
  EXPECT_TRUE(WaitUntil([&] { return WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0; }, 30000))
      << "the walker did not end";
  std::ifstream file(out, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(file, line);) lines.push_back(line);
  return lines;
}

}  // namespace tvtest
