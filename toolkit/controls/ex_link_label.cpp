/*
 * Implements a hyperlink control that paints one of two looks and fades between them. A WM_PAINT
 * draws the link or visited colour in the normal font. Mouse messages draw the hover colour in an
 * underlined font that Create builds for the control itself. Each paint stores the alpha its fade
 * starts from, and timer ticks step that fade on. A click on an enabled link with a URL marks it
 * visited and opens the URL. lastMessage_ keeps a repeated mouse message from repainting.
 */
#include "toolkit/controls/ex_link_label.h"

#include "toolkit/controls/open_url.h"
#include "toolkit/core/colour.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/fonts.h"
#include "toolkit/core/geometry.h"
#include "toolkit/core/globals.h"
#include "toolkit/core/string_format.h"
#include "toolkit/core/text.h"
#include "toolkit/window/ex_window.h"
#include "toolkit/window/frame_primitives.h"
#include "toolkit/window/window_accessible.h"

namespace tk {
namespace {

// The system hand cursor (IDC_HAND), shown while the mouse is over the link.
constexpr int kHandCursor = 32649;
// A fade brings the new look in from this alpha in steps of 51: the normal
// look at 102, 153, 204, 255, the hover look at 204, 255.
constexpr int kNormalFadeStart = 51;
constexpr int kHoverFadeStart = 153;

// These are the messages that make Paint draw the hover look.
bool IsMouseMessage(UINT message) {
  return message == WM_MOUSEMOVE || message == WM_LBUTTONDOWN || message == WM_LBUTTONUP;
}

}  // namespace

Ex_LinkLabel::~Ex_LinkLabel() { Remove(); }

LRESULT Ex_LinkLabel::OnEvent(PaintContext& at, UINT message, WPARAM, LPARAM) {
  if (message == WM_PAINT || IsMouseMessage(message)) {
    Paint(at, message);
  } else if (message == WM_TIMER) {
    // Timer ticks step the fade on from the alpha the last Paint stored.
    StepFade(at, fadeAlpha_);
  } else if (message == MSG_CLICKED) {
    // On a disabled link or an empty URL the click does nothing, and the link does not become
    // visited.
    if (State().disabled == 0 && !url_.empty()) {
      // Nothing is repainted here: the visited colour shows at the next WM_PAINT.
      visited_ = 1;
      // The browser is started; nothing of the window is used afterwards.
      OpenUrlInBrowser(url_);
    }
  } else if (message == WM_DESTROY) {
    font_.Release();
    underlineFont_.reset();
  }
  return 0;
}

int Ex_LinkLabel::Create(HWND parent, std::string_view text, int left, int top, int width, int height,
                         std::string_view url, const LinkLabelOptions& options) {
  font_.Choose(options.font);
  // The underlined font is built on its own: it takes the given family, or the default font's
  // family, then the size or 12, then the style with underline added.
  const std::string family = options.font.name.value_or(FontFamilyName(DefaultFont));
  underlineFont_ = CreateFontByName(family, options.font.size.value_or(12.0f),
                                    options.font.style.value_or(FontStyleRegular) | FontStyleUnderline);
  text_ = std::string(text);
  url_ = std::string(url);
  colour_ = options.colour.value_or(MakeArgb(RGB(0, 0, 255), 210));
  hoverColour_ = options.hoverColour.value_or(MakeArgb(RGB(51, 153, 255), 210));
  visitedColour_ = options.visitedColour.value_or(MakeArgb(RGB(128, 0, 0), 210));
  backColour_ = options.backColour.value_or(0);
  align_ = options.align.value_or(AlignLeft);
  formatFlags_ = options.formatFlags.value_or(StringFormatFlagsNoWrap);
  trimming_ = options.trimming.value_or(StringTrimmingNone);
  hotkeyPrefix_ = options.hotkeyPrefix.value_or(HotkeyPrefixNone);
  effect_ = options.effect.value_or(EffectNone);
  frameStyle_ = options.frameStyle.value_or(0);
  visited_ = 0;
  fadeAlpha_ = 0;
  lastMessage_ = 0;

  RectF box(static_cast<REAL>(left), static_cast<REAL>(top), static_cast<REAL>(width), static_cast<REAL>(height));
  // FitToText reads font_ and the format fields, so it must run after they are set above.
  if (options.autoSize.value_or(0) == 1) box = FitToText(parent, box);
  const int visible = options.visible.value_or(1);
  RegisterControl(parent, box, KindLinkLabel, {.visible = visible, .focusable = 1, .cursor = kHandCursor});
  if (visible != 0) Redraw();
  return GetId();
}

const std::string& Ex_LinkLabel::Text(std::optional<std::string_view> text) {
  if (text) {
    text_ = std::string(*text);
    Redraw();
    NotifyControlEvent(*this, EVENT_OBJECT_NAMECHANGE);
  }
  return text_;
}

AccessibleText Ex_LinkLabel::DescribeKind() const {
  return {.name = text_, .value = url_, .hasValue = true};
}

const std::string& Ex_LinkLabel::Url(std::optional<std::string_view> url) {
  if (url) url_ = std::string(*url);
  return url_;
}

RectF Ex_LinkLabel::FitToText(HWND parent, RectF box) const {
  // If parent is not a toolkit window, the box is returned unchanged.
  const WindowEntry* window = EntryAt(FindWindowIndex(parent));
  if (window == nullptr) return box;
  Ex_StringFormat format;
  format.CreateTypographic();
  // Only horizontal alignment matters for measuring, so codes 3-5 fold onto 0-2: 3 becomes 0.
  format.SetAlign(align_ >= 3 ? align_ - 3 : align_);
  format.SetFlags(formatFlags_);
  format.SetTrimming(trimming_);
  format.SetHotkeyPrefix(hotkeyPrefix_);
  // Within the given width, but as high as the text needs: a box lower than
  // one line would measure as empty and shrink to nothing.
  const RectF layout(box.X, box.Y, box.Width, 0);
  RectF measured{};
  // If measuring fails, the box keeps its given size.
  if (!MeasureString(window->backBuffer.Graphics(), text_, font_.get(), layout, format.Handle(), &measured)) {
    return box;
  }
  // The box only shrinks. With a width of 200 and text measuring 61.4, it becomes Trunc(66.4) =
  // 66. With a width of 50, it stays 50.
  if (box.Width > measured.Width + 5) box.Width = static_cast<REAL>(Trunc(measured.Width + 5));
  if (box.Height > measured.Height + 5) box.Height = static_cast<REAL>(Trunc(measured.Height + 5));
  return box;
}

void Ex_LinkLabel::Paint(PaintContext& at, UINT message) {
  // Every message other than WM_PAINT that reaches Paint is a mouse message, so it gets the hover
  // look.
  const bool mouse = message != WM_PAINT;
  if (mouse) {
    // A disabled link being presented gets no hover look.
    if (State().disabled != 0 && at.present == 1) return;
    // Repeated moves keep the hover look without painting it again.
    if (message == lastMessage_) return;
    const Ex_Window* owner = WindowAt(at.windowIndex);
    // Mouse moves while this control is the pressed one do not repaint it.
    if (message == WM_MOUSEMOVE && owner != nullptr && owner->PressedPosition() == at.position) return;
  }

  const RectF rect = GetRect();
  if (!BeginControlPaint(at, rect, fadeAlpha_)) return;
  GpGraphics* g = at.Graphics();
  // A back colour of 0 means no fill.
  if (backColour_ != 0) FillRectF(g, rect, backColour_);
  if (frameStyle_ != 0) DrawRectFrame(g, rect, frameStyle_);
  const RectF box(rect.X + 2, rect.Y + 2, rect.Width - 4, rect.Height - 4);
  if (mouse) {
    DrawTextStyled(box, g, text_, underlineFont_.get(), hoverColour_, align_, trimming_, hotkeyPrefix_, formatFlags_,
                   effect_);
    fadeAlpha_ = kHoverFadeStart;
  } else {
    DrawTextStyled(box, g, text_, font_.get(), visited_ != 0 ? visitedColour_ : colour_, align_, trimming_,
                   hotkeyPrefix_, formatFlags_, effect_);
    fadeAlpha_ = kNormalFadeStart;
  }
  EndControlPaint(at, rect, fadeAlpha_);
  // A WM_PAINT in between records a different message, so the next mouse message draws the hover
  // look again.
  lastMessage_ = message;
}

}  // namespace tk
