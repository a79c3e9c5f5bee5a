#pragma once
// The program's life: start-up in its fixed order, the message loop until
// the main window closes, and the end. One object, Program, owns everything
// the main window is made of; it is made at start-up and destroyed by the
// exit clean-up, which is registered with the runtime during start-up and
// runs when the process ends.
#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

#include "app/link_ticker.h"
#include "app/program_parts.h"
#include "form/form.h"
#include "skin/crystal_skin.h"
#include "toolkit/controls/ex_button.h"
#include "toolkit/controls/ex_edit.h"
#include "toolkit/controls/ex_label.h"
#include "toolkit/controls/ex_link_label.h"
#include "toolkit/window/ex_window.h"

namespace app {

// The main window and everything it is made of: the toolkit's objects laid
// over the main form, the class list's skin, the link strip, and the form
// itself once it is loaded. Its members are declared in the order of
// start-up; the exit clean-up (its destructor) ends them in that order too.
class Program {
 public:
  // Makes every object, in order: the program's own, then the message
  // box's and the window list, which the toolkit makes on first use.
  Program();
  // The exit clean-up: the link strip and the form if they are still there
  // (End), then every object in the order it was made, the message box's
  // objects and the window list in their places, the last accepted path and
  // the caption strip.
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // The program from the end of its construction to the start of its exit
  // clean-up; null before and after. Every routine the form or the toolkit
  // calls back finds it here.
  static Program* Current();

  // Loads the main form (its created event lays the drawn controls over
  // it) and shows it. False when it could not be loaded.
  bool LoadMainForm(int showCommand);
  // Dispatches messages until the main form is closed; the quit code.
  int RunMessageLoop();
  // What has to go before the exit clean-up, while the form still exists:
  // the link strip's worker, then the form itself. Runs once.
  void End();

  // The form's created event: the drawn controls over the form's design
  // controls, the skin, the drop target, the dialog's folder, the focus and
  // the link strip (main_window.cpp).
  void OnMainFormCreated();

  // The main form from its loading to End; null otherwise.
  form::Form* MainForm();
  // A control of the main form whose window is still there; null when the
  // form or the window has gone (a box's modal loop may have seen it closed).
  form::Control* LiveFormControl(std::string_view name);
  // The main form's window, owner of every message box; null until the
  // form's created event.
  HWND MainWindowHandle() const { return mainWindowHandle_; }

  // The drawn controls laid over the form.
  tk::Ex_Label& TitleLabel() { return *titleLabel_; }
  tk::Ex_Label& PathLabel() { return *pathLabel_; }
  tk::Ex_Edit& PathEdit() { return *pathEdit_; }
  tk::Ex_Button& BrowseButton() { return *browseButton_; }
  tk::Ex_Button& GenerateButton() { return *generateButton_; }
  tk::Ex_LinkLabel& ContactLink() { return *contactLink_; }

  // Gives the keyboard focus to the drawn path box, on the main window if
  // it is still there.
  void FocusPathBox();
  // The link strip's caption that shows most in its viewport now; null
  // when there is none.
  form::Control* CaptionInView();

  // The last accepted costume in full, and the text acceptance put into the
  // path box for it (what GBK can show of the path).
  const std::wstring& LastAcceptedPath() const { return lastAcceptedPath_; }
  const std::string& LastAcceptedText() const { return lastAcceptedText_; }
  void KeepAcceptedPath(const std::wstring& path, const std::string& shown) {
    lastAcceptedPath_ = path;
    lastAcceptedText_ = shown;
  }

 private:
  PartList parts_;  // declared first: every part below enrols in it
  Owned<tk::Ex_Window> mainWindow_{parts_, "MainWindow"};         // skins the main form
  Owned<tk::Ex_Label> titleLabel_{parts_, "TitleLabel"};          // over the form's 标签_标题
  Owned<tk::Ex_Label> pathLabel_{parts_, "PathLabel"};            // over 标签_路径
  Owned<tk::Ex_Edit> pathEdit_{parts_, "PathEdit"};               // read-only, over 编辑框_路径
  Owned<tk::Ex_Button> browseButton_{parts_, "BrowseButton"};     // over 按钮_浏览
  Owned<tk::Ex_Button> generateButton_{parts_, "GenerateButton"};  // over 按钮_生成
  Owned<tk::Ex_LinkLabel> contactLink_{parts_, "ContactLink"};    // over 透明标签2
  Owned<skin::CrystalSkin> classComboSkin_{parts_, "ClassComboSkin", &skin::CrystalSkin::Destroy};  // paints 组合框1
  Owned<LinkTexts> linkList_{parts_, "LinkList"};                 // the link strip's texts
  Owned<TickerThread> tickerThread_{parts_, "ticker thread"};     // moves the ticker labels
  Owned<TickerLabelList> tickerLabels_{parts_, "TickerLabels"};   // one clone of 透明标签1 per link

  HWND mainWindowHandle_ = nullptr;  // the form's window, not owned
  std::wstring lastAcceptedPath_;
  std::string lastAcceptedText_;
  std::optional<form::Form> mainForm_;  // loaded at the end of start-up, released by End
};

// Makes the program's objects, registers the exit clean-up, starts the
// toolkit, makes the plain GDI font and loads the main form, whose created
// event lays the drawn controls over it; then the form is shown. False when
// the main form could not be loaded.
bool StartProgram(int showCommand);

// Runs the message loop until the main window is closed, then ends the
// program (EndProgram); the loop's exit code.
int RunProgramLoop();

// Program::End of the running program, if there is one. Also for a start
// that failed.
void EndProgram();

// All of it: the process entry's whole work.
int RunProgram(int showCommand);

// Destroys the program (Program's destructor). Registered with the runtime
// at start-up; a second call finds nothing left.
void ExitCleanUp();

}  // namespace app
