#pragma once
// A screen reader in another process: the walker program (accessible_walk)
// run on the main window while this thread serves its calls, as the
// program's message loop (or a box's) would.
#include <windows.h>

#include <fstream>
#include <string>
#include <vector>

#include "program_fixture.h"
#include "tests/support/scratch_folder.h"

namespace tvtest {

// Runs the walker on the main window while this thread serves its calls, as
// the program's message loop would; its output lines.
inline std::vector<std::string> RunWalker(const std::string& extra = {}) {
  const ScratchFolder folder;
  const std::string out = folder.File("tree.txt");
  std::string command = std::string("\"") + TV_ACCESSIBLE_WALK + "\" " +
                        std::to_string(reinterpret_cast<INT_PTR>(MainWindow())) + " \"" + out + "\" " + extra;
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
    ADD_FAILURE() << "could not start " << command;
    return {};
  }
  const tk::KernelHandle processHandle(process.hProcess);
  const tk::KernelHandle threadHandle(process.hThread);
  EXPECT_TRUE(WaitUntil([&] { return WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0; }, 30000))
      << "the walker did not end";
  std::ifstream file(out, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(file, line);) lines.push_back(line);
  return lines;
}

}  // namespace tvtest
