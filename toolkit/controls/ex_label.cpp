/*
 * Draws a static text control. Create fills every setting from the options or its default,
 * registers the control as not focusable and paints it when visible. The setters store the value
 * and ask for a redraw, except AutoContrast, whose value is only read at the next paint. Paint
 * draws the frame, then the gradient, then the text inset by 2 pixels. With auto contrast on, it
 * samples the window's background under the text and switches the text colour to white or black,
 * keeping the alpha.
 */
#include "toolkit/controls/ex_label.h"

#include "toolkit/core/colour.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/geometry.h"
#include "toolkit/window/frame_primitives.h"
#include "toolkit/window/window_accessible.h"

namespace tk {
namespace {

constexpr ARGB kNoColour = 0xFFFFFFFF;  // -1: fully transparent black

// Maps the "not given" value to 0, an ARGB with zero alpha, so an unset gradient end blends
// towards nothing instead of using the sentinel itself.
ARGB Solid(ARGB colour) { return colour == kNoColour ? 0 : colour; }

}  // namespace

Ex_Label::~Ex_Label() { Remove(); }

LRESULT Ex_Label::OnEvent(PaintContext& at, UINT message, WPARAM, LPARAM) {
  if (message == WM_PAINT) {
    Paint(at);
  } else if (message == WM_DESTROY) {
    font_.Release();
  }
  return 0;
}

int Ex_Label::Create(HWND parent, std::string_view text, int left, int top, int width, int height,
                     const LabelOptions& options) {
  font_.Choose(options.font);
  text_ = std::string(text);
  textColour_ = options.textColour.value_or(MakeArgb(0x000000, 230));
  // -1 makes Paint skip the gradient fill altogether.
  gradientMode_ = options.gradientMode.value_or(-1);
  gradientFrom_ = options.gradientFrom.value_or(kNoColour);
  gradientTo_ = options.gradientTo.value_or(kNoColour);
  align_ = options.align.value_or(AlignLeft);
  formatFlags_ = options.formatFlags.value_or(StringFormatFlagsNoWrap);
  trimming_ = options.trimming.value_or(StringTrimmingNone);
  hotkeyPrefix_ = options.hotkeyPrefix.value_or(HotkeyPrefixNone);
  effect_ = options.effect.value_or(EffectNone);
  frameStyle_ = options.frameStyle.value_or(0);
  const int visible = options.visible.value_or(1);
  RegisterControl(parent, RectOf(left, top, width, height), KindLabel, {.visible = visible, .focusable = 0});
  if (visible != 0) Redraw();
  return GetId();
}

const std::string& Ex_Label::Text(std::optional<std::string_view> text) {
  if (text) {
    text_ = std::string(*text);
    Redraw();
    // Screen readers are told the name changed because DescribeKind reports text_ as the label's
    // name.
    NotifyControlEvent(*this, EVENT_OBJECT_NAMECHANGE);
  }
  return text_;
}

AccessibleText Ex_Label::DescribeKind() const {
  return {.name = text_};
}

void Ex_Label::SetTextColour(ARGB colour) {
  textColour_ = colour;
  Redraw();
}

int Ex_Label::AutoContrast(std::optional<int> flag) {
  if (flag) autoContrast_ = *flag;  // takes effect at the next paint
  return autoContrast_;
}

ARGB Ex_Label::GradientFrom(std::optional<ARGB> colour) {
  if (colour) {
    gradientFrom_ = *colour;
    Redraw();
  }
  return gradientFrom_;
}

ARGB Ex_Label::GradientTo(std::optional<ARGB> colour) {
  if (colour) {
    gradientTo_ = *colour;
    Redraw();
  }
  return gradientTo_;
}

int Ex_Label::GradientMode(std::optional<int> mode) {
  if (mode) {
    gradientMode_ = *mode;
    Redraw();
  }
  return gradientMode_;
}

void Ex_Label::Paint(PaintContext& at) {
  const RectF rect = GetRect();
  if (!BeginControlPaint(at, rect, 0)) return;
  GpGraphics* g = at.Graphics();
  // The frame first: an opaque gradient covers it.
  if (frameStyle_ != 0) DrawRectFrame(g, rect, frameStyle_);
  if (gradientMode_ != -1) FillGradient(g, rect, Solid(gradientFrom_), Solid(gradientTo_), gradientMode_);
  if (!text_.empty()) {
    // The text box is inset 2 pixels on every side: a rect at (10, 10) of 100 x 20 gives (12, 12)
    // of 96 x 16.
    const RectF box(rect.X + 2, rect.Y + 2, rect.Width - 4, rect.Height - 4);
    if (autoContrast_ == 1) {
      // This overwrites textColour_ for good, so switching auto contrast off later keeps the last
      // colour chosen. Only the alpha byte survives: 0xE6000000 on a dark background becomes white
      // with alpha 230.
      textColour_ = WithAlpha(BackgroundIsDark(at, box) ? 0xFFFFFF : 0x000000, static_cast<int>(textColour_ >> 24));
    }
    DrawTextStyled(box, g, text_, font_.get(), textColour_, align_, trimming_, hotkeyPrefix_, formatFlags_, effect_);
  }
  // A label is never faded in.
  EndControlPaint(at, rect, 0, at.present == 1);
}

bool Ex_Label::BackgroundIsDark(const PaintContext& at, const RectF& box) const {
  const WindowEntry* window = at.Window();
  // Without a window entry, the background counts as light and the text turns black.
  if (window == nullptr) return false;
  // The probes sit on the box's middle row at 20%, 50% and 80% of its width. For X 12 and width
  // 96, they land at x 31, 60 and 88.
  const int y = Trunc(box.Y + box.Height / 2);
  for (double share : {0.2, 0.5, 0.8}) {
    // Red and blue trade places in a Windows colour; the test does not mind.
    const COLORREF pixel = GetPixel(window->background.Dc(), Trunc(box.X + share * box.Width), y);
    // A single light probe is enough to choose black text.
    if (!IsDarkColour(pixel)) return false;
  }
  return true;
}

}  // namespace tk
