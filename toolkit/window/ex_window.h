#pragma once
// Ex_Window: takes over a top-level window as a skinned window of the
// toolkit. The object subclasses the window, registers it in the WindowList
// and carries its operations; the work is done by four parts, each owning
// its own state:
//  - InputRouter (input_router.h): focus, hover, press, capture, Tab order,
//    accelerators, the tooltip control, sizing border and window drag, and
//    the delivery of input and timer ticks to the drawn controls;
//  - FrameComposer (frame_composer.h): skin, key colour, frame mode,
//    opacity, stretching, size, and the composition and presentation of
//    frames;
//  - WindowFades (window_fades.h): the fade-in, FadeIn and the close
//    animations, and whether controls fade;
//  - CaptionBar (caption_bar.h): caption buttons, icon, title, system menu.
// The application's routines are one WindowRoutines (routines.h). The
// window's entry in the list (window_list.h) holds only what the list's
// users need: handle, object, surfaces, controls and their timers.
//
// The application owns the window handle and this object; the object owns
// everything it creates for the window and releases it in Detach (run on
// WM_DESTROY and by Close).
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "toolkit/window/caption_bar.h"
#include "toolkit/window/frame_composer.h"
#include "toolkit/window/input_router.h"
#include "toolkit/window/window_event_routines.h"
#include "toolkit/window/window_fades.h"
#include "toolkit/window/window_list.h"
#include "toolkit/window/window_modes.h"

namespace tk {

// Window messages of the toolkit besides the Win32 ones.
inline constexpr UINT WM_TK_SETACCELERATOR = 10240;  // wParam control id, lParam character
inline constexpr UINT WM_TK_GETSKINIMAGE = 10241;    // -> the skin's GDI+ image handle
inline constexpr UINT WM_TK_GETKEYCOLOUR = 10242;    // -> KeyColour
// Posted on WM_SETFOCUS: screen readers hear the focused control after the
// system's own focus event for the window, whichever order the system
// raises its event and sends WM_SETFOCUS in (the last focus heard wins).
inline constexpr UINT WM_TK_ANNOUNCEFOCUS = 10244;
// In wParam of WM_LBUTTONDOWN: the press is a double click. In lParam of a
// WM_CHAR forwarded to an edit box: wParam is a key code, not a character.
inline constexpr WPARAM DoubleClickMarker = 10086;
inline constexpr LPARAM ForwardedKeyMarker = 10086;
inline constexpr UINT_PTR FadeInTimerId = MSG_CLICKED;
inline constexpr char WindowObjectProperty[] = "addr_wnd";

namespace detail {
// The procedure Bind installs: finds the object through "addr_wnd".
LRESULT CALLBACK SkinnedWindowThunk(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
}  // namespace detail

// Optional arguments of Create; members left alone are "not given".
struct WindowOptions {
  std::span<const unsigned char> skin = {};  // encoded image; empty = no skin
  std::optional<COLORREF> keyColour = {};  // default: the skin's pixel at 85 % / 85 %
  std::optional<int> captionButtons = {};  // caption bits; default: automatic (CaptionAutomaticBit)
  int opacity = OpaqueWindow;           // or 0-255: layered
  int stretchSkin = 0;
  int cornerRadius = DefaultCornerRadius;  // or SquareCorners, or FramelessSkin
  int controlFades = 1;
  std::optional<int> fixedSize = {};
  std::optional<int> noDrag = {};  // NoBackgroundDrag bits
  int fadeSkinEdges = 1;
  std::optional<RectF> nineGridCentre = {};  // {left, top, width, height} in image pixels
};

class Ex_Window {
 public:
  Ex_Window() = default;
  ~Ex_Window();
  Ex_Window(const Ex_Window&) = delete;
  Ex_Window& operator=(const Ex_Window&) = delete;

