// The main form as the main window makes it, as far as the link strip
// needs: skinned, with the contact link and the running ticker. Closes after
// the seconds given on the command line, if any. Exit code 0 when the
// worker thread had ended when the window was gone, 3 when it had to be
// left running.
#include <windows.h>

#include <cstdlib>
#include <string_view>
#include <vector>

#include "converter/class_table.h"
#include "app/contact_link.h"
#include "app/link_ticker.h"
#include "app/main_form_design.h"
#include "data/images/builtin_images.h"
#include "form/form.h"
#include "toolkit/core/startup.h"
#include "toolkit/window/ex_window.h"

namespace {

form::Form* Main = nullptr;
tk::Ex_Window MainWindow;
tk::Ex_LinkLabel ContactLink;
app::LinkTexts LinkList;
app::TickerLabelList TickerLabels;
app::TickerThread TickerThreadHandle;

void OnMainWindowCreated() {
  using namespace app::main_form;
  const HWND handle = Main->Handle();
  MainWindow.Create(handle, {.skin = data::MainSkinJpeg(),
                             .captionButtons = 4 | 16,
                             .stretchSkin = 1,
                             .cornerRadius = 0,
                             .fixedSize = 1});
  app::CreateContactLink(ContactLink, handle, *Main->FindControl(ContactLabel));
  app::FillLinkList(LinkList);
  app::StartTicker(LinkList, *Main->FindControl(TickerViewport), TickerLabels, TickerThreadHandle, 2000);
}

void CALLBACK CloseAfter(HWND window, UINT, UINT_PTR, DWORD) { PostMessageA(window, WM_CLOSE, 0, 0); }

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR commandLine, int showCommand) {
  tk::StartToolkit(data::CaptionStripPng());
  tk::CreatePlainGdiFont();
  std::vector<std::string_view> classItems;
  for (const app::ClassRow& row : app::ClassTable) classItems.emplace_back(row.item);
  form::Form mainForm;
  Main = &mainForm;
  const app::MainFormInputs inputs{.classItems = classItems,
                                   .logo = data::LogoBitmap(),
                                   .icon = MAKEINTRESOURCEA(1),
                                   .onCreated = OnMainWindowCreated,
                                   .onTickerPressed = app::OnTickerLabelPressed};
  if (!mainForm.Load(app::MainFormDesign(inputs), showCommand)) return 1;
  const int seconds = std::atoi(commandLine);
  if (seconds > 0) SetTimer(mainForm.Handle(), 1, static_cast<UINT>(seconds) * 1000, CloseAfter);
  mainForm.RunMessageLoop();
  // The window and its labels are gone; the worker goes before the form's objects do.
  return TickerThreadHandle.Stop() ? 0 : 3;
}
