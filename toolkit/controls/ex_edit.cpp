// Ex_Edit: creation, properties, messages, painting and the caret's blink.
#include "toolkit/controls/ex_edit.h"

#include <algorithm>

#include "toolkit/core/colour.h"
#include "toolkit/window/ex_window.h"
#include "toolkit/window/frame_primitives.h"
#include "toolkit/window/input_routing.h"
#include "toolkit/window/window_accessible.h"

namespace tk {
namespace {

// Each blink tick toggles the caret, so it is on for 500 ms and off for 500 ms.
constexpr UINT kBlinkInterval = 500;
constexpr int kIBeamCursor = 32513;
constexpr ARGB kSelectionColour = 0x9B0088FF;  // (0, 136, 255) at alpha 155

// Texts handed in by the application end at their first zero byte.
std::string UpToZero(std::string_view text) { return std::string(text.substr(0, text.find('\0'))); }

SolidBrushPtr SolidBrush(ARGB colour) {
  SolidBrushPtr brush;
  GdipCreateSolidFill(colour, Out(brush));
  return brush;
}

}  // namespace

Ex_Edit::~Ex_Edit() { Remove(); }

LRESULT Ex_Edit::OnEvent(PaintContext& at, UINT message, WPARAM wParam, LPARAM lParam) {
  // Runs first on every message, so the text rectangle, caret and scroll already match any Move
  // made since the last message.
  FollowRect();
  switch (message) {
    case WM_DESTROY:
      Release();
      break;
    case WM_CHAR: {
      // The text is compared before and after, so only a keystroke that changed the text raises a
      // value-change event.
      const std::string before = text_;
      OnChar(at, wParam, lParam);
      if (text_ != before) NotifyControlEvent(*this, EVENT_OBJECT_VALUECHANGE);
      break;
    }
    case WM_TIMER:
      OnBlinkTick(at);
      break;
    case WM_LBUTTONDBLCLK:
      // Only recorded here: the WM_LBUTTONUP that follows selects all.
      doubleClicked_ = 1;
      break;
    case WM_PAINT:
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
      OnPointer(at, message, lParam);
      break;
    default:
      break;
  }
  return 0;
}

void Ex_Edit::Paint(PaintContext& at) {
  const RectF rect = GetRect();
  if (!BeginControlPaint(at, rect, 0)) return;
  GpGraphics* g = at.Graphics();
  // A backColour_ of 0 means no fill. The fill stops one pixel short of the right and bottom
  // edges.
  if (backColour_ != 0) FillRectF(g, RectF(rect.X, rect.Y, rect.Width - 1, rect.Height - 1), backColour_);
  if (frameStyle_ != 0) DrawRectFrame(g, rect, frameStyle_);
  if (paintHook_ != nullptr) {
    CallRoutine(paintHook_, at.windowIndex, at.position);
    // The hook reaches the application and may remove the control. The context is refreshed and
    // the graphics fetched again, and the paint stops when the control is gone.
    if (!at.Refresh()) return;
    g = at.Graphics();
  }

  {
    // Within the text rectangle and whatever area the caller composes.
    const ClipScope clip(g);
    SetClipRect(g, textRect_, CombineModeIntersect);
    RectF selection;
    // The selection is filled before the text, so the text stays on top of it.
    if (!selText_.empty() && SelectionRect(at, &selection)) FillRectF(g, selection, kSelectionColour);
    const Displayed& shown = Display();
    if (!shown.units.empty()) {
      PrepareFormat();
      // scrollX_ is 0 or negative, so a scrolled text starts left of the text rectangle and the
      // clip hides the overflow.
      const RectF layout(textRect_.X + scrollX_, caretY_, textBounds_.Width, lineHeight_);
      GdipDrawString(g, shown.units.data(), static_cast<INT>(shown.units.size()), font_.get(), &layout,
                     format_.Handle(), textBrush_.get());
    }
  }
  // An edit box is never faded in.
  EndControlPaint(at, rect, 0, true);
  // What reached the screen has no caret in it.
  if (at.present == 1) ShowCaretNow(at);
}

int Ex_Edit::EnforceMaxLength() {
  // A maxLength_ of 0 or less means no limit. The result is 1 when the text fits and 0 when it had
  // to be shortened.
  if (maxLength_ <= 0 || text_.size() <= static_cast<size_t>(maxLength_)) return 1;
  // The limit counts bytes. The text is cut to the length WholeCharactersWithin gives for it, not
  // simply at maxLength_.
  text_.resize(WholeCharactersWithin(text_, static_cast<size_t>(maxLength_)));
  return 0;
}

int Ex_Edit::Create(HWND parent, std::string_view text, int left, int top, int width, int height,
                    const EditOptions& options) {
  // The font, brush and string format are set up before MeasureText, which the creation reaches
  // only after registration.
  font_.Choose(options.font);
  textBrush_ = SolidBrush(options.textColour.value_or(MakeArgb(0x000000, 230)));
  backColour_ = options.backColour.value_or(MakeArgb(0xFFFFFF, 160));
  frameStyle_ = options.frameStyle.value_or(FrameSunken);
  mode_ = options.mode.value_or(EditNormal);
  mask_ = UpToZero(options.mask.value_or("*"));
  format_.CreateTypographic();
  PrepareFormat();
  caretPen_.reset();
  GdipCreatePen1(0xFF000000, 1.0f, UnitPixel, Out(caretPen_));
  text_ = UpToZero(text);
  selText_.clear();
  EnforceMaxLength();

  const RectF rect(static_cast<REAL>(left), static_cast<REAL>(top), static_cast<REAL>(width),
                   static_cast<REAL>(height));
  // The text rectangle sits 2 pixels inside the control: a control at (10, 10) of 100 x 24 gives
  // (12, 12, 96, 20). FollowRect keeps this inset after every move.
  textRect_ = RectF(rect.X + 2, rect.Y + 2, rect.Width - 4, rect.Height - 4);
  const int visible = options.visible.value_or(1);
  RegisterControl(parent, rect, KindEdit, {.visible = visible, .focusable = 1, .cursor = kIBeamCursor});
  caretIndex_ = selAnchor_ = 0;
  scrollX_ = lineHeight_ = caretY_ = 0;
  lastMessage_ = 0;
  blinkCount_ = doubleClicked_ = caretEnabled_ = blinking_ = 0;
  // Measured only after RegisterControl, because HereContext needs the control's window index and
  // position.
  PaintContext at = HereContext();
  MeasureText(at);
  caretX_ = textRect_.X;
  if (visible != 0) Redraw();
  return GetId();
}

const std::string& Ex_Edit::Text(std::optional<std::string_view> text) {
  if (text) {
    text_ = UpToZero(*text);
    // The Unicode form no longer matches the new text. StandsFor sets it again after this call.
    standsFor_.clear();
    selText_.clear();
    EnforceMaxLength();
    caretIndex_ = selAnchor_ = 0;
    scrollX_ = lineHeight_ = caretY_ = 0;
    FollowRect();
    PaintContext at = HereContext();
    MeasureText(at);
    // The caret goes with its index to the start.
    caretX_ = textRect_.X;
    Redraw();
    NotifyControlEvent(*this, EVENT_OBJECT_VALUECHANGE);
  }
  return text_;
}

AccessibleText Ex_Edit::DescribeKind() const {
  return {.value = text_,
          .unicodeValue = standsFor_,
          .hasValue = true,
          .hidesValue = mode_ == EditPassword,
          .readOnly = mode_ == EditReadOnly};
}

// Set with the text, whose change was announced already.
void Ex_Edit::StandsFor(std::wstring text) { standsFor_ = std::move(text); }

void Ex_Edit::SetTextColour(ARGB colour) {
  textBrush_ = SolidBrush(colour);
  Redraw();
}

int Ex_Edit::Mode(std::optional<int> mode) {
  if (mode && *mode != mode_) {
    mode_ = *mode;
    // Password mode shows other characters: the next paint measures them.
    if (IsRegistered()) {
      PaintContext at = HereContext();
      MeasureText(at);
    }
  }
  return mode_;
}

int Ex_Edit::MaxLength(std::optional<int> bytes) {
  // Setting a limit does not shorten the text already held.
  if (bytes) maxLength_ = *bytes;
  return maxLength_;
}

std::string Ex_Edit::SelectedText() const { return selText_; }

void Ex_Edit::SetPaintHook(EditPaintHook hook) { paintHook_ = hook; }

void Ex_Edit::OnPointer(PaintContext& at, UINT message, LPARAM lParam) {
  // A disabled edit still paints but ignores the mouse.
  if (message != WM_PAINT && State().disabled != 0) return;
  const Ex_Window* owner = WindowAt(at.windowIndex);
  // A move while this control is the window's pressed one is a drag. The selection is re-taken and
  // painted on every move, so repeats are not filtered here.
  if (message == WM_MOUSEMOVE && owner != nullptr && owner->PressedPosition() == at.position) {
    // Dragging a selection: the caret follows the mouse, hidden meanwhile.
    caretEnabled_ = 0;
    caretIndex_ = CaretFromCursor(at, MouseX(lParam));
    ScrollToCaret();
    selText_ = std::string(CharactersBetween(text_, selAnchor_, caretIndex_));
    Paint(at);
    lastMessage_ = message;
    return;
  }
  // Any other repeat of the last message is ignored, such as a WM_MOUSEMOVE after a WM_MOUSEMOVE.
  if (message != WM_PAINT && message == lastMessage_) return;
  caretEnabled_ = 1;
  if (message == WM_PAINT) {
    if (lParam == PaintNormal || lParam == PaintFocusLost) {
      Paint(at);
      if (HasFocus() != 0 && blinking_ == 0) {
        DrawCaret(at, true);
        StartControlTimer(*this, kBlinkInterval);
      }
      // Losing focus paints once more, erases the caret and stops the blink timer.
      if (lParam == PaintFocusLost) {
        DrawCaret(at, false);
        caretEnabled_ = 0;
        StopBlink();
      }
    }
  } else if (message == WM_LBUTTONDOWN) {
    doubleClicked_ = 0;
    // Pressing only sets the anchor. The caret index is set on release, or by the drag moves in
    // between.
    selAnchor_ = CaretFromCursor(at, MouseX(lParam));
    StartBlink(at);
  } else if (message == WM_LBUTTONUP) {
    if (doubleClicked_ != 0) {
      // Select all on the release that ends a double click.
      doubleClicked_ = 0;
      const int n = CharacterCount(text_);
      selAnchor_ = 0;
      caretIndex_ = n;
      // Select all scrolls to the end and puts the caret after character n, the last one.
      scrollX_ = ScrollLimit();
      PlaceCaretAfter(at, n);
    } else {
      caretIndex_ = CaretFromCursor(at, MouseX(lParam));
    }
    // Taken before the paint, so that the paint shows it.
    selText_ = std::string(CharactersBetween(text_, selAnchor_, caretIndex_));
    Paint(at);
  }
  lastMessage_ = message;
}

void Ex_Edit::StartBlink(PaintContext& at) {
  blinking_ = 1;
  caretEnabled_ = 1;
  DrawCaret(at, true);
  // The count starts at 1, so the next tick (2, even) hides the caret and the one after (3) shows
  // it again.
  blinkCount_ = 1;
  StartControlTimer(*this, kBlinkInterval);
}

void Ex_Edit::StopBlink() {
  blinking_ = 0;
  StopControlTimer(*this);
}

void Ex_Edit::ShowCaretNow(PaintContext& at) {
  // A paint erases the caret. It is redrawn only if blinking was already on, the caret is enabled
  // and the box still has focus.
  if (blinking_ == 0 || caretEnabled_ == 0 || HasFocus() == 0) return;
  StartBlink(at);
}

void Ex_Edit::OnBlinkTick(PaintContext& at) {
  // Focus lost or disabled stops the blink at the next tick, so no caret is left drawn on a box
  // that cannot take input.
  if (HasFocus() == 0 || State().disabled != 0) {
    blinkCount_ = 0;
    StopBlink();
    return;
  }
  ++blinkCount_;
  DrawCaret(at, blinkCount_ % 2 == 1);
  blinking_ = 1;
}

void Ex_Edit::FollowRect() {
  if (!IsRegistered()) return;
  const RectF rect = GetRect();
  const RectF now(rect.X + 2, rect.Y + 2, rect.Width - 4, rect.Height - 4);
  if (now.Equals(textRect_)) return;
  // The caret moves by the same distance as the text rectangle, so it keeps its place in the text.
  caretX_ += now.X - textRect_.X;
  textRect_ = now;
  // Centres the line: a height of 20 and a line height of 15 give Y + (20 - 15 + 1) / 2 = Y + 3.
  caretY_ = textRect_.Y + (textRect_.Height - lineHeight_ + 1) / 2;
  // The scroll is kept between ScrollLimit() and 0 after a resize.
  scrollX_ = std::clamp(scrollX_, ScrollLimit(), 0.0f);
}

void Ex_Edit::Release() {
  // Stops the blink timer before the pen and font go, so no later tick draws with them.
  StopBlink();
  font_.Release();
  caretPen_.reset();
  textBrush_.reset();
  caretX_ = caretY_ = lineHeight_ = scrollX_ = 0;
  selAnchor_ = caretIndex_ = 0;
  text_.clear();
  selText_.clear();
  format_.Delete();
  blinkCount_ = caretEnabled_ = doubleClicked_ = 0;
  displayed_ = {};
}

}  // namespace tk
