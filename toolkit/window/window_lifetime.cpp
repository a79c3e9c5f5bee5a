// Ex_Window lifetime: Create, Attach, Detach, Close, Release, Clone, Bind,
// and the operations that forward to the window's parts.
#include "toolkit/window/ex_window.h"
#include "toolkit/window/input_routing.h"

#include <algorithm>
#include <vector>

namespace tk {
namespace {

void SetStyleBits(HWND window, int index, LONG_PTR bits, bool on) {
  const LONG_PTR style = GetWindowLongPtrA(window, index);
  const LONG_PTR wanted = on ? (style | bits) : (style & ~bits);
  if (wanted != style) SetWindowLongPtrA(window, index, wanted);
}

// The caption bits a Create asks for: automatic ones (none given, or
// CaptionAutomaticBit) take the icon, title and close button, and the
// maximise and minimise buttons the window's style has.
int CaptionBitsFor(HWND window, std::optional<int> given) {
  int caption = given.value_or(0);
  if (!given || (caption & CaptionAutomaticBit) != 0) {
    const LONG_PTR style = GetWindowLongPtrA(window, GWL_STYLE);
    caption |= CaptionIconBit | CaptionTitleBit | CaptionCloseBit;
    if (style & WS_MAXIMIZEBOX) caption |= CaptionMaximiseBit;
    if (style & WS_MINIMIZEBOX) caption |= CaptionMinimiseBit;
  }
  return caption;
}

}  // namespace

Ex_Window::~Ex_Window() { Release(); }

void Ex_Window::Release() {
  // Members cannot go while the window still draws and routes through them.
  if (IsAttached()) {
    if (WindowEntry* entry = Entry()) Detach(entry->handle);
  }
  frame_.Release();
  caption_.ReleaseParts();
  input_.ForgetAccelerators();
}

std::unique_ptr<Ex_Window> Ex_Window::Clone() const {
  // The copy carries the settings and routines; it is not attached.
  auto copy = std::make_unique<Ex_Window>();
  copy->routines_ = routines_;
  copy->input_.CopySettingsFrom(input_);
  copy->frame_.CopySettingsFrom(frame_);
  copy->fades_.CopySettingsFrom(fades_);
  copy->caption_.CopySettingsFrom(caption_);
  return copy;
}

HWND Ex_Window::Create(HWND window, const WindowOptions& options) {
  // Off the previous window first: detaching there releases the skin, which
  // must not take the one loaded below with it.
  Close();

  frame_.Configure({.skin = options.skin,
                    .keyColour = options.keyColour,
                    .cornerRadius = options.cornerRadius,
                    .nineGridCentre = options.nineGridCentre,
                    .fadeSkinEdges = options.fadeSkinEdges});
  if (!options.captionButtons || *options.captionButtons != 0) SetStyleBits(window, GWL_STYLE, WS_SYSMENU, true);
  const int caption = CaptionBitsFor(window, options.captionButtons);
  const int fixed = options.fixedSize.value_or(0);
  SetStyleBits(window, GWL_STYLE, WS_THICKFRAME, fixed == 0);
  caption_.Configure(caption);
  input_.Configure(fixed, options.noDrag.value_or(0));

  Attach(window, options.stretchSkin, options.controlFades, options.opacity);
  // Not a window, or closed by a routine during its first frame: Detach
  // would never destroy a tooltip made now.
  if (!IsAttached()) return nullptr;
  input_.MakeTooltipWindow();
  return input_.TooltipWindow();
}

void Ex_Window::Attach(HWND window, int stretchSkin, int controlFades, int opacity) {
  // A second attach without a detach would leave the first entry behind,
  // still subclassed and holding its surfaces.
  if (IsAttached()) {
    if (WindowEntry* previous = Entry()) Detach(previous->handle);
  }
  // Nothing to subclass: an entry and surfaces made now would never be
  // released, since Detach only undoes an attach that took place.
  if (!IsWindow(window)) return;

  windowIndex_ = AppendWindowEntry(std::make_unique<WindowEntry>());
  WindowEntry* entry = Entry();
  entry->handle = window;
  frame_.Attach(window, stretchSkin, opacity);
  fades_.Attach(controlFades);
  const WNDPROC procedure = Bind(window);
  entry->windowDc = WindowDc(window);
  frame_.MakeSurfaces(*entry, true);
  if (entry->Layered()) SetStyleBits(window, GWL_EXSTYLE, WS_EX_LAYERED, true);

  oldWindowProc_ =
      reinterpret_cast<WNDPROC>(SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(procedure)));
  EnrolQueuedInputFilter(window);

