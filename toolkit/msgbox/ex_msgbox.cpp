#include "toolkit/msgbox/ex_msgbox.h"

#include <oleacc.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "toolkit/core/colour.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/geometry.h"
#include "toolkit/core/globals.h"
#include "toolkit/core/startup.h"
#include "toolkit/core/text.h"
#include "toolkit/core/window_icon.h"
#include "toolkit/msgbox/msgbox_objects.h"
#include "toolkit/msgbox/msgbox_routines.h"
#include "toolkit/window/input_gate.h"

namespace tk {
namespace {

constexpr char kDefaultCaption[] = "提示：";
constexpr int kInitialWidth = 320;
constexpr int kInitialHeight = 150;
constexpr COLORREF kKeyColour = 0xFF8800;
constexpr int kOpacity = 170;
constexpr int kCaptionTitleAndClose = CaptionTitleBit | CaptionCloseBit;
constexpr int kButtonWidth = 70;
constexpr int kButtonHeight = 24;
// Left of the first, second and third button from the right edge.
constexpr int kCreatedOffsets[MsgBoxButtonCount] = {83, 158, 233};
// A text measured less tall than this is one line and sits a little lower.
constexpr float kOneLineHeight = 30;

// Where the text goes, with and without an icon.
RectF TextRect(int iconCode) { return iconCode != 0 ? RectF(85, 43, 200, 50) : RectF(30, 43, 260, 50); }

// The work area of the monitor the box is centred on.
RECT WorkArea() {
  const POINT centre{GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2};
  MONITORINFO monitor{};
  monitor.cbSize = sizeof(monitor);
  if (GetMonitorInfoA(MonitorFromPoint(centre, MONITOR_DEFAULTTOPRIMARY), &monitor)) return monitor.rcWork;
  RECT work{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  return work;
}

// Centred on the primary screen and kept inside the work area, without
// repainting.
void PlaceBox(HWND box, int width, int height, const RECT& work) {
  const auto within = [](int centred, LONG low, LONG high, int size) {
    return std::max(static_cast<int>(low), std::min(centred, static_cast<int>(high) - size));
  };
  MoveWindow(box, within((GetSystemMetrics(SM_CXSCREEN) - width) / 2, work.left, work.right, width),
             within((GetSystemMetrics(SM_CYSCREEN) - height) / 2, work.top, work.bottom, height), width, height,
             FALSE);
}

// Widens and heightens the box to the text; text is the label's rectangle.
// The box grows no larger than the work area and than the back buffer its
// window composes in (past that nothing would be drawn, the close button
// and the buttons included): a text too wide is wrapped in the widest label
// there is, one too tall is cut off at the label's bottom.
void FitToText(HWND box, std::string_view message, int& width, int& height, RectF& text) {
  const WindowEntry* entry = EntryAt(FindWindowIndex(box));
  if (entry == nullptr) return;
  const RECT work = WorkArea();
  int widest = work.right - work.left;
  int tallest = work.bottom - work.top;
  if (entry->backBuffer.Width() > 0) widest = std::min(widest, entry->backBuffer.Width());
  if (entry->backBuffer.Height() > 0) tallest = std::min(tallest, entry->backBuffer.Height());
  GpGraphics* graphics = entry->backBuffer.Graphics();
  const float marginX = static_cast<float>(width) - text.Width;
  const float marginY = static_cast<float>(height) - text.Height;
  RectF measured;
  MeasureString(graphics, message, DefaultFont, RectF(0, 0, 0, 0), nullptr, &measured);
  if (measured.Width > text.Width) {
    width = Trunc(measured.Width + marginX);
    text.Width = measured.Width + 10;
    if (width > widest) {
      width = widest;
      text.Width = static_cast<float>(width) - marginX + 10;
      // The lines as the label breaks them: it draws 2 pixels inside.
      MeasureString(graphics, message, DefaultFont, RectF(0, 0, text.Width - 4, 0), nullptr, &measured);
    }
    PlaceBox(box, width, height, work);
  }
  if (measured.Height > text.Height) {
    height = Trunc(measured.Height + marginY);
    text.Height = measured.Height + 5;
    if (height > tallest) {
      height = tallest;
      text.Height = static_cast<float>(height) - marginY + 5;
    }
    PlaceBox(box, width, height, work);
  }
  if (measured.Height < kOneLineHeight) text.Y += 4;
}

// A skinned owner lends the box a copy of its skin (the box owns the copy),
// its corners and its key colour; the frameless skin mode is not lent.
void InheritSkin(HWND owner) {
  auto* skin = reinterpret_cast<GpImage*>(SendMessageA(owner, WM_TK_GETSKINIMAGE, 0, 0));
  const auto key = static_cast<COLORREF>(SendMessageA(owner, WM_TK_GETKEYCOLOUR, 0, 0));
  // Only a window of the toolkit answers with an image: what any other
  // window answers to these numbers is its own business.
  Ex_Window* lender = WindowAt(FindWindowIndex(owner));
  if (skin == nullptr || lender == nullptr || lender->CornerRadius() == FramelessSkin) return;
  ImageType type = ImageTypeUnknown;
  if (GdipGetImageType(skin, &type) != Ok || type != ImageTypeBitmap) return;
  UINT width = 0;
  UINT height = 0;
  PixelFormat format = 0;
  GdipGetImageWidth(skin, &width);
  GdipGetImageHeight(skin, &height);
  GdipGetImagePixelFormat(skin, &format);
  GpBitmap* copy = nullptr;
  GdipCloneBitmapArea(0, 0, static_cast<REAL>(width), static_cast<REAL>(height), format,
                      static_cast<GpBitmap*>(skin), &copy);
  if (copy == nullptr) return;
  Ex_Window& window = SharedMsgBox().window;
  window.SkinImageHandle(copy);
  window.CornerRadius(lender->CornerRadius(), false);
  window.Redraw({}, key, false);
}

void MakeButtons(HWND box, int buttonSet, int width, int height) {
  MsgBoxObjects& shared = SharedMsgBox();
  shared.codes = ButtonSetOf(buttonSet);
  for (int i = 0; i < MsgBoxButtonCount; ++i) {
    const int code = shared.codes[static_cast<size_t>(i)];
    if (code == NoButton) continue;
    Ex_Button& button = shared.buttons[static_cast<size_t>(i)];
    button.Create(box, ResultCaption(code), width - kCreatedOffsets[i], height - MsgBoxButtonRise, kButtonWidth,
                  kButtonHeight);
    button.Tag(std::to_string(code));
    // The first is the one Enter presses: the box focuses it.
    button.AccessibleDefault(i == 0);
  }
}

// The window a box holds disabled while it is open: the owner's top-level
// window (a disabled child alone would leave the rest of its window taking
// input), never the desktop.
HWND WindowToHold(HWND owner) {
  if (owner == nullptr) return nullptr;
  if (owner == GetDesktopWindow()) return nullptr;
  return GetAncestor(owner, GA_ROOT);
}

// Runs until the box window is gone. A quit message ends it too, and is
// posted again for the loop it was meant for; the box goes with it, as it
// does when the queue fails (left open, it would keep its owner disabled).
void RunModalLoop(HWND box) {
  MSG message{};
  while (IsWindow(box)) {
    const BOOL got = GetMessageA(&message, nullptr, 0, 0);
    if (got == 0 || got == -1) {
      ReleaseOwner();
      DestroyWindow(box);
      if (got == 0) PostQuitMessage(static_cast<int>(message.wParam));
      return;
    }
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

// Marks a box as open for the length of one call.
class OpenBox {
 public:
  explicit OpenBox(MsgBoxObjects& objects) : objects_(objects) { objects_.open = true; }
  ~OpenBox() { objects_.open = false; }
  OpenBox(const OpenBox&) = delete;
  OpenBox& operator=(const OpenBox&) = delete;

 private:
  MsgBoxObjects& objects_;
};

}  // namespace

MsgBoxObjects& SharedMsgBox() {
  static MsgBoxObjects objects;
  return objects;
}

void SetMsgBoxIconStrip(std::span<const unsigned char> png) { SharedMsgBox().iconStrip = png; }
std::span<const unsigned char> MsgBoxIconStrip() { return SharedMsgBox().iconStrip; }

Ex_Window& MsgBoxWindow() { return SharedMsgBox().window; }
Ex_Label& MsgBoxLabel() { return SharedMsgBox().label; }
Ex_Button& MsgBoxButton(int index) { return SharedMsgBox().buttons.at(static_cast<size_t>(index)); }

int Ex_MsgBox(HWND owner, std::string_view text, const MsgBoxOptions& options) {
  MsgBoxObjects& shared = SharedMsgBox();
  // The shared objects serve the open box; a second one must not take them.
  if (shared.open) return MsgBoxResultClosed;
  const OpenBox open(shared);
  shared.result = MsgBoxResultClosed;
  shared.codes.fill(NoButton);
  shared.heldOwner = nullptr;
  // The label's tag names the owner; until the label is made below, it must
  // not name the previous box's owner.
  const std::string ownerTag = std::to_string(reinterpret_cast<std::uintptr_t>(owner));
  shared.label.Tag(ownerTag);

  const int buttonSet = options.buttonSet.value_or(MsgBoxButtonsOk);
  const std::string caption(options.caption.value_or(kDefaultCaption));
  const int iconCode = options.iconCode.value_or(0);
  const bool beep = options.beep.value_or(true);
  int width = kInitialWidth;
  int height = kInitialHeight;
  RectF textRect = TextRect(iconCode);

  INT32 creationParameter = 0;
  const HWND box = CreateWindowExA(WS_EX_TOPMOST | WS_EX_APPWINDOW, ToolkitClassName, caption.c_str(),
                                   WS_POPUP | WS_BORDER | WS_SYSMENU, (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
                                   (GetSystemMetrics(SM_CYSCREEN) - height) / 2, width, height, owner, nullptr,
                                   GetModuleHandleA(nullptr), &creationParameter);
  if (box == nullptr) return shared.result;
  // The caption in Unicode: the taskbar shows it right on any language setting.
  StoreWindowGbkText(box, caption);

  if (owner != nullptr) {
    const HICON icon = GetWindowIcon(owner);
    SendMessageA(box, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
  }
  SetPropA(box, MsgBoxIconProperty, reinterpret_cast<HANDLE>(static_cast<INT_PTR>(iconCode)));

  Ex_Window& window = shared.window;
  window.SetOnPaintBackground(MsgBoxPaint);
  window.SetOnResize(MsgBoxResize);
  window.Create(box, {.keyColour = kKeyColour,
                      .captionButtons = kCaptionTitleAndClose,
                      .opacity = kOpacity,
                      .controlFades = 0,
                      .fixedSize = 1});
  window.SetOnClick(MsgBoxClick);
  window.SetOnKeyDown(MsgBoxKey);
  window.SetOnMessage(MsgBoxMessage);
  // Screen readers read the box as a dialog, its message with its title.
  window.AccessibleRole(ROLE_SYSTEM_DIALOG);
  window.AccessibleDescription(text);

  // Each step below may reach the owner or the application, which may close
  // the box: it is built on only while its window is there.
  if (IsWindow(box)) FitToText(box, text, width, height, textRect);
  if (IsWindow(box) && owner != nullptr) InheritSkin(owner);
  if (IsWindow(box)) {
    MakeButtons(box, buttonSet, width, height);
    shared.label.Create(box, text, Trunc(textRect.X), Trunc(textRect.Y), Trunc(textRect.Width),
                        Trunc(textRect.Height),
                        {.textColour = MakeArgb(0x000000, 210),
                         .align = AlignTopLeft,
                         .formatFlags = StringFormatFlagsMeasureTrailingSpaces});
    shared.label.Tag(ownerTag);
  }
  if (IsWindow(box)) CallRoutine(options.layoutHook, box, width, height);
  if (IsWindow(box)) {
    if (iconCode != 0 && beep) MessageBeep(static_cast<UINT>(iconCode));
    if (shared.codes[0] != NoButton) window.FocusControl(shared.buttons[0].GetId());
    ShowWindow(box, SW_SHOWNORMAL);
    // Announced as the system's own boxes are.
    NotifyWinEvent(EVENT_SYSTEM_ALERT, box, OBJID_CLIENT, CHILDID_SELF);
    // An owner that is disabled already (a dialog of its own is up over it)
    // is left as it is, now and when the box ends.
    if (const HWND hold = WindowToHold(owner); hold != nullptr && IsWindowEnabled(hold)) {
      shared.heldOwner = hold;
      EnableWindow(hold, FALSE);
    }
  }

  {
    // Input queued for the owner waits out the whole loop, also the moment
    // between a button's press (which enables the owner) and the box's end.
    const ModalHold hold(WindowToHold(owner));
    RunModalLoop(box);
  }
  // However the box ended (a button, Esc, its close button, Alt+F4, or
  // destroyed by someone else), the owner it disabled takes input again.
  ReleaseOwner();
  return shared.result;
}

}  // namespace tk
