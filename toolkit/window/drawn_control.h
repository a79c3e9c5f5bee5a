#pragma once
// What a skinned window needs from the drawn controls that live in its
// control array. The controls library derives Ex_Control from DrawnControl;
// the window never sees more of a control than this.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "toolkit/core/gdiplus_api.h"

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

// The fields every control begins with that the window reads or writes.
struct ControlFields {
  int disabled = 0;
  int windowIndex = 0;  // 1-based index of the owning window; 0 = not created
  int id = 0;           // 0 = not created
  std::string tooltipText;
  int cursor = ArrowCursor;
  int autoRedraw = 0;  // 0 suspends painting and message delivery
  EventTable events;
  DrawnControl* owner = nullptr;  // not owned; what the application's routines receive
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

  ControlFields fields;
};

}  // namespace tk
