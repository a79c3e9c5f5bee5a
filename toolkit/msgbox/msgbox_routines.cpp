#include "toolkit/msgbox/msgbox_routines.h"

#include <charconv>
#include <optional>
#include <string>
#include <utility>

#include "toolkit/controls/paint_protocol.h"
#include "toolkit/core/colour.h"
#include "toolkit/core/drawing.h"
#include "toolkit/msgbox/ex_msgbox.h"
#include "toolkit/msgbox/msgbox_objects.h"
#include "toolkit/window/input_gate.h"

namespace tk {
namespace {

// Left offsets of the first, second and third button from the right edge
// after a resize (at creation they stand closer: see Ex_MsgBox).
constexpr int kResizedOffsets[MsgBoxButtonCount] = {85, 165, 245};
constexpr float kIconLeft = 30;
constexpr float kIconTop = 40;

ARGB White(int alpha) { return MakeArgb(0xFFFFFF, alpha); }

// Decoded anew each time: the box keeps no picture between paints.
void DrawIconCell(GpGraphics* graphics, int iconCode) {
  Ex_Image strip;
  strip.LoadFromBytes(SharedMsgBox().iconStrip);
  if (strip.Handle() == nullptr) return;
  const auto cell = static_cast<REAL>(IconCellSize);
  DrawImagePart(graphics, strip.Handle(), RectF(kIconLeft, kIconTop, cell, cell),
                RectF(static_cast<REAL>(IconCellX(iconCode)), 0, cell, cell));
  strip.Release();
}

int StoredIconCode(HWND window) {
  return static_cast<int>(reinterpret_cast<INT_PTR>(GetPropA(window, MsgBoxIconProperty)));
}

// The toolkit control with this id in the box: one of the box's own
// buttons or one that a layout hook added.
Ex_Control* ControlOf(HWND window, int controlId) {
  const int index = FindWindowIndex(window);
  return dynamic_cast<Ex_Control*>(ControlAt(index, FindControlPosition(index, controlId)));
}

// The result code a push button of the box closes it with: one of the box's
// own buttons has the code it was made for, one that a layout hook added
// the code in its tag. None for a button without a tag.
std::optional<int> ResultOf(HWND window, int controlId) {
  Ex_Control* button = ControlOf(window, controlId);
  if (button == nullptr) return std::nullopt;
  const MsgBoxObjects& shared = SharedMsgBox();
  for (size_t i = 0; i < shared.buttons.size(); ++i) {
    if (button == &shared.buttons[i] && shared.codes[i] != NoButton) return shared.codes[i];
  }
  const std::string& tag = button->Tag();
  if (tag.empty()) return std::nullopt;
  int code = MsgBoxResultClosed;
  std::from_chars(tag.data(), tag.data() + tag.size(), code);
  return code;
}

void CloseBox(HWND window) {
  // The box has its answer: nothing more it is sent may change it. The owner
  // stays held until the box goes (WM_CLOSE): what its loop dispatches
  // meanwhile must not find the owner taking input.
  MarkClosing(window);
  PostMessageA(window, WM_CLOSE, 0, 0);
}

}  // namespace

void ReleaseOwner() {
  // Cleared first: enabling reaches the owner, which may end the box.
  const HWND held = std::exchange(SharedMsgBox().heldOwner, nullptr);
  if (held != nullptr) EnableWindow(held, TRUE);
}

void MsgBoxPaint(HWND window, GpGraphics* graphics, HDC, int width, int height) {
  const auto w = static_cast<REAL>(width - 10);
  const auto h = static_cast<REAL>(height);
  FillGradient(graphics, RectF(5, 5, w, 40.1f), White(1), White(190), LinearGradientModeVertical);
  FillGradient(graphics, RectF(5, 44, w, h - 84), White(188), White(240), LinearGradientModeVertical);
  FillGradient(graphics, RectF(5, h - 40, w, 35), White(190), White(1), LinearGradientModeVertical);

  PenPtr separator;
  GdipCreatePen1(White(210), 1, UnitPixel, Out(separator));
  GdipDrawLine(graphics, separator.get(), 6, h - 40, static_cast<REAL>(width - 6), h - 40);

  if (const int iconCode = StoredIconCode(window); iconCode != 0) DrawIconCell(graphics, iconCode);
}

void MsgBoxResize(HWND window, int width, int height) {
  auto& buttons = SharedMsgBox().buttons;
  for (int i = 0; i < MsgBoxButtonCount; ++i) {
    Ex_Button& button = buttons[static_cast<size_t>(i)];
    if (button.Ref().Window() != window) continue;
    button.Move(static_cast<float>(width - kResizedOffsets[i]), static_cast<float>(height - MsgBoxButtonRise));
  }
}

int MsgBoxClick(HWND window, int controlId, DrawnControl*, int kind) {
  if (kind == KindCaptionButton) {
    // The caption button's own click closes the window (WM_CLOSE gives the
    // owner back).
    MarkClosing(window);
  } else if (kind == KindPushButton) {
    if (const std::optional<int> code = ResultOf(window, controlId)) SharedMsgBox().result = *code;
    RemovePropA(window, MsgBoxIconProperty);
    CloseBox(window);
  }
  return NotHandled;
}

int MsgBoxKey(HWND window, int, WPARAM key, LPARAM) {
  if (key != VK_ESCAPE) return NotHandled;
  CloseBox(window);
  return 0;
}

LRESULT MsgBoxMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_KEYDOWN:
      // The window hands keys to a focused control only; a box without
      // push buttons must still close on Esc.
      if (wParam == VK_ESCAPE && SharedMsgBox().window.FocusedPosition() == 0) MsgBoxKey(window, 0, wParam, lParam);
      break;
    case WM_CLOSE:
      // The last step of the box's end: enabled just before the box goes
      // (nothing is dispatched in between), the owner is the window that
      // becomes active again, whichever way the box was closed.
      ReleaseOwner();
      break;
    case WM_DESTROY:
      RemovePropA(window, MsgBoxIconProperty);
      break;
    default:
      break;
  }
  return NotHandled;
}

}  // namespace tk
