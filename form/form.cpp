/*
 * Builds a form's windows from a FormDesign and runs them. Load creates the form window and passes
 * the Form as the creation parameter, so WindowProc can route later messages to OnMessage. It then
 * turns each design row, in order, into a child window wrapped in a Control or into a windowless
 * drop target or file dialog, with one shared font per distinct font design. The created routine
 * runs before the window is shown. RunMessageLoop pumps messages until WM_DESTROY, where drop
 * targets are revoked and the loop's quit is posted.
 */
#include "form/form.h"

#include <algorithm>
#include <cstring>

#include "form/bitmap_file.h"
#include "form/label_window.h"
#include "toolkit/core/text.h"

namespace form {

namespace {

// Offset in the form window's extra bytes where WindowProc keeps the Form pointer. The class
// reserves one LONG_PTR for it.
constexpr int FormSlot = 0;  // Form*
// Child ids count up from here by the number of controls made so far, clones included.
constexpr int FirstControlId = 1001;
constexpr int ListRows = 12;  // rows an opened drop-down list shows at most

LOGFONTA LogFontOf(const FontDesign& design) {
  // Zero-initialised so that every byte not set below, including the rest of the face name, is the
  // same for equal designs, because SameFont compares raw bytes.
  LOGFONTA font{};
  font.lfHeight = design.height;
  font.lfWeight = FW_NORMAL;
  font.lfUnderline = design.underline ? TRUE : FALSE;
  font.lfCharSet = GB2312_CHARSET;
  font.lfOutPrecision = OUT_DEFAULT_PRECIS;
  font.lfClipPrecision = CLIP_DEFAULT_PRECIS;
  font.lfQuality = DEFAULT_QUALITY;
  design.face.copy(font.lfFaceName, std::min(design.face.size(), sizeof(font.lfFaceName) - 1));
  return font;
}

bool SameFont(const LOGFONTA& a, const LOGFONTA& b) { return std::memcmp(&a, &b, sizeof(a)) == 0; }

bool IsComponent(ControlKind kind) { return kind == ControlKind::DropTarget || kind == ControlKind::FileDialog; }

void FillWithFace(HDC dc, const RECT& area) { FillRect(dc, &area, GetSysColorBrush(COLOR_BTNFACE)); }

}  // namespace

OleSession::~OleSession() {
  if (started_) OleUninitialize();
}

bool OleSession::Start() {
  // A failed start is retried on the next call, and a success is not repeated.
  if (!started_) started_ = SUCCEEDED(OleInitialize(nullptr));
  return started_;
}

Form::~Form() {
  if (handle_ != nullptr && IsWindow(handle_)) DestroyWindow(handle_);
}

bool Form::RegisterWindowClass() {
  // Registered once per process; the result, failure included, is remembered for every later call.
  static const bool registered = [] {
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = WindowProc;
    windowClass.cbWndExtra = static_cast<int>(sizeof(LONG_PTR));
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    // No brush: a skin that takes the window over paints every pixel, and
    // an erase to grey before each of its frames would flicker.
    windowClass.hbrBackground = nullptr;
    windowClass.lpszClassName = FormClassName;
    return RegisterClassExA(&windowClass) != 0;
  }();
  return registered;
}

bool Form::Load(const FormDesign& design, int showCommand) {
  if (loaded_) return false;
  // Set before any step can fail, so a form whose Load failed cannot be loaded again.
  loaded_ = true;
  ole_.Start();
  if (!RegisterWindowClass() || !RegisterLabelClass()) return false;

  const HINSTANCE instance = GetModuleHandleA(nullptr);
  const Geometry& g = design.geometry;
  // The title is copied into a string because a string_view need not end in zero. `this` goes in
  // as the creation parameter that WindowProc stores at WM_NCCREATE.
  handle_ = CreateWindowExA(WS_EX_APPWINDOW, FormClassName, std::string(design.title).c_str(),
                            WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN, g.left, g.top, g.width,
                            g.height, nullptr, nullptr, instance, this);
  if (handle_ == nullptr) return false;
  // The title in Unicode: the taskbar shows it right on any language setting.
  tk::StoreWindowGbkText(handle_, design.title);
  if (design.icon != nullptr) {
    // Each icon size gets its own image at the system metric for that size. LR_SHARED icons are
    // owned by the system and are not destroyed here.
    for (const auto& [which, metric] : {std::pair{ICON_BIG, SM_CXICON}, std::pair{ICON_SMALL, SM_CXSMICON}}) {
      const int size = GetSystemMetrics(metric);
      HANDLE icon = LoadImageA(instance, design.icon, IMAGE_ICON, size, size, LR_SHARED);
      SendMessageA(handle_, WM_SETICON, static_cast<WPARAM>(which), reinterpret_cast<LPARAM>(icon));
    }
  }
  // Rows are made in design order, which fixes both the child ids and the order in which
  // FindControl searches.
  for (const ControlDesign& row : design.controls) {
    if (IsComponent(row.kind)) {
      AddComponent(row);
    } else {
      AddWindowControl(row);
    }
  }

  // The routine may close the form; it is shown only if it is still there.
  const HWND window = handle_;
  CallRoutine(design.onCreated);
  if (!IsWindow(window) || handle_ != window) return false;
  ShowWindow(window, showCommand);
  UpdateWindow(window);
  return true;
}

std::string Form::Title(std::optional<std::string_view> value) {
  // Before Load, or after the window is gone, nothing is set and the result is empty.
  if (handle_ == nullptr) return {};
  if (value) tk::SetWindowGbkText(handle_, *value);
  return tk::WindowGbkText(handle_);
}

void Form::Focus() {
  if (handle_ != nullptr) SetFocus(handle_);
}

Control* Form::FindControl(std::string_view name) const {
  for (const auto& control : controls_) {
    if (control->Name() == name) return control.get();
  }
  return nullptr;
}

DropTarget* Form::FindDropTarget(std::string_view name) const {
  for (const auto& target : dropTargets_) {
    if (target->Name() == name) return target.get();
  }
  return nullptr;
}

FileDialog* Form::FindFileDialog(std::string_view name) const {
  for (const auto& dialog : fileDialogs_) {
    if (dialog->Name() == name) return dialog.get();
  }
  return nullptr;
}

Control* Form::ControlOf(HWND window) const {
  if (window == nullptr) return nullptr;
  for (const auto& control : controls_) {
    if (control->Handle() == window) return control.get();
  }
  return nullptr;
}

void Form::InputGate(InputGateRoutine gate) {
  // Null restores the default gate. The new gate reaches every drop target made so far, and
  // AddComponent hands it to later ones.
  gate_ = gate != nullptr ? gate : &EnabledInputGate;
  for (const auto& target : dropTargets_) target->InputGate(gate_);
}

void Form::AddComponent(const ControlDesign& design) {
  if (design.kind == ControlKind::DropTarget) {
    dropTargets_.push_back(
        std::make_unique<DropTarget>(design.name, design.onFileDrop, handle_, dropTargets_.size()));
    dropTargets_.back()->InputGate(gate_);
  } else {
    // A file dialog takes its filter from the row's text.
    fileDialogs_.push_back(std::make_unique<FileDialog>(design.name, design.text));
  }
}

HWND Form::CreateControlWindow(const ControlDesign& design, HWND parent) {
  DWORD style = WS_CHILD | WS_CLIPSIBLINGS;
  if (design.visible) style |= WS_VISIBLE;
  if (design.tabStop) style |= WS_TABSTOP;
  if (design.disabled) style |= WS_DISABLED;
  DWORD exStyle = 0;
  const char* windowClass = LabelClassName;
  switch (design.kind) {
    case ControlKind::EditBox:
      windowClass = "EDIT";
      style |= ES_AUTOHSCROLL;
      exStyle |= WS_EX_CLIENTEDGE;
      break;
    case ControlKind::PushButton:
      windowClass = "BUTTON";
      style |= BS_PUSHBUTTON;
      break;
    case ControlKind::DropDownList:
      windowClass = "COMBOBOX";
      style |= CBS_DROPDOWNLIST | WS_VSCROLL;
      break;
    case ControlKind::PictureBox:
      windowClass = "STATIC";
      style |= SS_BITMAP;
      break;
    default:
      // Labels: a label that holds others does not paint over them.
      style |= WS_CLIPCHILDREN;
      break;
  }
  const Geometry& g = design.geometry;
  // For example, with two controls already made, the next window gets id 1003.
  const auto id = static_cast<INT_PTR>(FirstControlId + static_cast<int>(controls_.size()));
  const std::string text = design.kind == ControlKind::PictureBox ? std::string() : std::string(design.text);
  // Made with Unicode texts: the system's controls keep them as they are on
  // any language setting, and the form's own labels store them over what
  // their ANSI procedure kept.
  const std::wstring wideClass = tk::ToWideString(windowClass);
  const std::wstring wideText = tk::ToWideString(text);
  const HWND window = CreateWindowExW(exStyle, wideClass.c_str(), wideText.c_str(), style, g.left, g.top, g.width,
                                     g.height, parent, reinterpret_cast<HMENU>(id), GetModuleHandleW(nullptr), nullptr);
  // This is a pointer comparison: only the label kinds leave windowClass pointing at
  // LabelClassName, so only labels get their GBK text stored.
  if (window != nullptr && windowClass == LabelClassName) tk::StoreWindowGbkText(window, text);
  return window;
}

Control* Form::AddWindowControl(const ControlDesign& design) {
  const HWND window = CreateControlWindow(design, handle_);
  if (window == nullptr) return nullptr;
  // A null cursor leaves the cursor to the default handling of WM_SETCURSOR.
  const HCURSOR cursor = design.cursor != nullptr ? LoadCursorA(nullptr, design.cursor) : nullptr;
  auto control = std::make_unique<Control>(*this, window, design, FontFor(design.font), cursor);
  // The font stays alive while any control holds its SharedFont. FALSE asks for no redraw, since
  // the form is not shown yet.
  SendMessageA(window, WM_SETFONT, reinterpret_cast<WPARAM>(control->SharedFontHandle().get()), FALSE);
  // The pointer stays valid after the move into controls_, because only the unique_ptr moves and
  // the Control stays where it is.
  if (control->IsLabel()) BindLabel(window, control.get());
  if (design.kind == ControlKind::DropDownList) FillDropDownList(window, design, *control);
  if (design.kind == ControlKind::PictureBox) ShowPicture(window, design);
  controls_.push_back(std::move(control));
  return controls_.back().get();
}

void Form::FillDropDownList(HWND combo, const ControlDesign& design, Control& control) {
  for (std::string_view item : design.items) {
    // In Unicode: the list shows the class names on any language setting.
    const std::wstring wide = tk::ToWideString(item);
    SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide.c_str()));
  }
  if (design.selection >= 0) SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(design.selection), 0);
  // Opened, the list shows up to ListRows items without scrolling.
  const auto row = static_cast<int>(SendMessageA(combo, CB_GETITEMHEIGHT, 0, 0));
  // With 20 items and a 16-pixel row, rows is 12 and listExtra_ is 12 × 16 + 2 = 194. An empty
  // list still counts one row, and a non-positive item height counts as 1.
  const int rows = std::clamp(static_cast<int>(design.items.size()), 1, ListRows);
  control.listExtra_ = rows * std::max(row, 1) + 2;
  control.Height(design.geometry.height);
}