  // The whole window is client area from now on (WM_NCCALCSIZE); a window
  // that still has a system frame is told to recompute it at once.
  RECT client{};
  GetClientRect(window, &client);
  const SIZE size = frame_.Size();
  if (client.right != size.cx || client.bottom != size.cy) {
    SetWindowPos(window, nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }

  caption_.CreateParts(window);
  // A key colour given to Create is not overridden by the skin's own.
  Redraw({}, frame_.FirstFrameKeyColour(), true);
}

WNDPROC Ex_Window::Bind(HWND window) {
  SetPropA(window, WindowObjectProperty, static_cast<HANDLE>(this));
  if (WindowEntry* entry = Entry()) entry->owner = this;
  return &detail::SkinnedWindowThunk;
}

void Ex_Window::Detach(HWND window) {
  // Reached again while it runs (a control's WM_DESTROY handler closing this
  // window object): the detach under way undoes everything, once.
  if (!IsAttached() || detaching_) return;
  detaching_ = true;

  SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(oldWindowProc_));
  RemovePropA(window, WindowObjectProperty);
  input_.Detach();

  // Last position first, so each removal leaves the earlier ones in place.
  // A control whose own WM_DESTROY handler destroyed the window is left to
  // the removal under way; it leaves with the entry below.
  for (WindowEntry* entry = Entry(); entry != nullptr; entry = Entry()) {
    const auto& controls = entry->controls;
    const auto last =
        std::find_if(controls.rbegin(), controls.rend(), [](const ControlEntry& c) { return !c.leaving; });
    if (last == controls.rend()) break;
    RemoveControl(windowIndex_, last->id);
  }
  // Left to a removal under way, which may have been stopped by this very
  // end (its release of a press reached the application): told here.
  if (const WindowEntry* entry = Entry()) {
    std::vector<ControlRef> untold;
    for (const ControlEntry& c : entry->controls) {
      if (!c.toldDestroy) untold.emplace_back(entry->handle, c.serial);
    }
    for (const ControlRef control : untold) TellDestroyOnce(control);
  }

  std::unique_ptr<WindowEntry> taken;
  if (WindowEntry* entry = Entry(); entry != nullptr && entry->handle == window) {
    taken = TakeWindowEntry(windowIndex_);
    // Later windows move down one: their objects learn their new index and
    // their controls' timers take the ids of it.
    for (int i = 1; i <= WindowCount(); ++i) {
      WindowEntry* other = EntryAt(i);
      if (other->owner != nullptr) other->owner->windowIndex_ = i;
      RekeyControlTimers(i);
    }
  }
  WindowEntry* released = taken ? taken.get() : Entry();

  // A fade still armed would tick on into the restored procedure.
  KillTimer(window, FadeInTimerId);
  if (released != nullptr) {
    for (const ControlTimer& timer : released->timers) KillTimer(window, timer.id);
    released->timers.clear();
  }
  input_.Release();
  frame_.Detach();
  if (released != nullptr) {
    released->present.Release();
    released->background.Release();
    released->backBuffer.Release();
    released->windowDc.Reset();
  }
  caption_.Detach();
  fades_.Detach();
  windowIndex_ = 0;
  oldWindowProc_ = nullptr;
  LeaveQueuedInputFilter(window);
  detaching_ = false;
}

void Ex_Window::Close() {
  if (WindowEntry* entry = Entry()) Detach(entry->handle);
}

// ---- Forwards to the parts ---------------------------------------------