  // ---- Operations, in the order of the window's operation table ----------
  void Release();
  std::unique_ptr<Ex_Window> Clone() const;
  HWND Create(HWND window, const WindowOptions& options = {});  // -> tooltip window
  void Attach(HWND window, int stretchSkin, int controlFades, int opacity);
  LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void RouteMouse(HWND window, UINT message, WPARAM wParam, LPARAM lParam, int* hit);
  void Detach(HWND window);
  void OnSize(HWND window, int width, int height);
  void OnTimer(HWND window, UINT_PTR timerId, LPARAM lParam);
  void OnKeyDown(HWND window, WPARAM key, LPARAM lParam);
  void OnKeyUp(HWND window, WPARAM key, LPARAM lParam);
  void OnChar(HWND window, WPARAM character, LPARAM lParam);
  void OnSysKeyDown(HWND window, WPARAM key, LPARAM lParam);
  int SetAccelerator(int controlId, int character);
  void RouteScreenMouse(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  int HandleSizingBorder(HWND window, UINT message, LPARAM lParam);
  int Redraw(std::span<const unsigned char> skin = {}, std::optional<COLORREF> keyColour = std::nullopt,
             bool fadeIn = false);
  GpImage* SkinImageHandle(std::optional<GpImage*> image = std::nullopt);
  void SetTitle(std::string_view text, bool restoreBackground = false, bool present = false);
  void LayoutCaptionButtons(int margin);
  void Close();
  void RedrawControls(std::optional<int> controlId = std::nullopt, std::optional<int> state = std::nullopt);
  int Opacity(std::optional<int> value = std::nullopt);
  int StretchSkin(std::optional<int> flag = std::nullopt);
  int CornerRadius(std::optional<int> value = std::nullopt, bool repaint = true);
  // what: a CaptionButtonAction.
  int SetCaptionButton(int kind, int what, const CaptionButtonValue& value);
  int CaptionButtonId(int kind) const;
  int Resizable(std::optional<int> flag = std::nullopt);
  int DragLock(std::optional<int> value = std::nullopt);
  int FocusControl(int controlId);
  void SetCloseFade(int type);  // a CloseAnimation
  void FadeIn(int type);        // AppearFading, or at once
  int ControlFades(std::optional<int> flag = std::nullopt);
  void SetOnMessage(MessageRoutine routine = nullptr);
  void SetOnPaintBackground(PaintRoutine routine);
  void SetOnPaintOverlay(PaintRoutine routine);
  void SetOnResize(ResizeRoutine routine);
  void SetOnMouseLeave(ControlRoutine routine);
  void SetOnMouseEnter(ControlRoutine routine);
  void SetOnMouseDown(ControlRoutine routine);
  void SetOnMouseUp(ControlRoutine routine);
  void SetOnClick(ControlRoutine routine);
  void SetOnDoubleClick(ControlRoutine routine);
  void SetOnRightDown(ControlRoutine routine);
  void SetOnRightUp(ControlRoutine routine);
  void SetOnKeyDown(KeyRoutine routine);
  void SetOnKeyUp(KeyRoutine routine);
  void SetOnChar(KeyRoutine routine);
  void SetOnFocus(ControlRoutine routine);
  void SetOnBlur(ControlRoutine routine);
  WNDPROC Bind(HWND window);

  // ---- What the controls, the window list and the message box read -------
  bool IsAttached() const { return oldWindowProc_ != nullptr; }
  int WindowIndex() const { return windowIndex_; }
  // The focused and pressed controls where they are now (0 = none).
  int FocusedPosition() const { return input_.Focused().Position(); }
  int PressedPosition() const { return input_.Pressed().Position(); }
  int HoveredPosition() const { return input_.Hovered().Position(); }
  int FocusCue() const { return input_.FocusCue(); }
  HWND TooltipWindow() const { return input_.TooltipWindow(); }
  bool HasAccelerator(int controlId) const { return input_.HasAccelerator(controlId); }
  int Redrawing() const { return frame_.Redrawing(); }
  // Redrawing only because the composed frame is fading in: controls may
  // still paint into the back buffer, whose every state the fade brings in.
  bool FadingIn() const { return frame_.FadingIn(); }
  SIZE Size() const { return frame_.Size(); }
  // What screen readers read besides the window's title (a message box's
  // message); GBK.
  const std::string& AccessibleDescription() const { return accessibleDescription_; }
  void AccessibleDescription(std::string_view text) { accessibleDescription_ = std::string(text); }
  // The role screen readers read the window as (an MSAA ROLE_SYSTEM_*);
  // 0: a window's client area.
  long AccessibleRole() const { return accessibleRole_; }
  void AccessibleRole(long role) { accessibleRole_ = role; }
  // For RemoveControl (see InputRouter::ForgetControl).
  void ForgetControl(ControlRef control, int controlId) { input_.ForgetControl(control, controlId); }

 private:
  friend class InputRouter;
  friend class FrameComposer;
  friend class WindowFades;
  friend class CaptionBar;
  friend class WindowProbe;  // the tests' reader of the parts

  struct Message {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    WNDPROC previous;  // the procedure to fall back to, kept before any call-out
  };
  using Handler = LRESULT (Ex_Window::*)(const Message&);
  struct DispatchRow {
    UINT message;
    Handler handler;
  };
  static const DispatchRow kDispatch[];

  // Window procedure, by message family (window_proc.cpp).
  LRESULT DefaultProcessing(const Message& m, LRESULT result = 0, bool useResult = false);
  LRESULT OnDestroyMessage(const Message& m);
  LRESULT OnMoveMessage(const Message& m);
  LRESULT OnSizeMessage(const Message& m);
  LRESULT OnActivateMessage(const Message& m);
  LRESULT OnSetFocusMessage(const Message& m);
  LRESULT OnAnnounceFocusMessage(const Message& m);
  LRESULT OnKillFocusMessage(const Message& m);
  LRESULT OnSetTextMessage(const Message& m);
  LRESULT OnPaintMessage(const Message& m);
  LRESULT OnCloseMessage(const Message& m);
  LRESULT OnGetMinMaxInfo(const Message& m);
  LRESULT OnWindowPosChanging(const Message& m);
  LRESULT OnNcCalcSize(const Message& m);
  LRESULT OnNcActivate(const Message& m);
  LRESULT OnKeyMessage(const Message& m);
  LRESULT OnCommandMessage(const Message& m);
  LRESULT OnTimerMessage(const Message& m);
  LRESULT OnMouseMessage(const Message& m);
  LRESULT OnLButtonDblClk(const Message& m);
  LRESULT OnMouseWheelMessage(const Message& m);
  LRESULT OnMouseLeaveMessage(const Message& m);
  LRESULT OnToolkitMessage(const Message& m);
  LRESULT OnCaptureChanged(const Message& m);
  LRESULT OnPrintClientMessage(const Message& m);
  LRESULT OnGetObjectMessage(const Message& m);
  LRESULT OnAccessibleActionMessage(const Message& m);

  WindowEntry* Entry() const { return EntryAt(windowIndex_); }

  WNDPROC oldWindowProc_ = nullptr;  // null = not attached
  int windowIndex_ = 0;
  bool detaching_ = false;
  WindowRoutines routines_;
  InputRouter input_{*this};
  FrameComposer frame_{*this};
  WindowFades fades_{*this};
  CaptionBar caption_{*this};
  std::string accessibleDescription_;
  long accessibleRole_ = 0;
};

}  // namespace tk
