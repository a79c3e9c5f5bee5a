// Ex_Window lifetime: Create, Attach, Detach, Close, Release, Clone and the
// property operations that only store values.
#include "toolkit/window/ex_window.h"

#include <algorithm>

#include <commctrl.h>  // after windows.h

namespace tk {
namespace {

void SetStyleBits(HWND window, int index, LONG_PTR bits, bool on) {
  const LONG_PTR style = GetWindowLongPtrA(window, index);
  const LONG_PTR wanted = on ? (style | bits) : (style & ~bits);
  if (wanted != style) SetWindowLongPtrA(window, index, wanted);
}

bool MakeSurface(DibSurface& surface, HDC compatibleWith, int width, int height) {
  if (!surface.Make(compatibleWith, width, height)) return false;
  GdipSetSmoothingMode(surface.Graphics(), SmoothingModeAntiAlias);
  GdipSetTextRenderingHint(surface.Graphics(), TextRenderingHintAntiAliasGridFit);
  return true;
}

}  // namespace

Ex_Window::~Ex_Window() { Release(); }

int Ex_Window::Margin() const {
  const WindowEntry* entry = Entry();
  return (entry != nullptr && IsZoomed(entry->handle)) ? 0 : 5;
}

void Ex_Window::Release() {
  // Members cannot go while the window still draws and routes through them.
  if (IsAttached()) {
    if (WindowEntry* entry = Entry()) Detach(entry->handle);
  }
  skinImage_.Release();
  ReleaseCaptionParts();
  accelerators_.clear();
  nineGridCentre_.reset();
}

void Ex_Window::ReleaseCaptionParts() {
  // Taken out of the members first: nothing reaches a part through the
  // window once it is let go.
  std::vector<std::unique_ptr<CaptionPart>> buttons = std::move(captionButtonList_);
  captionButtonList_.clear();
  std::unique_ptr<CaptionPart> icon = std::move(captionIcon_);
  for (auto& button : buttons) ReleaseCaptionPart(std::move(button));
  ReleaseCaptionPart(std::move(icon));
}

std::unique_ptr<Ex_Window> Ex_Window::Clone() const {
  // The copy carries the settings and routines; it is not attached.
  auto copy = std::make_unique<Ex_Window>();
  copy->keyColour_ = keyColour_;
  copy->cornerRadius_ = cornerRadius_;
  copy->captionButtons_ = captionButtons_;
  copy->accelerators_ = accelerators_;
  copy->nineGridCentre_ = nineGridCentre_;
  copy->closeFade_ = closeFade_;
  copy->fixedSize_ = fixedSize_;
  copy->noDrag_ = noDrag_;
  copy->fadeSkinEdges_ = fadeSkinEdges_;
  // Shared, not cloned: a GDI+ clone may still read the encoded bytes that
  // only the original's record keeps alive.
  copy->skinImage_ = skinImage_.Copy();
  copy->onMouseEnter_ = onMouseEnter_;
  copy->onMouseLeave_ = onMouseLeave_;
  copy->onMouseDown_ = onMouseDown_;
  copy->onMouseUp_ = onMouseUp_;
  copy->onClick_ = onClick_;
  copy->onDoubleClick_ = onDoubleClick_;
  copy->onRightDown_ = onRightDown_;
  copy->onRightUp_ = onRightUp_;
  copy->onFocus_ = onFocus_;
  copy->onBlur_ = onBlur_;
  copy->onKeyDown_ = onKeyDown_;
  copy->onKeyUp_ = onKeyUp_;
  copy->onChar_ = onChar_;
  copy->onMessage_ = onMessage_;
  copy->onPaintBackground_ = onPaintBackground_;
  copy->onPaintOverlay_ = onPaintOverlay_;
  copy->onResize_ = onResize_;
  return copy;
}

HWND Ex_Window::Create(HWND window, const WindowOptions& options) {
  // Off the previous window first: detaching there releases the skin, which
  // must not take the one loaded below with it.
  Close();

  skinImage_.LoadFromBytes(options.skin);  // empty bytes leave it empty
  // Not given, the key colour comes from the skin in the first Redraw, or
  // is 0 without one: nothing of a previous window carries over.
  keyColourGiven_ = options.keyColour.has_value();
  keyColour_ = options.keyColour.value_or(0);

  int caption = options.captionButtons.value_or(0);
  if (!options.captionButtons || caption != 0) SetStyleBits(window, GWL_STYLE, WS_SYSMENU, true);
  if (!options.captionButtons || (caption & CaptionAutomaticBit) != 0) {
    const LONG_PTR style = GetWindowLongPtrA(window, GWL_STYLE);
    caption |= CaptionIconBit | CaptionTitleBit | CaptionCloseBit;
    if (style & WS_MAXIMIZEBOX) caption |= CaptionMaximiseBit;
    if (style & WS_MINIMIZEBOX) caption |= CaptionMinimiseBit;
  }

  const int fixed = options.fixedSize.value_or(0);
  SetStyleBits(window, GWL_STYLE, WS_THICKFRAME, fixed == 0);

  captionButtons_ = caption;
  fixedSize_ = fixed;
  noDrag_ = options.noDrag.value_or(0);
  fadeSkinEdges_ = options.fadeSkinEdges;
  cornerRadius_ = options.cornerRadius;
  if (cornerRadius_ == 1) nineGridCentre_ = options.nineGridCentre;

  Attach(window, options.stretchSkin, options.controlFades, options.opacity);
  // Not a window, or closed by a routine during its first frame: Detach
  // would never destroy a tooltip made now.
  if (!IsAttached()) return nullptr;

  tooltipWindow_ = CreateWindowExA(0, TOOLTIPS_CLASSA, "", TTS_ALWAYSTIP, 0, 0, 0, 0, nullptr, nullptr, nullptr,
                                   nullptr);
  return tooltipWindow_;
}

void Ex_Window::MakeWindowSurfaces(WindowEntry& entry) {
  HDC dc = entry.windowDc.get();
  MakeSurface(entry.background, dc, size_.cx, size_.cy);
  if (entry.Layered()) MakeSurface(entry.present, dc, size_.cx, size_.cy);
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
  entry->stretchSkin = stretchSkin;
  entry->controlFades = controlFades;
  entry->opacity = opacity;
  entry->windowProc = Bind(window);

  GetWindowRect(window, &entry->windowRect);
  size_ = {entry->windowRect.right - entry->windowRect.left, entry->windowRect.bottom - entry->windowRect.top};
  entry->windowDc = WindowDc(window);

  MakeSurface(entry->backBuffer, entry->windowDc.get(), GetSystemMetrics(SM_CXMAXTRACK),
              GetSystemMetrics(SM_CYMAXTRACK));
  MakeWindowSurfaces(*entry);
  if (entry->Layered()) SetStyleBits(window, GWL_EXSTYLE, WS_EX_LAYERED, true);

  oldWindowProc_ = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(entry->windowProc)));

  // The whole window is client area from now on (WM_NCCALCSIZE); a window
  // that still has a system frame is told to recompute it at once.
  RECT client{};
  GetClientRect(window, &client);
  if (client.right != size_.cx || client.bottom != size_.cy) {
    SetWindowPos(window, nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }

  if (captionButtons_ != 0) {
    const int m = IsZoomed(window) ? 0 : 5;
    const CaptionFactory& factory = InstalledCaptionFactory();
    int x = size_.cx - m - 3;
    if (captionButtons_ & CaptionCloseBit) {
      x -= CloseButtonWidth;
      if (factory.createButton) {
        if (auto button = factory.createButton(window, x, m + 1, CloseButtonWidth, CaptionButtonHeight,
                                               CaptionCloseBit)) {
          captionButtonList_.push_back(std::move(button));
        }
      }
    }
    for (int kind : {CaptionMaximiseBit, CaptionMinimiseBit, CaptionMenuBit, CaptionSkinBit, CaptionFeedbackBit,
                     CaptionSettingsBit}) {
      if ((captionButtons_ & kind) == 0) continue;
      x -= CaptionButtonWidth;
      if (factory.createButton) {
        if (auto button = factory.createButton(window, x, m + 1, CaptionButtonWidth, CaptionButtonHeight, kind)) {
          captionButtonList_.push_back(std::move(button));
        }
      }
    }
    if ((captionButtons_ & CaptionIconBit) && factory.createIcon) {
      captionIcon_ = factory.createIcon(window, m + 6, m + 6, CaptionIconSize, CaptionIconSize);
    }
    systemMenu_ = GetSystemMenu(window, FALSE);
  }

  // A key colour given to Create is not overridden by the skin's own.
  Redraw({}, keyColourGiven_ ? std::optional<COLORREF>(keyColour_) : std::nullopt, true);
}

