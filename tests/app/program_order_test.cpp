// The program's start-up and exit in their fixed order: one real run of the
// process entry's work in this process, recorded step by step as the program
// takes the steps, then the exit clean-up the runtime would run at the end.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "app/program.h"
#include "app/program_trace.h"
#include "form/form.h"
#include "toolkit/core/globals.h"
#include "toolkit/window/window_list.h"

namespace {

std::vector<std::string>& Steps() {
  static std::vector<std::string> steps;
  return steps;
}

// Records the step; notes whether the main form is on screen where that
// matters, and closes the main window as soon as the loop runs.
void Record(std::string_view step) {
  std::string entry(step);
  app::Program* program = app::Program::Current();
  const form::Form* mainForm = program != nullptr ? program->MainForm() : nullptr;
  const HWND window = mainForm != nullptr ? mainForm->Handle() : nullptr;
  if (step == "main form created" || step == "main form shown") {
    entry += IsWindowVisible(window) ? " (visible)" : " (hidden)";
  }
  if (step == "message loop") PostMessageA(window, WM_CLOSE, 0, 0);
  Steps().push_back(entry);
}

TEST(ProgramOrder, StartsRunsAndEndsInTheFixedOrder) {
  app::SetProgramTrace(&Record);
  SetCursorPos(1200, 1000);
  EXPECT_EQ(app::RunProgram(SW_SHOWNOACTIVATE), 0);

  const std::vector<std::string> startup = {
      "construct MainWindow",
      "construct TitleLabel",
      "construct PathLabel",
      "construct PathEdit",
      "construct BrowseButton",
      "construct GenerateButton",
      "construct ContactLink",
      "construct ClassComboSkin",
      "construct LinkList",
      "construct ticker thread",
      "construct TickerLabels",
      "construct message-box window, label and buttons",
      "construct window list",
      "register exit clean-up",
      "StartToolkit",
      "CreatePlainGdiFont",
      "load main form",
      "main form created (hidden)",
      "main form shown (visible)",
      "message loop",
      "message loop ended",
      "ticker stopped",
      "main form released",
  };
  EXPECT_EQ(Steps(), startup);
  Steps().clear();

  app::ExitCleanUp();
  const std::vector<std::string> exit = {
      "destroy MainWindow",
      "destroy TitleLabel",
      "destroy PathLabel",
      "destroy PathEdit",
      "destroy BrowseButton",
      "destroy GenerateButton",
      "destroy ContactLink",
      "destroy ClassComboSkin",
      "destroy LinkList",
      "destroy ticker thread",
      "destroy TickerLabels",
      "destroy message-box window",
      "free window list",
      "destroy message-box label and buttons",
      "free last accepted path",
      "destroy CaptionStrip",
  };
  EXPECT_EQ(Steps(), exit);
  EXPECT_EQ(tk::WindowCount(), 0);
  EXPECT_EQ(tk::CaptionStrip.Handle(), nullptr);

  // The runtime runs the clean-up again at the end of this process: it
  // finds nothing left.
  Steps().clear();
  app::ExitCleanUp();
  EXPECT_TRUE(Steps().empty());
  app::SetProgramTrace(nullptr);
}

}  // namespace