void Form::ShowPicture(HWND picture, const ControlDesign& design) {
  tk::BitmapHandle bitmap = BitmapFromBmpFile(design.picture);
  // A BMP that cannot be read leaves the box empty without failing the form.
  if (!bitmap) return;
  SendMessageA(picture, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap.get()));
  // Kept in pictures_ for the form's life, so the handle the control shows stays valid.
  pictures_.push_back(std::move(bitmap));
  // The static control sizes itself to its bitmap; the design's size holds.
  const Geometry& g = design.geometry;
  SetWindowPos(picture, nullptr, 0, 0, g.width, g.height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

SharedFont Form::FontFor(const FontDesign& design) {
  const LOGFONTA wanted = LogFontOf(design);
  // The cache is searched linearly. Designs whose LOGFONTA differs in any byte get separate fonts,
  // and equal ones share one handle.
  for (const auto& [font, shared] : fonts_) {
    if (SameFont(font, wanted)) return shared;
  }
  // DeleteObject runs once the cache and every control holding the font have let it go.
  SharedFont shared(tk::CreateGbkFont(wanted), DeleteObject);
  fonts_.emplace_back(wanted, shared);
  return shared;
}

Control* Form::CloneLabel(Control& source) {
  if (!source.IsLabel() || &source.Owner() != this || !IsWindow(source.Handle())) return nullptr;
  const std::string text = source.Text();
  // The tab stop is read from the source window's current style rather than from any design row.
  ControlDesign design{
      .name = source.Name(),
      .kind = source.Kind(),
      .geometry = source.Bounds(),
      .text = text,
      .visible = false,
      .tabStop = (GetWindowLongPtrA(source.Handle(), GWL_STYLE) & WS_TABSTOP) != 0,
      .disabled = source.Disabled(),
      .textColour = source.TextColour(),
      .onLeftButtonDown = source.OnLeftButtonDown(),
  };
  const HWND window = CreateControlWindow(design, GetParent(source.Handle()));
  if (window == nullptr) return nullptr;
  // Shares the source's font and cursor instead of making new ones from a font design.
  auto control = std::make_unique<Control>(*this, window, design, source.SharedFontHandle(), source.Cursor());
  SendMessageA(window, WM_SETFONT, reinterpret_cast<WPARAM>(control->SharedFontHandle().get()), FALSE);
  BindLabel(window, control.get());
  controls_.push_back(std::move(control));
  return controls_.back().get();
}

int Form::RunMessageLoop() {
  if (handle_ == nullptr || !IsWindow(handle_)) return 0;
  // Only while the loop runs does WM_DESTROY post the quit message, so a form destroyed outside
  // the loop posts none.
  quitOnDestroy_ = true;
  int code = 0;
  MSG message{};
  for (;;) {
    const BOOL got = GetMessageA(&message, nullptr, 0, 0);
    if (got == 0) {
      // WM_QUIT carries the code given to PostQuitMessage, which is 0 when OnDestroy posted it.
      code = static_cast<int>(message.wParam);
      break;
    }
    if (got == -1) break;
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  quitOnDestroy_ = false;
  return code;
}

LRESULT CALLBACK Form::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
    // WM_NCCREATE is the first message that carries the creation parameter. Messages sent before
    // it find the slot still zero and go to DefWindowProcA.
    SetWindowLongPtrA(window, FormSlot, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* self = reinterpret_cast<Form*>(GetWindowLongPtrA(window, FormSlot));
  if (self == nullptr) return DefWindowProcA(window, message, wParam, lParam);
  return self->OnMessage(window, message, wParam, lParam);
}

LRESULT Form::OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The delivery message is not a constant, so it is checked before the switch. An index past the
  // end is ignored.
  if (message == DropTarget::DeliveryMessage()) {
    if (wParam < dropTargets_.size()) dropTargets_[wParam]->DeliverOne();
    return 0;
  }
  switch (message) {
    // Painting here is reached only while no skin has taken the window over.
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT paint{};
      if (const HDC dc = BeginPaint(window, &paint)) FillWithFace(dc, paint.rcPaint);
      EndPaint(window, &paint);
      return 0;
    }
    // Printing into a given DC fills the whole client area in the button-face colour, as painting
    // does.
    case WM_PRINTCLIENT: {
      RECT client{};
      GetClientRect(window, &client);
      FillWithFace(reinterpret_cast<HDC>(wParam), client);
      return 0;
    }
    case WM_SETCURSOR:
      // Child controls pass WM_SETCURSOR to their parent first through their default processing.
      // Returning TRUE stops that default from setting its own cursor.
      if (SetChildCursor(reinterpret_cast<HWND>(wParam), lParam)) return TRUE;
      break;
    case WM_DESTROY:
      OnDestroy();
      break;
    case WM_NCDESTROY:
      // After this no Form pointer remains in the window. handle_ becomes null, so the destructor
      // does not destroy the window again and Load can tell it was destroyed.
      SetWindowLongPtrA(window, FormSlot, 0);
      handle_ = nullptr;
      break;
    default:
      break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

void Form::OnDestroy() {
  // OLE holds the window by its handle: let go while it is still valid.
  for (const auto& target : dropTargets_) target->Revoke();
  if (quitOnDestroy_) PostQuitMessage(0);
}

bool Form::SetChildCursor(HWND child, LPARAM lParam) const {
  Control* control = ControlOf(child);
  // Labels set their own cursor in their procedure. Here only client-area hits over controls with
  // a design cursor are handled.
  if (control == nullptr || control->IsLabel() || control->Cursor() == nullptr || LOWORD(lParam) != HTCLIENT) {
    return false;
  }
  SetCursor(control->Cursor());
  return true;
}

}  // namespace form