void Ex_Window::RouteMouse(HWND window, UINT message, WPARAM wParam, LPARAM lParam, int* hit) {
  input_.RouteMouse(window, message, wParam, lParam, hit);
}
void Ex_Window::OnSize(HWND window, int width, int height) { frame_.OnSize(window, width, height); }
void Ex_Window::OnTimer(HWND window, UINT_PTR timerId, LPARAM lParam) {
  if (timerId == FadeInTimerId) {
    fades_.FadeInTick(window);
    return;
  }
  if (frame_.Redrawing() & 1) return;
  input_.DeliverTimer(window, timerId, lParam);
}
void Ex_Window::OnKeyDown(HWND window, WPARAM key, LPARAM lParam) { input_.OnKeyDown(window, key, lParam); }
void Ex_Window::OnKeyUp(HWND window, WPARAM key, LPARAM lParam) { input_.OnKeyUp(window, key, lParam); }
void Ex_Window::OnChar(HWND window, WPARAM character, LPARAM lParam) { input_.OnChar(window, character, lParam); }
void Ex_Window::OnSysKeyDown(HWND window, WPARAM key, LPARAM lParam) { input_.OnSysKeyDown(window, key, lParam); }
int Ex_Window::SetAccelerator(int controlId, int character) { return input_.SetAccelerator(controlId, character); }
void Ex_Window::RouteScreenMouse(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  input_.RouteScreenMouse(window, message, wParam, lParam);
}
int Ex_Window::HandleSizingBorder(HWND window, UINT message, LPARAM lParam) {
  return input_.HandleSizingBorder(window, message, lParam);
}
int Ex_Window::Redraw(std::span<const unsigned char> skin, std::optional<COLORREF> keyColour, bool fadeIn) {
  return frame_.Redraw(skin, keyColour, fadeIn);
}
GpImage* Ex_Window::SkinImageHandle(std::optional<GpImage*> image) { return frame_.SkinImageHandle(image); }
void Ex_Window::SetTitle(std::string_view text, bool restoreBackground, bool present) {
  caption_.SetTitle(text, restoreBackground, present);
}
void Ex_Window::LayoutCaptionButtons(int margin) { caption_.LayoutButtons(margin); }
void Ex_Window::RedrawControls(std::optional<int> controlId, std::optional<int> state) {
  frame_.RedrawControls(controlId, state);
}
int Ex_Window::Opacity(std::optional<int> value) { return frame_.Opacity(value); }
int Ex_Window::StretchSkin(std::optional<int> flag) { return frame_.StretchSkin(flag); }
int Ex_Window::CornerRadius(std::optional<int> value, bool repaint) { return frame_.CornerRadius(value, repaint); }
int Ex_Window::SetCaptionButton(int kind, int what, const CaptionButtonValue& value) {
  return caption_.SetButton(kind, what, value);
}
int Ex_Window::CaptionButtonId(int kind) const { return caption_.ButtonId(kind); }
int Ex_Window::Resizable(std::optional<int> flag) { return input_.Resizable(flag); }
int Ex_Window::DragLock(std::optional<int> value) { return input_.DragLock(value); }
int Ex_Window::FocusControl(int controlId) { return input_.FocusControl(controlId); }
void Ex_Window::SetCloseFade(int type) { fades_.SetCloseFade(type); }
void Ex_Window::FadeIn(int type) { fades_.FadeIn(type); }
int Ex_Window::ControlFades(std::optional<int> flag) { return fades_.ControlFades(flag); }

void Ex_Window::SetOnMessage(MessageRoutine routine) { routines_.onMessage = routine; }
void Ex_Window::SetOnPaintBackground(PaintRoutine routine) { routines_.onPaintBackground = routine; }
void Ex_Window::SetOnPaintOverlay(PaintRoutine routine) { routines_.onPaintOverlay = routine; }
void Ex_Window::SetOnResize(ResizeRoutine routine) { routines_.onResize = routine; }
void Ex_Window::SetOnMouseLeave(ControlRoutine routine) { routines_.onMouseLeave = routine; }
void Ex_Window::SetOnMouseEnter(ControlRoutine routine) { routines_.onMouseEnter = routine; }
void Ex_Window::SetOnMouseDown(ControlRoutine routine) { routines_.onMouseDown = routine; }
void Ex_Window::SetOnMouseUp(ControlRoutine routine) { routines_.onMouseUp = routine; }
void Ex_Window::SetOnClick(ControlRoutine routine) { routines_.onClick = routine; }
void Ex_Window::SetOnDoubleClick(ControlRoutine routine) { routines_.onDoubleClick = routine; }
void Ex_Window::SetOnRightDown(ControlRoutine routine) { routines_.onRightDown = routine; }
void Ex_Window::SetOnRightUp(ControlRoutine routine) { routines_.onRightUp = routine; }
void Ex_Window::SetOnKeyDown(KeyRoutine routine) { routines_.onKeyDown = routine; }
void Ex_Window::SetOnKeyUp(KeyRoutine routine) { routines_.onKeyUp = routine; }
void Ex_Window::SetOnChar(KeyRoutine routine) { routines_.onChar = routine; }
void Ex_Window::SetOnFocus(ControlRoutine routine) { routines_.onFocus = routine; }
void Ex_Window::SetOnBlur(ControlRoutine routine) { routines_.onBlur = routine; }

}  // namespace tk
