#pragma once
// The objects the program keeps for the whole run. They are made one by one
// at start-up, in the order of the members below, before the main window
// exists, and destroyed by the exit clean-up, which the runtime runs when the
// process ends normally.
#include <windows.h>

#include <optional>
#include <string>

#include "app/link_ticker.h"
#include "skin/crystal_skin.h"
#include "toolkit/controls/ex_button.h"
#include "toolkit/controls/ex_edit.h"
#include "toolkit/controls/ex_label.h"
#include "toolkit/controls/ex_link_label.h"
#include "toolkit/window/ex_window.h"

namespace app {

struct ProgramObjects {
  std::optional<tk::Ex_Window> mainWindow;       // skins the main form
  std::optional<tk::Ex_Label> titleLabel;        // over the form's 标签_标题
  std::optional<tk::Ex_Label> pathLabel;         // over 标签_路径
  std::optional<tk::Ex_Edit> pathEdit;           // read-only, over 编辑框_路径
  std::optional<tk::Ex_Button> browseButton;     // over 按钮_浏览
  std::optional<tk::Ex_Button> generateButton;   // over 按钮_生成
  std::optional<tk::Ex_LinkLabel> contactLink;   // over 透明标签2
  std::optional<skin::CrystalSkin> classComboSkin;  // paints 组合框1
  std::optional<LinkTexts> linkList;              // the link strip's texts
  std::optional<TickerThread> tickerThread;       // moves the ticker labels
  std::optional<TickerLabelList> tickerLabels;    // one clone of 透明标签1 per link

  HWND mainWindowHandle = nullptr;  // the main form's window; owns every message box
  std::string lastAcceptedPath;
};

// The program's one set; its members are empty before start-up and after
// the exit clean-up.
ProgramObjects& Program();

// Makes every member, in order.
void ConstructProgramObjects();

// Destroys everything in the order of construction (the message box's
// objects and the window list in their own places among them). Runs once;
// a second call finds nothing left.
void ExitCleanUp();

}  // namespace app
