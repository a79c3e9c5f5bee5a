/*
 * Draws a caption button's glyph from the shared caption strip, fades the new look in, and turns a
 * click into a command posted to the window. OnEvent picks the cell for each message and hands it
 * to Paint, which finds the cell with CaptionCell and leaves a starting fade alpha. Later WM_TIMER
 * ticks then step that alpha through StepFade. lastMessage_ keeps a repeated message, such as a
 * run of WM_MOUSEMOVE, from painting again.
 */
#include "toolkit/controls/ex_caption_button.h"

#include "toolkit/core/globals.h"
#include "toolkit/window/ex_window.h"

namespace tk {
namespace {

// With StepFade's step of 51, a paint starts at 102 and the following ticks present at 153, 204
// and 255. A press starts at 153, so it comes in with one step fewer.
constexpr int kFadeFromPaint = 102;  // comes in at 153, 204, 255
constexpr int kFadeFromPress = 153;  // comes in at 204, 255

struct StripRow {
  int kind;
  int width;
  int x[3];  // normal, hover, pressed
};
constexpr StripRow kStrip[] = {
    {CaptionCloseBit, CloseButtonWidth, {0, 40, 80}},
    {CaptionMaximiseBit, CaptionButtonWidth, {120, 149, 178}},
    {CaptionMinimiseBit, CaptionButtonWidth, {294, 323, 352}},
    {CaptionMenuBit, CaptionButtonWidth, {381, 410, 439}},
    {CaptionSkinBit, CaptionButtonWidth, {468, 497, 526}},
    {CaptionFeedbackBit, CaptionButtonWidth, {555, 584, 613}},
    {CaptionSettingsBit, CaptionButtonWidth, {642, 671, 700}},
};
constexpr int kRestoreX[3] = {207, 236, 265};
constexpr int CellNormalIndex = 0;

}  // namespace

// Example: kind CaptionMaximiseBit, cell 1 (hover), maximised gives kRestoreX[1] = 236, so the
// result is (236, 2, CaptionButtonWidth, 19). Cell 0 would still give 120. A kind with no row
// returns RectF(), whose width 0 makes Paint skip the drawing.
RectF CaptionCell(int buttonKind, int cell, bool maximised) {
  for (const StripRow& row : kStrip) {
    if (row.kind != buttonKind) continue;
    // The normal cell of maximise is always the maximise glyph.
    const bool restore = buttonKind == CaptionMaximiseBit && maximised && cell != CellNormalIndex;
    const int x = restore ? kRestoreX[cell] : row.x[cell];
    return RectF(static_cast<REAL>(x), 2, static_cast<REAL>(row.width), 19);
  }
  return RectF();
}

Ex_CaptionButton::~Ex_CaptionButton() { Remove(); }

int Ex_CaptionButton::Create(HWND parent, int left, int top, int width, int height, int buttonKind,
                             const CaptionButtonOptions& options) {
  buttonKind_ = buttonKind;
  const int visible = options.visible.value_or(1);
  RegisterControl(parent, RectOf(left, top, width, height), KindCaptionButton, {.visible = visible, .focusable = 1});
  if (visible != 0 && IsCreated()) Redraw();
  return GetId();
}

LRESULT Ex_CaptionButton::OnEvent(PaintContext& at, UINT message, WPARAM, LPARAM) {
  const bool disabled = State().disabled != 0;
  switch (message) {
    case WM_PAINT:
      Paint(at, CellNormal, kFadeFromPaint);
      break;
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP: {
      // A disabled button returns before lastMessage_ is updated, so the first message after it is
      // enabled again is never treated as a repeat.
      if (disabled) return 0;
      // A button held down keeps its pressed cell while the mouse moves.
      const Ex_Window* owner = WindowAt(at.windowIndex);
      const bool pressed = owner != nullptr && owner->PressedPosition() == at.position;
      // Only a change of message repaints: a WM_LBUTTONUP after WM_MOUSEMOVE still shows hover,
      // but a second WM_MOUSEMOVE does not.
      if (!pressed && message != lastMessage_) Paint(at, CellHover, kFadeFromPaint);
      break;
    }
    case WM_LBUTTONDOWN:
      if (disabled) return 0;
      if (message != lastMessage_) Paint(at, CellPressed, kFadeFromPress);
      break;
    case WM_TIMER:
      StepFade(at, fadeAlpha_);
      break;
    case MSG_CLICKED:
      if (disabled) return 0;
      Click(at.window);
      break;
    case WM_DESTROY:
      // Clears the fade so that nothing continues from a previous life of the control.
      fadeAlpha_ = 0;
      break;
    default:
      return 0;
  }
  lastMessage_ = message;
  return 0;
}

void Ex_CaptionButton::Paint(PaintContext& at, Cell cell, int fadeFrom) {
  const RectF rect = GetRect();
  // Begin receives the alpha of the fade still running. fadeAlpha_ is only replaced after the
  // drawing, so the next WM_TIMER ticks step from fadeFrom.
  if (!BeginControlPaint(at, rect, fadeAlpha_)) return;
  const RectF source = CaptionCell(buttonKind_, cell, IsZoomed(at.window) != FALSE);
  if (source.Width > 0) DrawImagePart(at.Graphics(), CaptionStrip.Handle(), rect, source);
  fadeAlpha_ = fadeFrom;
  EndControlPaint(at, rect, 0);
}

AccessibleText Ex_CaptionButton::DescribeKind() const {
  switch (buttonKind_) {
    case CaptionCloseBit: return {.name = "关闭"};
    case CaptionMaximiseBit: return {.name = IsZoomed(Ref().Window()) ? "还原" : "最大化"};
    case CaptionMinimiseBit: return {.name = "最小化"};
    default: return {.name = State().tooltipText};
  }
}

void Ex_CaptionButton::Click(HWND window) const {
  // Posted: the window acts on it once this click has been handled.
  switch (buttonKind_) {
    case CaptionCloseBit:
      PostMessageA(window, WM_CLOSE, 0, 0);
      break;
    case CaptionMaximiseBit:
      PostMessageA(window, WM_SYSCOMMAND, IsZoomed(window) ? SC_RESTORE : SC_MAXIMIZE, 0);
      break;
    case CaptionMinimiseBit:
      // Minimise is not posted while the window is already iconic.
      if (!IsIconic(window)) PostMessageA(window, WM_SYSCOMMAND, SC_MINIMIZE, 0);
      break;
    default:
      break;  // the window's click routine gives these kinds their meaning
  }
}

}  // namespace tk