WNDPROC Ex_Window::Bind(HWND window) {
  SetPropA(window, WindowObjectProperty, static_cast<HANDLE>(this));
  if (WindowEntry* entry = Entry()) entry->owner = this;
  return &detail::SkinnedWindowThunk;
}

void Ex_Window::ResetInputState() {
  hovered_ = 0;
  focused_ = 0;
  pressed_ = 0;
  if (mouseCaptured_) {
    mouseCaptured_ = 0;
    ReleaseCapture();
  }
}

void Ex_Window::Detach(HWND window) {
  if (!IsAttached()) return;

  SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(oldWindowProc_));
  focusCue_ = 0;
  RemovePropA(window, WindowObjectProperty);
  accelerators_.clear();
  ResetInputState();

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
  if (tooltipWindow_ != nullptr) DestroyWindow(tooltipWindow_);
  tooltipWindow_ = nullptr;
  skinImage_.Release();
  if (released != nullptr) {
    released->present.Release();
    released->background.Release();
    released->backBuffer.Release();
    released->windowDc.Reset();
  }
  // The parts' controls were removed above; a later Create makes new ones.
  // A part whose paint closed the window is still running below us.
  ReleaseCaptionParts();
  systemMenu_ = nullptr;
  redrawing_ = 0;
  fadeAlpha_ = 0;
  mouseTracking_ = 0;
  windowIndex_ = 0;
  oldWindowProc_ = nullptr;
}

