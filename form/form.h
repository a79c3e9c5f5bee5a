#pragma once
// A form made of real windows from its description: the form window (client
// area = the whole window, so control positions mean the same before and
// after a skin takes the window over) and one child window per control,
// plus its drop targets and file dialogs, which have no window.
//
// Load makes everything hidden, raises the form's "created" event, then shows
// the form. RunMessageLoop runs until the form's window is destroyed. The
// form belongs to the thread that loads it, which it initialises for OLE.
#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "form/control.h"
#include "form/drop_target.h"
#include "form/file_dialog.h"
#include "form/form_design.h"
#include "toolkit/core/handles.h"

namespace form {

inline constexpr char FormClassName[] = "TvForm";

// OleInitialize for the lifetime of the owner; uninitialised only when it
// succeeded.
class OleSession {
 public:
  OleSession() = default;
  ~OleSession();
  OleSession(const OleSession&) = delete;
  OleSession& operator=(const OleSession&) = delete;
  bool Start();

 private:
  bool started_ = false;
};

class Form {
 public:
  Form() = default;
  // Destroys the window if it still exists, then everything the form made.
  ~Form();
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  // False when the form was loaded before, its window could not be made, or
  // the created routine destroyed it.
  bool Load(const FormDesign& design, int showCommand = SW_SHOWNORMAL);
  HWND Handle() const { return handle_; }
  std::string Title(std::optional<std::string_view> value = std::nullopt);
  void Focus();

  // The first control with this name (design controls come before clones).
  Control* FindControl(std::string_view name) const;
  DropTarget* FindDropTarget(std::string_view name) const;
  FileDialog* FindFileDialog(std::string_view name) const;
  // The control whose window this is; null for the form or a foreign window.
  Control* ControlOf(HWND window) const;

  // A new label like source (a label of this form): same parent, geometry,
  // text, font, cursor, colours and press routine, empty tag, hidden until
  // shown. Null when source is not a label or the window cannot be made.
  Control* CloneLabel(Control& source);

  // The gate asked before an event is raised from input (a label pressed,
  // files dropped): form_event_routines.h. Null: EnabledInputGate.
  void InputGate(InputGateRoutine gate);
  bool TakesInput(HWND window) const { return gate_(window); }

  // Dispatches messages until the form's window is destroyed; returns the
  // quit code.
  int RunMessageLoop();

 private:
  static bool RegisterWindowClass();
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void OnDestroy();
  bool SetChildCursor(HWND child, LPARAM lParam) const;

  void AddComponent(const ControlDesign& design);
  Control* AddWindowControl(const ControlDesign& design);
  HWND CreateControlWindow(const ControlDesign& design, HWND parent);
  void FillDropDownList(HWND combo, const ControlDesign& design, Control& control);
  void ShowPicture(HWND picture, const ControlDesign& design);
  SharedFont FontFor(const FontDesign& design);

  // Declared first, released last: COM objects and windows go before it.
  OleSession ole_;
  HWND handle_ = nullptr;  // owned; destroyed by the destructor at the latest
  bool loaded_ = false;
  bool quitOnDestroy_ = false;
  InputGateRoutine gate_ = &EnabledInputGate;
  std::vector<std::pair<LOGFONTA, SharedFont>> fonts_;
  std::vector<tk::BitmapHandle> pictures_;
  std::vector<std::unique_ptr<Control>> controls_;  // design controls, then clones
  std::vector<std::unique_ptr<DropTarget>> dropTargets_;
  std::vector<std::unique_ptr<FileDialog>> fileDialogs_;
};

}  // namespace form
