/*
 * Holds the operations every drawn control shares. Each one looks its entry up again through
 * Ref().Resolve() and answers 0 or an empty rectangle once the control is gone. Setters that
 * change what screen readers see raise the matching accessibility event. Visible and Move resolve
 * the entry again after every call that can re-enter the window. The window's OnEvent call is
 * turned into a PaintContext and handed to the kind's own OnEvent.
 */
#include "toolkit/controls/ex_control.h"

#include <algorithm>
#include <string>

#include "toolkit/core/geometry.h"
#include "toolkit/core/text.h"
#include "toolkit/window/ex_window.h"
#include "toolkit/window/frame_composition.h"
#include "toolkit/window/input_routing.h"
#include "toolkit/window/window_accessible.h"

#include <commctrl.h>  // after windows.h

namespace tk {

Ex_Control::~Ex_Control() {
  if (IsRegistered()) Remove();
}

// A second call returns the existing id and changes nothing. Flags are normalised, so visible 5 is
// stored as 1. The state is then reset: the tooltip text is cleared, no tooltip tool is recorded,
// and the cursor falls back to ArrowCursor.
int Ex_Control::RegisterControl(HWND parent, const RectF& rect, int kind, const RegisterOptions& options) {
  if (IsRegistered()) return GetId();
  AppendControl(*this, parent,
                {rect, kind, options.visible.value_or(1) != 0 ? 1 : 0, options.focusable.value_or(0) != 0 ? 1 : 0});
  ControlState& state = MutableState();
  state.autoRedraw = 1;
  state.tooltipText.clear();
  state.cursor = options.cursor.value_or(ArrowCursor);
  state.toolId = 0;
  return GetId();
}

int Ex_Control::GetWindowIndex() const { return Ref().WindowIndex(); }

RectF Ex_Control::GetRect() const {
  const ControlEntry* entry = Ref().Resolve();
  return entry != nullptr ? entry->rect : RectF();
}

int Ex_Control::GetId() const {
  const ControlEntry* entry = Ref().Resolve();
  return entry != nullptr ? entry->id : 0;
}

// The name set through AccessibleName replaces the kind's name only when it is non-empty. The
// default flag always comes from this object.
AccessibleText Ex_Control::DescribeForAccessibility() const {
  AccessibleText text = DescribeKind();
  if (!accessibleName_.empty()) text.name = accessibleName_;
  text.isDefault = accessibleDefault_;
  return text;
}

// The state-change event fires only on a real change, so setting the same flag twice raises it
// once.
bool Ex_Control::AccessibleDefault(std::optional<bool> flag) {
  if (flag && *flag != accessibleDefault_) {
    accessibleDefault_ = *flag;
    NotifyControlEvent(*this, EVENT_OBJECT_STATECHANGE);
  }
  return accessibleDefault_;
}

// Unlike AccessibleDefault, every set raises a name-change event, even when the name is the same.
const std::string& Ex_Control::AccessibleName(std::optional<std::string_view> name) {
  if (name) {
    accessibleName_ = std::string(*name);
    NotifyControlEvent(*this, EVENT_OBJECT_NAMECHANGE);
  }
  return accessibleName_;
}

// Any set redraws, but the event fires only when the stored 0/1 changes. Disabled(7) stores 1, so
// after Disabled(1) it raises nothing.
int Ex_Control::Disabled(std::optional<int> flag) {
  if (flag) {
    const int was = State().disabled;
    MutableState().disabled = *flag != 0 ? 1 : 0;
    Redraw();
    if (was != State().disabled) NotifyControlEvent(*this, EVENT_OBJECT_STATECHANGE);
  }
  return State().disabled;
}

// The getters truncate the float rectangle: an X of 12.7 reads as 12.
int Ex_Control::Left(std::optional<int> value) {
  if (value) Move(static_cast<float>(*value));
  return Trunc(GetRect().X);
}

int Ex_Control::Top(std::optional<int> value) {
  if (value) Move(std::nullopt, static_cast<float>(*value));
  return Trunc(GetRect().Y);
}

int Ex_Control::Width(std::optional<int> value) {
  if (value) Move(std::nullopt, std::nullopt, static_cast<float>(*value));
  return Trunc(GetRect().Width);
}

int Ex_Control::Height(std::optional<int> value) {
  if (value) Move(std::nullopt, std::nullopt, std::nullopt, static_cast<float>(*value));
  return Trunc(GetRect().Height);
}

int Ex_Control::Visible(std::optional<int> flag) {
  const ControlRef self = Ref();
  ControlEntry* entry = self.Resolve();
  if (entry == nullptr) return 0;
  if (!flag) return entry->visible;
  // Hiding a control that is already hidden sends no notices at all. Showing a visible one still
  // sends MSG_SHOWN and redraws, but raises no show or reorder event.
  if (*flag == 0 && entry->visible == 0) return 0;
  const bool wasVisible = entry->visible != 0;
  // Screen readers hear of a hidden control under the id it had.
  const LONG childId = AccessibleChildId(self);
  entry->visible = *flag != 0 ? 1 : 0;
  // Both notices are forced: a control hears that it was hidden.
  // The children after it have other ids now: screen readers read them again.
  if (*flag != 0) {
    if (!wasVisible) {
      NotifyControlEvent(self, EVENT_OBJECT_SHOW);
      NotifyClientEvent(self.Window(), EVENT_OBJECT_REORDER, CHILDID_SELF);
    }
    SendToControl(self, MSG_SHOWN, 0, 0, 1, 1);
    Redraw();
  } else {
    NotifyClientEvent(self.Window(), EVENT_OBJECT_HIDE, childId);
    NotifyClientEvent(self.Window(), EVENT_OBJECT_REORDER, CHILDID_SELF);
    SendToControl(self, MSG_HIDDEN, 0, 0, 1, 1);
    // MSG_HIDDEN may have removed the control, so the entry is resolved again before the old area
    // is repainted without it.
    if ((entry = self.Resolve()) != nullptr) RedrawArea(self.WindowIndex(), entry->rect, true);
  }
  entry = self.Resolve();
  return entry != nullptr ? entry->visible : 0;
}

void Ex_Control::Move(std::optional<float> left, std::optional<float> top, std::optional<float> width,
                      std::optional<float> height, bool redraw) {
  const ControlRef self = Ref();
  ControlEntry* entry = self.Resolve();
  if (entry == nullptr) return;
  const RectF old = entry->rect;
  if (left) entry->rect.X = *left;
  if (top) entry->rect.Y = *top;
  // Negative sizes clamp to 0: a width of -5 is stored as 0.
  if (width) entry->rect.Width = std::max(0.0f, *width);
  if (height) entry->rect.Height = std::max(0.0f, *height);
  // With redraw false only the stored rectangle changes, and the caller repaints.
  if (!redraw) return;

  const Ex_Window* owner = WindowAt(self.WindowIndex());
  // Nothing is drawn while the window is redrawing as a whole, or while the control is hidden.
  if (owner == nullptr || owner->Redrawing() != 0 || entry->visible == 0) return;
  // The old place is repainted without the control, then it paints at the new one.
  entry->visible = 0;
  RedrawArea(self.WindowIndex(), old, true);
  // RedrawArea can re-enter and remove the control, so the entry is resolved again before the
  // visible flag is restored.
  if ((entry = self.Resolve()) == nullptr) return;
  entry->visible = 1;
  Redraw();
}

void Ex_Control::Redraw() {
  // Only an autoRedraw of exactly 1 paints, so AutoRedraw(2) suppresses painting just as 0 does.
  if (State().autoRedraw != 1 || !IsRegistered()) return;
  SendToControl(Ref(), WM_PAINT, 0, PaintNormal, 1);
}

void Ex_Control::SetZOrder(bool toTop, bool redraw) {
  // Repaints only when the z-order call reports that the control actually moved.
  if (SetControlZOrder(*this, toTop) && redraw) Redraw();
}

const std::string& Ex_Control::TooltipText(std::optional<std::string_view> text, bool applyNow) {
  if (text) {
    MutableState().tooltipText = std::string(*text);
    // Without applyNow the text is only stored, and the next ShowTooltip call uses it.
    if (applyNow) ShowTooltip(State().tooltipText);
  }
  return State().tooltipText;
}

int Ex_Control::HasFocus() const {
  const Ex_Window* owner = WindowAt(Ref().WindowIndex());
  const int position = Ref().Position();
  // Position must be above 0, so an unresolved reference never counts as focused.
  return (owner != nullptr && position > 0 && owner->FocusedPosition() == position) ? 1 : 0;
}

int Ex_Control::Focusable(std::optional<int> flag) {
  ControlEntry* entry = Ref().Resolve();
  if (entry == nullptr) return 0;
  if (flag) entry->focusable = *flag != 0 ? 1 : 0;
  return entry->focusable;
}

int Ex_Control::Remove() {
  if (!IsRegistered()) return 1;
  // Clearing toolId makes a later registration add a new tooltip tool instead of updating the old
  // one.
  MutableState().toolId = 0;
  return RemoveControl(Ref().WindowIndex(), GetId());
}

int Ex_Control::Cursor(std::optional<int> id) {
  if (id) MutableState().cursor = *id;
  return State().cursor;
}

const std::string& Ex_Control::Tag(std::optional<std::string_view> text) {
  if (text) MutableState().tag = std::string(*text);
  return State().tag;
}

// Both the window index and the id must be positive. A parent that is not a skinned window leaves
// both at 0.
int Ex_Control::IsCreated() const { return (Ref().WindowIndex() > 0 && GetId() > 0) ? 1 : 0; }

int Ex_Control::AutoRedraw(std::optional<int> flag) {
  if (flag) MutableState().autoRedraw = *flag;
  return State().autoRedraw;
}

void Ex_Control::SuspendRedraw() { MutableState().autoRedraw = 0; }

void Ex_Control::ResumeRedraw() { MutableState().autoRedraw = 1; }

void Ex_Control::BindEvent(UINT code, EventHandler handler) { MutableState().events.Bind(code, handler); }

void Ex_Control::ShowTooltip(std::string_view text) {
  const Ex_Window* owner = WindowAt(Ref().WindowIndex());
  const ControlEntry* entry = Ref().Resolve();
  if (owner == nullptr || entry == nullptr || owner->TooltipWindow() == nullptr) return;
  const HWND tip = owner->TooltipWindow();

  // Everything the tooltip control needs is taken now: its notifications
  // reach the window, and from there the application.
  // In Unicode: the tip reads right on any language setting.
  std::wstring buffer = ToWideString(text);
  TOOLINFOW tool{};
  tool.cbSize = TTTOOLINFOW_V2_SIZE;
  tool.uFlags = TTF_SUBCLASS;
  tool.hwnd = Ref().Window();
  tool.uId = static_cast<UINT_PTR>(entry->id);
  const RectF& r = entry->rect;
  tool.rect = {Trunc(r.X), Trunc(r.Y), Trunc(r.X + r.Width), Trunc(r.Y + r.Height)};
  // lpszText points into buffer, which lives until the end of this function and so through every
  // SendMessage that reads it.
  tool.lpszText = buffer.data();

  // Any tip that is showing is popped first. Empty text stops there, leaving the tool registered
  // but silent.
  SendMessageA(tip, TTM_POP, 0, 0);
  if (text.empty()) return;
  // The first call adds the tool under the control's id, with a 500 ms initial delay and a
  // 1024-pixel wrap width. toolId then remembers it, so later calls only update the rectangle and
  // text.
  if (State().toolId == 0) {
    SetWindowPos(tip, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    SendMessageA(tip, TTM_SETDELAYTIME, TTDT_INITIAL, 500);
    SendMessageA(tip, TTM_SETMAXTIPWIDTH, 0, 1024);
    MutableState().toolId = tool.uId;
  } else {
    // The control may have moved since its tool was added.
    SendMessageW(tip, TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&tool));
  }
  SendMessageW(tip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
}

LRESULT Ex_Control::OnEvent(HWND window, UINT message, WPARAM wParam, LPARAM lParam, int windowIndex, int position,
                            int present) {
  const WindowEntry* entry = EntryAt(windowIndex);
  // Uses the handle from the window list when the index resolves, and otherwise the handle the
  // caller passed.
  PaintContext at{entry != nullptr ? entry->handle : window, windowIndex, position, present, Ref().Serial()};
  return OnEvent(at, message, wParam, lParam);
}

LRESULT Ex_Control::OnEvent(PaintContext&, UINT, WPARAM, LPARAM) { return 0; }

RectF Ex_Control::RectOf(int left, int top, int width, int height) {
  return RectF(static_cast<REAL>(left), static_cast<REAL>(top), static_cast<REAL>(width), static_cast<REAL>(height));
}

// Example from 153: ticks present at 204 and then 255, and the next tick, seeing 255, stops the
// timer and resets the alpha to 0. A start above 255 stops on the first tick.
void Ex_Control::StepFade(const PaintContext& at, int& fadeAlpha) {
  constexpr int kFadeStep = 51;
  if (fadeAlpha >= 255) {
    StopControlTimer(*this);
    fadeAlpha = 0;
    return;
  }
  fadeAlpha += kFadeStep;
  PresentRect(at.windowIndex, GetRect(), fadeAlpha);
}

PaintContext Ex_Control::HereContext(int present) const {
  const ControlRef self = Ref();
  return PaintContext{self.Window(), self.WindowIndex(), self.Position(), present, self.Serial()};
}

}  // namespace tk