void Ex_Window::Close() {
  if (WindowEntry* entry = Entry()) Detach(entry->handle);
}

GpImage* Ex_Window::SkinImageHandle(std::optional<GpImage*> image) {
  // SetHandle lets the previous image go and keeps one handed back to it.
  if (image) skinImage_.SetHandle(*image);
  return skinImage_.Handle();
}

int Ex_Window::Opacity(std::optional<int> value) {
  WindowEntry* entry = Entry();
  if (entry == nullptr) return -1;
  if (value && entry->Layered()) {
    entry->opacity = *value;
    Redraw({}, keyColour_, false);
    entry = Entry();
    if (entry == nullptr) return -1;
  }
  return entry->opacity;
}

int Ex_Window::StretchSkin(std::optional<int> flag) {
  WindowEntry* entry = Entry();
  if (entry == nullptr) return 0;
  if (flag && *flag != entry->stretchSkin) {
    entry->stretchSkin = *flag;
    Redraw({}, keyColour_, false);
    entry = Entry();
    if (entry == nullptr) return 0;
  }
  return entry->stretchSkin;
}

int Ex_Window::CornerRadius(std::optional<int> value, bool repaint) {
  if (value) {
    cornerRadius_ = *value;
    if (repaint) Redraw({}, keyColour_, false);
  }
  return cornerRadius_;
}

int Ex_Window::Resizable(std::optional<int> flag) {
  if (flag) fixedSize_ = 1 - (*flag & 1);
  return fixedSize_;
}

int Ex_Window::DragLock(std::optional<int> value) {
  if (value) noDrag_ = *value;
  return 1 - (noDrag_ & 1);
}

void Ex_Window::SetCloseFade(int type) { closeFade_ = type; }

int Ex_Window::ControlFades(std::optional<int> flag) {
  WindowEntry* entry = Entry();
  if (entry == nullptr) return 0;
  if (flag) entry->controlFades = *flag;
  return entry->controlFades;
}

void Ex_Window::SetOnMessage(MessageRoutine routine) { onMessage_ = routine; }
void Ex_Window::SetOnPaintBackground(PaintRoutine routine) { onPaintBackground_ = routine; }
void Ex_Window::SetOnPaintOverlay(PaintRoutine routine) { onPaintOverlay_ = routine; }
void Ex_Window::SetOnResize(ResizeRoutine routine) { onResize_ = routine; }
void Ex_Window::SetOnMouseLeave(ControlRoutine routine) { onMouseLeave_ = routine; }
void Ex_Window::SetOnMouseEnter(ControlRoutine routine) { onMouseEnter_ = routine; }
void Ex_Window::SetOnMouseDown(ControlRoutine routine) { onMouseDown_ = routine; }
void Ex_Window::SetOnMouseUp(ControlRoutine routine) { onMouseUp_ = routine; }
void Ex_Window::SetOnClick(ControlRoutine routine) { onClick_ = routine; }
void Ex_Window::SetOnDoubleClick(ControlRoutine routine) { onDoubleClick_ = routine; }
void Ex_Window::SetOnRightDown(ControlRoutine routine) { onRightDown_ = routine; }
void Ex_Window::SetOnRightUp(ControlRoutine routine) { onRightUp_ = routine; }
void Ex_Window::SetOnKeyDown(KeyRoutine routine) { onKeyDown_ = routine; }
void Ex_Window::SetOnKeyUp(KeyRoutine routine) { onKeyUp_ = routine; }
void Ex_Window::SetOnChar(KeyRoutine routine) { onChar_ = routine; }
void Ex_Window::SetOnFocus(ControlRoutine routine) { onFocus_ = routine; }
void Ex_Window::SetOnBlur(ControlRoutine routine) { onBlur_ = routine; }

}  // namespace tk
