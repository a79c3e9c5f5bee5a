#include "app/program_objects.h"

#include <string>
#include <string_view>

#include "app/program_trace.h"
#include "toolkit/core/globals.h"
#include "toolkit/msgbox/ex_msgbox.h"
#include "toolkit/window/window_list.h"

namespace app {
namespace {

bool& Constructed() {
  static bool constructed = false;
  return constructed;
}

template <class T>
void Make(std::optional<T>& slot, std::string_view name) {
  slot.emplace();
  TraceStep(std::string("construct ").append(name));
}

template <class T>
void Destroy(std::optional<T>& slot, std::string_view name) {
  slot.reset();
  TraceStep(std::string("destroy ").append(name));
}

// Every window still in the list, with its control list. After a normal end
// there is none left; one that is would keep its surfaces until here.
void FreeWindowList() {
  while (tk::Ex_Window* window = tk::WindowAt(tk::WindowCount())) window->Release();
  TraceStep("free window list");
}

}  // namespace

ProgramObjects& Program() {
  static ProgramObjects objects;
  return objects;
}

void ConstructProgramObjects() {
  if (Constructed()) return;
  Constructed() = true;
  ProgramObjects& p = Program();
  Make(p.mainWindow, "MainWindow");
  Make(p.titleLabel, "TitleLabel");
  Make(p.pathLabel, "PathLabel");
  Make(p.pathEdit, "PathEdit");
  Make(p.browseButton, "BrowseButton");
  Make(p.generateButton, "GenerateButton");
  Make(p.contactLink, "ContactLink");
  Make(p.classComboSkin, "ClassComboSkin");
  Make(p.linkList, "LinkList");
  Make(p.tickerThread, "ticker thread");
  Make(p.tickerLabels, "TickerLabels");
  // The message box's window, label and buttons are the toolkit's, made on
  // first use: this is the first.
  tk::MsgBoxWindow();
  TraceStep("construct message-box window, label and buttons");
  // The toolkit's window list is made on first use; this is the first.
  tk::WindowCount();
  TraceStep("construct window list");
}

void ExitCleanUp() {
  if (!Constructed()) return;
  Constructed() = false;
  ProgramObjects& p = Program();
  Destroy(p.mainWindow, "MainWindow");
  Destroy(p.titleLabel, "TitleLabel");
  Destroy(p.pathLabel, "PathLabel");
  Destroy(p.pathEdit, "PathEdit");
  Destroy(p.browseButton, "BrowseButton");
  Destroy(p.generateButton, "GenerateButton");
  Destroy(p.contactLink, "ContactLink");
  if (p.classComboSkin) p.classComboSkin->Destroy();
  Destroy(p.classComboSkin, "ClassComboSkin");
  Destroy(p.linkList, "LinkList");
  Destroy(p.tickerThread, "ticker thread");
  Destroy(p.tickerLabels, "TickerLabels");
  tk::MsgBoxWindow().Release();
  TraceStep("destroy message-box window");
  FreeWindowList();
  tk::MsgBoxLabel().Remove();
  for (int i = 0; i < tk::MsgBoxButtonCount; ++i) tk::MsgBoxButton(i).Remove();
  TraceStep("destroy message-box label and buttons");
  p.mainWindowHandle = nullptr;
  std::string().swap(p.lastAcceptedPath);
  TraceStep("free last accepted path");
  tk::CaptionStrip.Release();
  TraceStep("destroy CaptionStrip");
}

}  // namespace app
