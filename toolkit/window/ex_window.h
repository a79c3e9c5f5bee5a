#pragma once
// Ex_Window: takes over a top-level window as a skinned window of the
// toolkit. The object subclasses the window, registers it in the WindowList,
// owns its three drawing surfaces, skin, caption parts, tooltip control and
// accelerators, composes and presents its frame, routes input to its drawn
// controls and calls the application's event routines.
//
// The application owns the window handle and this object; the object owns
// everything it creates for the window and releases it in Detach (run on
// WM_DESTROY and by Close).
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "toolkit/core/image.h"
#include "toolkit/window/caption_parts.h"
#include "toolkit/window/window_event_routines.h"
#include "toolkit/window/window_list.h"

namespace tk {

// Window messages of the toolkit besides the Win32 ones.
inline constexpr UINT WM_TK_SETACCELERATOR = 10240;  // wParam control id, lParam character
inline constexpr UINT WM_TK_GETSKINIMAGE = 10241;    // -> the skin's GDI+ image handle
inline constexpr UINT WM_TK_GETKEYCOLOUR = 10242;    // -> KeyColour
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
  std::optional<int> captionButtons = {};  // default: automatic (bit 1024)
  int opacity = -1;                     // -1 opaque, 0-255 layered
  int stretchSkin = 0;
  int cornerRadius = 5;  // 1 = frameless skin mode
  int controlFades = 1;
  std::optional<int> fixedSize = {};
  std::optional<int> noDrag = {};
  int fadeSkinEdges = 1;
  std::optional<RectF> nineGridCentre = {};  // {left, top, width, height} in image pixels
};

// The value of SetCaptionButton: what 1 takes an int (disabled), what 2 a
// text (tooltip), what 3 a rectangle (move).
using CaptionButtonValue = std::variant<int, std::string_view, RectF>;

struct Accelerator {
  int character = 0;
  int controlId = 0;
};

class Ex_Window {
 public:
  Ex_Window() = default;
  ~Ex_Window();
  Ex_Window(const Ex_Window&) = delete;
  Ex_Window& operator=(const Ex_Window&) = delete;

