#pragma once
// Ex_Control: what every drawn control kind shares (label, button, edit box,
// link label, picture box, caption button). A kind derives from it, adds its
// own fields and operations, and handles its messages in its OnEvent.
//
// How a control kind is written
// -----------------------------
// Creation. The kind's Create stores its own fields, then calls
// RegisterControl with its kind code, visible flag, focusable flag and
// cursor. That appends an entry to the window's control array under the
// smallest free id and turns AutoRedraw on; a parent handle that is not a
// skinned window leaves the control inert (IsCreated() 0), and every
// operation then returns 0 or does nothing. Create ends with Redraw() when
// visible and returns GetId().
//
// Where state lives. The window's entry holds what the window decides with:
// id, rectangle, kind code, visible and focusable flags, and the position in
// the array (the z-order). The operations below read and write them there;
// the control keeps no copies, so GetRect(), GetId(), Left() ... are always
// current, and 0 once the control is removed. The control's ControlState
// (drawn_control.h) holds what the control decides: disabled, tooltip text,
// cursor, AutoRedraw, bound handlers, tag and tooltip registration; the
// kind's own fields hold the rest.
//
// Messages. The window calls OnEvent(at, message, wParam, lParam) with a
// PaintContext (paint_protocol.h): the window handle, the control's window
// index and position at that moment, and the present flag. WM_PAINT's
// lParam says why (PaintNormal, PaintMouseLeft, PaintFocusLost, ...).
// Messages arrive only while the control is visible and AutoRedraw is 1,
// except WM_DESTROY, MSG_SHOWN and MSG_HIDDEN.
//
// Re-entrancy. Anything that sends a message or reaches the application
// (SendMessage, a layered update, painting other controls, Redraw, Move,
// Remove ...) may remove controls, close windows and shift every index and
// position. Never keep a window index, position or entry pointer across
// such a call: refresh the context (at.Refresh()), or resolve the control's
// reference again (Ref().Resolve()), and stop when it is gone. The
// protocol's Begin/End calls refresh the context themselves.
//
// Painting. A paint is BeginControlPaint (stop when it returns false), the
// kind's drawing into at.Graphics() (the window's back buffer, never the
// background bitmap), and EndControlPaint with the kind's fade alpha, which
// presents the rectangle or starts the fade. A fading kind steps its fade on
// WM_TIMER with PresentRect at rising alphas and stops the timer at the end.
//
// Timers. Only through StartControlTimer / StopControlTimer (window_list.h):
// the window then delivers each tick to this control alone, under the id
// windowIndex + 65536 x position, re-keyed when either changes. Once the
// control is hidden or suspended its next tick stops the timer; a kind that
// keeps a fade, blink or film going starts it again from its next paint.
//
// Ending. The kind's WM_DESTROY frees what the kind created (fonts, images,
// timers); it arrives once, when the control is removed, when its window is
// destroyed, or when the object is destroyed while still created: a kind's
// destructor calls Remove() first, so that its WM_DESTROY runs on the whole
// object and the window is left as Remove leaves it.
#include <optional>
#include <string>
#include <string_view>

#include "toolkit/controls/paint_protocol.h"
#include "toolkit/window/drawn_control.h"

namespace tk {

// Optional arguments of RegisterControl.
struct RegisterOptions {
  std::optional<int> visible = {};    // default 1
  std::optional<int> focusable = {};  // default 0
  std::optional<int> cursor = {};     // system cursor id; default the arrow (32512)
};

class Ex_Control : public DrawnControl {
 public:
  Ex_Control() = default;
  // Leaves the window as Remove does (with WM_DESTROY), if a kind's
  // destructor has not done so already.
  ~Ex_Control() override;

  // ---- Shared operations, in the order of the control operation table ----
  // The table's first two entries, a kind's destructor and copy, are not
  // offered: a control is one registration. ReadDword and GetMethodAddress
  // let a window reach its controls' handlers by address; here the window
  // holds the control object itself and calls OnEvent and ShowTooltip
  // through it, so neither exists.
  int RegisterControl(HWND parent, const RectF& rect, int kind, const RegisterOptions& options = {});  // -> Id
  int GetWindowIndex() const;
  RectF GetRect() const;
  int GetId() const;
  int Disabled(std::optional<int> flag = std::nullopt);
  int Left(std::optional<int> value = std::nullopt);
  int Top(std::optional<int> value = std::nullopt);
  int Width(std::optional<int> value = std::nullopt);
  int Height(std::optional<int> value = std::nullopt);
  int Visible(std::optional<int> flag = std::nullopt);
  void Move(std::optional<float> left = std::nullopt, std::optional<float> top = std::nullopt,
            std::optional<float> width = std::nullopt, std::optional<float> height = std::nullopt,
            bool redraw = true);
  void Redraw();
  void SetZOrder(bool toTop = true, bool redraw = true);
  const std::string& TooltipText(std::optional<std::string_view> text = std::nullopt, bool applyNow = false);
  int HasFocus() const;
  int Focusable(std::optional<int> flag = std::nullopt);
  int Remove();
  int Cursor(std::optional<int> id = std::nullopt);
  const std::string& Tag(std::optional<std::string_view> text = std::nullopt);
  int IsCreated() const;
  int AutoRedraw(std::optional<int> flag = std::nullopt);
  void SuspendRedraw();
  void ResumeRedraw();
  void BindEvent(UINT code, EventHandler handler);
  void ShowTooltip(std::string_view text) override;
  // What screen readers read: the kind's description, under the name given
  // here when one is (GBK; for a control whose caption does not say what
  // it is, such as a path box next to its label).
  AccessibleText DescribeForAccessibility() const final;
  const std::string& AccessibleName(std::optional<std::string_view> name = std::nullopt);
  // Read out as the default button (the one Enter presses).
  bool AccessibleDefault(std::optional<bool> flag = std::nullopt);

  // The kind's class handler: the window's call, handed on with the
  // control's paint context.
  LRESULT OnEvent(HWND window, UINT message, WPARAM wParam, LPARAM lParam, int windowIndex, int position,
                  int present) final;
  // A kind overrides this one (with `using Ex_Control::OnEvent;` beside it).
  // Here it handles nothing: it is reached only while the object is being
  // destroyed, after the kind's own part has gone.
  virtual LRESULT OnEvent(PaintContext& at, UINT message, WPARAM wParam, LPARAM lParam);

 protected:
  // A context for this control where it stands now (present 1), for
  // operations that paint outside a message from the window.
  PaintContext HereContext(int present = 1) const;
  // The rectangle of a Create's integer geometry.
  static RectF RectOf(int left, int top, int width, int height);
  // One WM_TIMER tick of a fading kind: presents the control's rectangle at
  // fadeAlpha raised by one step, or, once the new look is fully in, stops
  // the control's timer and clears fadeAlpha.
  void StepFade(const PaintContext& at, int& fadeAlpha);
  // A kind's own description: name, value and their flags.
  virtual AccessibleText DescribeKind() const { return {}; }

 private:
  std::string accessibleName_;
  bool accessibleDefault_ = false;
};

}  // namespace tk
