/*
 * A push-button control. Create stores the colour, font, effect and caption, registers the control
 * and its accelerator, and takes rounded corners from the option or from the owning window's
 * corner radius. OnEvent sends paint and mouse messages to PaintLook, which picks a look from the
 * state and the message, sets the fade start alpha and draws through DrawFace between
 * BeginControlPaint and EndControlPaint. Timer ticks advance that fade through StepFade.
 * lastMessage_ and fadeAlpha_ carry state between messages and are reset on WM_DESTROY, along with
 * the font and the accelerator.
 */
#include "toolkit/controls/ex_button.h"

#include "toolkit/core/colour.h"
#include "toolkit/core/drawing.h"
#include "toolkit/window/ex_window.h"
#include "toolkit/window/frame_primitives.h"
#include "toolkit/window/window_accessible.h"

namespace tk {
namespace {

// Fade start alphas: the fade steps present at +51 each tick up to 255.
constexpr int kFadeFromHover = 153;
// By the steps above, 153 takes two ticks (204, then 255) and 204 takes one.
constexpr int kFadeFromOther = 204;

// The fill and gradient are drawn clipped to the inner shape, and the two outlines are drawn over
// them.
struct FaceColours {
  ARGB fill, gradientTop, gradientBottom, outerOutline, innerOutline;
};

ARGB Rgba(int red, int green, int blue, int alpha) { return MakeArgb(RGB(red, green, blue), alpha); }

// Any look value not listed here gets the last face.
FaceColours FaceOf(int look) {
  switch (look) {
    case LookDisabled:
      return {Rgba(96, 96, 96, 60), Rgba(0, 0, 0, 0), Rgba(0, 0, 0, 0), Rgba(0, 0, 0, 50), Rgba(255, 255, 255, 40)};
    case LookHover:
      return {Rgba(255, 255, 255, 170), Rgba(255, 255, 255, 180), Rgba(0, 136, 255, 110), Rgba(0, 96, 192, 110),
              Rgba(255, 255, 255, 30)};
    case LookPressed:
      return {Rgba(255, 255, 255, 170), Rgba(0, 0, 0, 60), Rgba(255, 255, 255, 0), Rgba(0, 0, 0, 80),
              Rgba(255, 255, 255, 60)};
    case LookFocused:
      return {Rgba(255, 255, 255, 170), Rgba(255, 255, 255, 180), Rgba(0, 136, 255, 90), Rgba(0, 96, 192, 110),
              Rgba(255, 255, 255, 60)};
    default:
      return {Rgba(255, 255, 255, 170), Rgba(255, 255, 255, 180), Rgba(0, 0, 0, 60), Rgba(0, 0, 0, 80),
              Rgba(255, 255, 255, 60)};
  }
}

bool IsMouseMessage(UINT message) {
  return message == WM_MOUSEMOVE || message == WM_LBUTTONDOWN || message == WM_LBUTTONUP;
}

}  // namespace

Ex_Button::~Ex_Button() { Remove(); }

int Ex_Button::Create(HWND parent, std::string_view text, int left, int top, int width, int height,
                      const ButtonOptions& options) {
  // By default black at alpha 210.
  textColour_ = options.textColour.value_or(MakeArgb(0x000000, 210));
  font_.Choose(options.font);
  effect_ = options.effect.value_or(EffectNone);
  text_ = std::string(text);
  const int visible = options.visible.value_or(1);
  // Must come before RegisterAccelerator, which gives up while GetId is 0 or the window is null.
  RegisterControl(parent, RectOf(left, top, width, height), KindPushButton, {.visible = visible, .focusable = 1});
  RegisterAccelerator();
  if (options.rounded) {
    rounded_ = *options.rounded != 0 ? 1 : 0;
  } else {
    // Without the option, the button follows its owner window: any corner radius other than
    // SquareCorners gives rounded corners.
    Ex_Window* owner = WindowAt(GetWindowIndex());
    rounded_ = (owner != nullptr && owner->CornerRadius() != SquareCorners) ? 1 : 0;
  }
  if (visible != 0) Redraw();
  return GetId();
}

const std::string& Ex_Button::Text(std::optional<std::string_view> text) {
  if (text) {
    text_ = std::string(*text);
    RegisterAccelerator();
    Redraw();
    // With no argument, Text only reads. Setting it re-registers the accelerator so the '&' key
    // follows the new caption.
    NotifyControlEvent(*this, EVENT_OBJECT_NAMECHANGE);
  }
  return text_;
}

AccessibleText Ex_Button::DescribeKind() const {
  return {.name = text_};
}

bool Ex_Button::RegisterAccelerator() {
  const int id = GetId();
  const HWND window = Ref().Window();
  if (id == 0 || window == nullptr) return false;
  // Only the first '&' counts.
  const size_t mark = text_.find('&');
  if (mark == std::string::npos) {
    // A caption without "&" leaves no accelerator behind from an earlier one.
    const Ex_Window* owner = WindowAt(GetWindowIndex());
    if (owner != nullptr && owner->HasAccelerator(id)) {
      // A zero key clears the id's accelerator. It is sent only when the owner holds one for this
      // id.
      SendMessageA(window, WM_TK_SETACCELERATOR, static_cast<WPARAM>(id), 0);
    }
    return false;
  }
  // The byte after '&', read as unsigned. A trailing '&' sends 0, the same value the branch
  // without '&' sends. The result is true only when the window answers 1.
  const int character = mark + 1 < text_.size() ? static_cast<unsigned char>(text_[mark + 1]) : 0;
  return SendMessageA(window, WM_TK_SETACCELERATOR, static_cast<WPARAM>(id), character) == 1;
}

LRESULT Ex_Button::OnEvent(PaintContext& at, UINT message, WPARAM, LPARAM) {
  switch (message) {
    case WM_DESTROY:
      font_.Release();
      // Its id may go to another control, which must not inherit the key.
      if (Ex_Window* owner = WindowAt(at.windowIndex)) owner->SetAccelerator(GetId(), 0);
      fadeAlpha_ = 0;
      lastMessage_ = 0;
      break;
    case WM_TIMER:
      StepFade(at, fadeAlpha_);
      break;
    case WM_PAINT:
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
      PaintLook(at, message);
      break;
    default:
      break;
  }
  // Every message returns 0.
  return 0;
}

void Ex_Button::PaintLook(PaintContext& at, UINT message) {
  if (IsMouseMessage(message)) {
    // Repeating the previous mouse message does not repaint the same look.
    if ((State().disabled != 0 && at.present == 1) || message == lastMessage_) return;
  }
  // Held down, it keeps its pressed look while the mouse moves.
  if (message == WM_MOUSEMOVE) {
    const Ex_Window* owner = WindowAt(at.windowIndex);
    if (owner != nullptr && owner->PressedPosition() == at.position) return;
  }

  // An enabled button that gets WM_LBUTTONDOWN or WM_LBUTTONUP falls through to the pressed look.
  int look = LookPressed;
  fadeAlpha_ = kFadeFromOther;
  if (State().disabled != 0) {
    look = LookDisabled;
  } else if (message == WM_PAINT) {
    look = HasFocus() ? LookFocused : LookNormal;
  } else if (message == WM_MOUSEMOVE) {
    look = LookHover;
    fadeAlpha_ = kFadeFromHover;
  }

  const RectF rect = GetRect();
  // lastMessage_ is recorded below even when BeginControlPaint refuses and nothing is drawn.
  if (BeginControlPaint(at, rect, fadeAlpha_)) {
    DrawFace(at.Graphics(), rect, look);
    EndControlPaint(at, rect, fadeAlpha_);
  }
  lastMessage_ = message;
}

void Ex_Button::DrawFace(GpGraphics* g, const RectF& r, int look) const {
  const FaceColours colours = FaceOf(look);
  // Inset by one pixel on each side: a rectangle (0, 0, 100, 30) gives (1, 1, 98, 28).
  const RectF inner(r.X + 1, r.Y + 1, r.Width - 2, r.Height - 2);
  {
    // The clip is undone when this block ends, so the outlines drawn after it are not clipped.
    const ClipScope clip(g);
    if (rounded_ != 0) {
      PathPtr corners;
      CreateRoundRectPath(inner, 3, corners);
      GdipSetClipPath(g, corners.get(), CombineModeIntersect);
    }
    FillRectF(g, RectF(r.X, r.Y, r.Width - 1, r.Height - 1), colours.fill);
    FillGradient(g, r, colours.gradientTop, colours.gradientBottom, LinearGradientModeVertical);
  }
  if (rounded_ != 0) {
    // The outer outline uses radius 7 and the inner one radius 6.
    DrawRoundRect(g, r, 7, std::nullopt, colours.outerOutline);
    DrawRoundRect(g, inner, 6, std::nullopt, colours.innerOutline);
  } else {
    DrawRectFrame(g, r, colours.outerOutline);
    DrawRectFrame(g, inner, colours.innerOutline);
  }

  RectF text = inner;
  // The pressed look shifts the text one pixel to the right and one pixel down.
  if (look == LookPressed) {
    text.X += 1;
    text.Y += 1;
  }
  if (GpImage* picture = image_.Handle()) {
    // At its own size at the left, centred vertically when less tall; the
    // text is still laid out over the whole face.
    const RectF box(text.X + 2, text.Y + 2, text.Width - 4, text.Height - 4);
    const REAL width = static_cast<REAL>(image_.Width());
    const REAL height = static_cast<REAL>(image_.Height());
    // Example: a box 24 high and an image 16 high give top = box.Y + 4.
    const REAL top = height < box.Height ? box.Y + (box.Height - height) / 2 : box.Y;
    DrawImagePart(g, picture, RectF(box.X, top, width, height));
  }
  // A disabled button ignores textColour_ and uses black at alpha 90.
  const ARGB colour = look == LookDisabled ? MakeArgb(0x000000, 90) : textColour_;
  // With HotkeyPrefixShow, the '&' registered as the accelerator underlines the following
  // character instead of being printed.
  DrawTextStyled(text, g, text_, font_.get(), colour, AlignCentre, StringTrimmingEllipsisCharacter, HotkeyPrefixShow,
                 StringFormatFlagsNoWrap, effect_);
}

}  // namespace tk
