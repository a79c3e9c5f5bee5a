#pragma once
// What a skinned window needs from the drawn controls that live in its
// control array. The controls library derives Ex_Control from DrawnControl;
// the window never sees more of a control than this.
//
// The control contract
// --------------------
// Who owns what. Every piece of control state has one home:
//  - The window's ControlEntry (window_list.h) holds what the window decides
//    with: the id (the smallest free in that window), the rectangle, kind
//    code, visible and focusable flags, the position (its place in the
//    array, which is also the z-order) and the serial. A control changes
//    them only in its own entry (Ref().Resolve()) or through the window
//    list's services; it keeps no copies.
//  - The control's ControlState (below, private to the control) holds what
//    the control decides: disabled, tooltip text, cursor, AutoRedraw, its
//    bound event handlers, its tag and its tooltip registration. The window
//    reads it through State(); only the control writes it.
//  - The registration link is the control's own ControlRef (window_ref.h):
//    which window holds it, under which serial. It is written only by the
//    window list: AppendControl sets it, RemoveControl and the control's
//    destructor clear it. The window index, position and id are read
//    through it, so they are always current; the control object itself is
//    what the application's routines receive.
//  - A serial is unique for each registration and never reused. It is the
//    control's identity: the window tracks the focused, hovered and pressed
//    control and each control timer by it, because indices, positions and
//    even ids are handed out again after a removal.
//
// Delivery. A control receives nothing until it is registered and its
// AutoRedraw is 1 (AppendControl leaves AutoRedraw as it finds it);
// a hidden control receives nothing either. Only forced messages
// (WM_DESTROY on removal, MSG_SHOWN and MSG_HIDDEN) pass regardless. The
// window calls OnEvent with the control's window index and position at
// that moment; both may be stale as soon as OnEvent calls anything that
// can reach the application or send a message. After such a call, resolve
// the control's reference again (Ref().Resolve(), or PaintContext::Refresh)
// and stop if it is gone.
//
// Timers. A control's timer has the id windowIndex + 65536 x position on
// its window's handle. Start and stop it with StartControlTimer and
// StopControlTimer (window_list.h), never with SetTimer directly: the
// window then delivers the tick (WM_TIMER, wParam = the id) only to the
// control that started it, and gives the timer its new id when the
// control's position or its window's index changes. A tick that finds the
// control hidden or suspended stops its timer instead; the kind starts it
// again from its next paint if it still wants it (ControlTimerRunning).
//
// Paint protocol. The window asks for a paint by sending WM_PAINT with
// wParam 0, lParam one of the Paint* states below and a present flag:
// present 1 = paint and bring the rectangle to the screen now; present 0 =
// paint into the back buffer only, the caller composes a larger area. A
// control paints only into its window's back buffer, never into the
// background bitmap, and paints nothing while its window's Redrawing is
// set (the window is composing or fading a whole frame).
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "toolkit/core/gdiplus_api.h"
#include "toolkit/window/window_ref.h"

namespace tk {

class DrawnControl;

// Toolkit messages to controls. MSG_CLICKED doubles as the fade-in timer id.
inline constexpr UINT MSG_CLICKED = 444660;
inline constexpr UINT MSG_HIDDEN = 444662;
inline constexpr UINT MSG_SHOWN = 444663;

// lParam of a WM_PAINT sent to a control.
inline constexpr LPARAM PaintNormal = -1;
inline constexpr LPARAM PaintAfterSizingHover = 0;
inline constexpr LPARAM PaintMouseLeft = 1;
inline constexpr LPARAM PaintFocusLost = 2;

// Kind codes, passed unchanged to the application's routines.
inline constexpr int KindCaptionButton = 1;
inline constexpr int KindPushButton = 2;
inline constexpr int KindLabel = 3;
inline constexpr int KindPictureBox = 4;
inline constexpr int KindLinkLabel = 5;
inline constexpr int KindEdit = 9;

inline constexpr int ArrowCursor = 32512;

// A user handler bound to one message code of one control; called after the
// control's class handler with (window index, position, wParam, lParam, present).
using EventHandler = void (*)(int windowIndex, int position, WPARAM wParam, LPARAM lParam, int present);

class EventTable {
 public:
  // Replaces the handler of a known code, else appends a pair.
  void Bind(UINT code, EventHandler handler) {
    for (auto& [c, h] : pairs_) {
      if (c == code) {
        h = handler;
        return;
      }
    }
    pairs_.emplace_back(code, handler);
  }
  EventHandler Find(UINT code) const {
    for (const auto& [c, h] : pairs_) {
      if (c == code) return h;
    }
    return nullptr;
  }
  size_t size() const { return pairs_.size(); }

 private:
  std::vector<std::pair<UINT, EventHandler>> pairs_;
};

// The state a control owns. The window reads the first five; the tag and
// the tooltip registration are the control's alone.
struct ControlState {
  int disabled = 0;
  std::string tooltipText;
  int cursor = ArrowCursor;
  int autoRedraw = 0;  // 0 suspends painting and message delivery
  EventTable events;
  std::string tag;
  UINT_PTR toolId = 0;  // 0 = the window's tooltip control does not know the control yet
};

// What a control tells screen readers about itself (window_accessible.h);
// its role comes from its kind code. Texts are GBK, as the control holds them.
struct AccessibleText {
  std::string name = {};
  std::string value = {};
  // The value in Unicode where it holds what GBK cannot spell (a path in
  // any script): read out instead of value.
  std::wstring unicodeValue = {};
  bool hasValue = false;
  bool hidesValue = false;  // a password: the value is never read out
  bool readOnly = false;
  bool isDefault = false;  // the button Enter presses (a box's first)
};

// A control should leave its window (RemoveControl, which sends it
// WM_DESTROY) while it is still whole; a control destroyed while registered
// is taken out of its window's array without any message, so no entry ever
// points at a dead object.
class DrawnControl {
 public:
  DrawnControl() = default;
  DrawnControl(const DrawnControl&) = delete;
  DrawnControl& operator=(const DrawnControl&) = delete;
  virtual ~DrawnControl();

  // The kind's class handler. present 1 = bring the result to the screen now,
  // 0 = paint into the back buffer only.
  virtual LRESULT OnEvent(HWND window, UINT message, WPARAM wParam, LPARAM lParam, int windowIndex, int position,
                          int present) = 0;
  virtual void ShowTooltip(std::string_view text) = 0;
  // Must not send messages or reach the application: screen readers ask it
  // at any time.
  virtual AccessibleText DescribeForAccessibility() const { return {}; }

  // Where the control is registered; empty when it is not.
  const ControlRef& Ref() const { return ref_; }
  bool IsRegistered() const { return !ref_.Empty(); }
  const ControlState& State() const { return state_; }

 protected:
  ControlState& MutableState() { return state_; }

 private:
  friend class ControlRegistry;
  ControlRef ref_;
  ControlState state_;
};

}  // namespace tk