  // ---- Operations in the order of their slots --------------------------
  void Release();                                        // 0
  std::unique_ptr<Ex_Window> Clone() const;              // 1
  HWND Create(HWND window, const WindowOptions& options = {});  // 2 -> tooltip window
  void Attach(HWND window, int stretchSkin, int controlFades, int opacity);  // 3
  LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);  // 4
  void RouteMouse(HWND window, UINT message, WPARAM wParam, LPARAM lParam, int* hit);  // 5
  void Detach(HWND window);                              // 6
  void OnSize(HWND window, int width, int height);       // 7
  void OnTimer(HWND window, UINT_PTR timerId, LPARAM lParam);  // 8
  void OnKeyDown(HWND window, WPARAM key, LPARAM lParam);      // 9
  void OnKeyUp(HWND window, WPARAM key, LPARAM lParam);        // 10
  void OnChar(HWND window, WPARAM character, LPARAM lParam);   // 11
  void OnSysKeyDown(HWND window, WPARAM key, LPARAM lParam);   // 12
  int SetAccelerator(int controlId, int character);           // 13
  void RouteScreenMouse(HWND window, UINT message, WPARAM wParam, LPARAM lParam);  // 14
  int HandleSizingBorder(HWND window, UINT message, LPARAM lParam);                // 15
  int Redraw(std::span<const unsigned char> skin = {}, std::optional<COLORREF> keyColour = std::nullopt,
             bool fadeIn = false);                                                  // 16
  GpImage* SkinImageHandle(std::optional<GpImage*> image = std::nullopt);           // 17
  void SetTitle(std::string_view text, bool restoreBackground = false, bool present = false);  // 18
  void LayoutCaptionButtons(int margin);                                            // 19
  void Close();                                                                     // 20
  void RedrawControls(std::optional<int> controlId = std::nullopt, std::optional<int> state = std::nullopt);  // 21
  int Opacity(std::optional<int> value = std::nullopt);                            // 22
  int StretchSkin(std::optional<int> flag = std::nullopt);                         // 23
  int CornerRadius(std::optional<int> value = std::nullopt, bool repaint = true);  // 24
  int SetCaptionButton(int kind, int what, const CaptionButtonValue& value);       // 25
  int CaptionButtonId(int kind) const;                                             // 26
  int Resizable(std::optional<int> flag = std::nullopt);                           // 27
  int DragLock(std::optional<int> value = std::nullopt);                           // 28
  int FocusControl(int controlId);                                                 // 29
  void SetCloseFade(int type);                                                     // 30
  void FadeIn(int type);                                                           // 31
  int ControlFades(std::optional<int> flag = std::nullopt);                        // 32
  void SetOnMessage(MessageRoutine routine = nullptr);                             // 33
  void SetOnPaintBackground(PaintRoutine routine);                                 // 34
  void SetOnPaintOverlay(PaintRoutine routine);                                    // 35
  void SetOnResize(ResizeRoutine routine);                                         // 36
  void SetOnMouseLeave(ControlRoutine routine);                                    // 37
  void SetOnMouseEnter(ControlRoutine routine);                                    // 38
  void SetOnMouseDown(ControlRoutine routine);                                     // 39
  void SetOnMouseUp(ControlRoutine routine);                                       // 40
  void SetOnClick(ControlRoutine routine);                                         // 41
  void SetOnDoubleClick(ControlRoutine routine);                                   // 42
  void SetOnRightDown(ControlRoutine routine);                                     // 43
  void SetOnRightUp(ControlRoutine routine);                                       // 44
  void SetOnKeyDown(KeyRoutine routine);                                           // 45
  void SetOnKeyUp(KeyRoutine routine);                                             // 46
  void SetOnChar(KeyRoutine routine);                                              // 47
  void SetOnFocus(ControlRoutine routine);                                         // 48
  void SetOnBlur(ControlRoutine routine);                                          // 49
  WNDPROC Bind(HWND window);                                                       // 50

  // ---- State read by the controls and the message box -------------------
  bool IsAttached() const { return oldWindowProc_ != nullptr; }
  int WindowIndex() const { return windowIndex_; }
  // The focused, hovered and pressed controls are kept by identity; their
  // positions are read where they are now (0 = none).
  int FocusedPosition() const { return PositionOfSerial(windowIndex_, focused_); }
  int HoveredPosition() const { return PositionOfSerial(windowIndex_, hovered_); }
  int PressedPosition() const { return PositionOfSerial(windowIndex_, pressed_); }
  int Redrawing() const { return redrawing_; }
  // Redrawing only because the composed frame is fading in: controls may
  // still paint into the back buffer, whose every state the fade brings in.
  bool FadingIn() const { return redrawing_ != 0 && fadingIn_; }
  COLORREF KeyColour() const { return keyColour_; }
  int MouseCaptured() const { return mouseCaptured_; }
  int FocusCue() const { return focusCue_; }
  HWND TooltipWindow() const { return tooltipWindow_; }
  int FadeAlpha() const { return fadeAlpha_; }
  int CaptionButtons() const { return captionButtons_; }
  const Ex_Image& SkinImage() const { return skinImage_; }
  SIZE Size() const { return size_; }
  HMENU SystemMenu() const { return systemMenu_; }
  const std::vector<std::unique_ptr<CaptionPart>>& CaptionButtonList() const { return captionButtonList_; }
  CaptionPart* CaptionIcon() const { return captionIcon_.get(); }
  const std::vector<Accelerator>& Accelerators() const { return accelerators_; }
  int CloseFade() const { return closeFade_; }
  int MouseTracking() const { return mouseTracking_; }
  // Frame margin: 0 while maximised, else 5.
  int Margin() const;
  // Where the title goes for a margin: after the icon (if any), before the
  // caption buttons.
  RectF TitleRect(int margin) const;

  // For RemoveControl: forgets the control as focused, hovered or pressed
  // (ending the capture only when it is the pressed one) and removes its
  // tooltip tool.
  void ForgetControl(ControlSerial serial, int controlId);

 private:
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
  LRESULT OnMouseMoveMessage(const Message& m);
  LRESULT OnLButtonDown(const Message& m);
  LRESULT OnLButtonUp(const Message& m);
  LRESULT OnLButtonDblClk(const Message& m);
  LRESULT OnRButtonDown(const Message& m);
  LRESULT OnRButtonUp(const Message& m);
  LRESULT OnMouseWheelMessage(const Message& m);
  LRESULT OnMouseLeaveMessage(const Message& m);
  LRESULT OnToolkitMessage(const Message& m);
  LRESULT OnCaptureChanged(const Message& m);
  LRESULT OnPrintClientMessage(const Message& m);

  // Mouse routing (mouse_routing.cpp). Both return the control that was
  // hit, by identity; 0 for none.
  ControlSerial RouteMouseTo(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  ControlSerial RouteCapturedMouse(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void PressControl(HWND window, ControlSerial target);
  // False when the window went away meanwhile.
  bool TakeKeyboardFocus(HWND window);
  void ShowSystemMenu(HWND window, LPARAM lParam);
  void ShowTooltipOf(ControlSerial control);

  // Keyboard and focus (keyboard_focus.cpp).
  void ClickControl(HWND window, ControlSerial control);
  // The key routine first (a result other than NotHandled ends it), then the
  // message to the focused control.
  void RouteKeyToFocused(KeyRoutine routine, HWND window, UINT message, WPARAM key, LPARAM lParam);
  int NextTabPosition() const;

  // After anything that may have reached the application or sent a message:
  // this object's entry if it still serves window, else null.
  WindowEntry* EntryFor(HWND window) const;
  bool Alive(HWND window) const { return EntryFor(window) != nullptr; }
  ControlSerial SerialAt(int position) const;
  const ControlEntry* EntryOf(ControlSerial control) const;
  // Calls a control routine with the control's arguments, if the control is
  // still there; false when the window went away meanwhile.
  bool CallControlRoutine(ControlRoutine routine, HWND window, ControlSerial control);
  bool IsCaptionIcon(ControlSerial control) const;
  // Sends a paint request (WM_PAINT with the given lParam, present 1); false
  // when the window went away meanwhile.
  bool PaintRequest(HWND window, ControlSerial control, LPARAM state);
  // Ends a press without a click (the capture went elsewhere).
  void CancelPress(HWND window);
  // The focus-lost look and the blur routine for a control that is still
  // there and visible; false when the window went away meanwhile.
  bool BlurControl(HWND window, ControlSerial control);

  // Frame composition (frame_composition.cpp).
  void DrawBackground(WindowEntry& entry, int margin);
  // False when the window went away during the icon query.
  bool DrawCaptionIcon(HWND window, int margin);
  void PresentFrame(WindowEntry& entry);

  // Fades (window_fades.cpp).
  void FadeInTick(HWND window);
  void RunCloseAnimation(HWND window);
  void SlideFrame(HWND window, DibSurface& source, DibSurface& target, int alpha, int offset, int type, int span);
  // False when the window went away while it was being shown.
  bool AppearStep(HWND window, int type);

  void MakeWindowSurfaces(WindowEntry& entry);
  void ResetInputState();
  // Lets the caption parts go (see ReleaseCaptionPart).
  void ReleaseCaptionParts();

  WindowEntry* Entry() const { return EntryAt(windowIndex_); }

  // ---- Fields -----------------------------------------------------------
  WNDPROC oldWindowProc_ = nullptr;  // null = not attached
  int windowIndex_ = 0;
  ControlSerial focused_ = 0;
  ControlSerial hovered_ = 0;
  ControlSerial pressed_ = 0;
  int redrawing_ = 0;  // 1 while composing or fading: mouse routing and control painting pause
  bool fadingIn_ = false;  // the composed frame's fade-in is under way
  COLORREF keyColour_ = 0;
  bool keyColourGiven_ = false;  // by Create: the first frame keeps it over the skin's colour
  int mouseCaptured_ = 0;
  int cornerRadius_ = 5;
  int focusCue_ = 0;
  HWND tooltipWindow_ = nullptr;  // owned
  int fadeAlpha_ = 0;
  int captionButtons_ = 0;
  Ex_Image skinImage_;
  SIZE size_{};
  HMENU systemMenu_ = nullptr;  // the system's menu of the window, not owned
  std::vector<std::unique_ptr<CaptionPart>> captionButtonList_;  // right to left
  std::unique_ptr<CaptionPart> captionIcon_;
  std::vector<Accelerator> accelerators_;
  std::optional<RectF> nineGridCentre_;
  int closeFade_ = 0;
  int fixedSize_ = 0;
  int noDrag_ = 0;
  int fadeSkinEdges_ = 1;

  ControlRoutine onMouseEnter_ = nullptr;
  ControlRoutine onMouseLeave_ = nullptr;
  ControlRoutine onMouseDown_ = nullptr;
  ControlRoutine onMouseUp_ = nullptr;
  ControlRoutine onClick_ = nullptr;
  ControlRoutine onDoubleClick_ = nullptr;
  ControlRoutine onRightDown_ = nullptr;
  ControlRoutine onRightUp_ = nullptr;
  ControlRoutine onFocus_ = nullptr;
  ControlRoutine onBlur_ = nullptr;
  KeyRoutine onKeyDown_ = nullptr;
  KeyRoutine onKeyUp_ = nullptr;
  KeyRoutine onChar_ = nullptr;
  MessageRoutine onMessage_ = nullptr;
  PaintRoutine onPaintBackground_ = nullptr;
  PaintRoutine onPaintOverlay_ = nullptr;
  ResizeRoutine onResize_ = nullptr;

  int mouseTracking_ = 0;
};

}  // namespace tk
