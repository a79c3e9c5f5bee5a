#pragma once
// Ex_LinkLabel: a hyperlink drawn into the window. Its text shows in the
// link colour, or the visited colour once the link was opened; under the
// mouse, and while it is pressed, in the hover colour with an underlined
// font. It shows the hand cursor and opens its URL in the default web
// browser on a click. It can shrink itself to its text when created.
#include <optional>
#include <string>
#include <string_view>

#include "toolkit/controls/control_font.h"
#include "toolkit/controls/ex_control.h"

namespace tk {

// Optional arguments of Ex_LinkLabel::Create; members left alone are "not given".
struct LinkLabelOptions {
  std::optional<ARGB> colour = {};         // (0, 0, 255), alpha 210
  std::optional<ARGB> hoverColour = {};    // (51, 153, 255), alpha 210
  std::optional<ARGB> visitedColour = {};  // (128, 0, 0), alpha 210
  std::optional<ARGB> backColour = {};     // 0: no fill
  FontOptions font = {};                   // none given: the toolkit's default font
  std::optional<int> align = {};           // alignment code 0-5; 3 (left, centred vertically)
  std::optional<int> formatFlags = {};     // 4096: no wrapping
  std::optional<int> trimming = {};        // 0: none
  std::optional<int> hotkeyPrefix = {};    // 0: none
  std::optional<int> effect = {};          // 0: none
  std::optional<ARGB> frameStyle = {};     // 0: none; 1-4 or an ARGB pen colour
  std::optional<int> autoSize = {};        // 1: shrink the box to the text (+ 5), never grow it
  std::optional<int> visible = {};
};

class Ex_LinkLabel : public Ex_Control {
 public:
  ~Ex_LinkLabel() override;

  // ---- Own operations, in the order of the kind's operation table -------
  using Ex_Control::OnEvent;
  LRESULT OnEvent(PaintContext& at, UINT message, WPARAM wParam, LPARAM lParam) override;
  AccessibleText DescribeKind() const override;
  int Create(HWND parent, std::string_view text, int left, int top, int width, int height, std::string_view url,
             const LinkLabelOptions& options = {});  // -> Id
  const std::string& Text(std::optional<std::string_view> text = std::nullopt);
  const std::string& Url(std::optional<std::string_view> url = std::nullopt);

  ARGB Colour() const { return colour_; }
  ARGB HoverColour() const { return hoverColour_; }
  ARGB VisitedColour() const { return visitedColour_; }
  int Visited() const { return visited_; }
  GpFont* Font() const { return font_.get(); }
  GpFont* UnderlineFont() const { return underlineFont_.get(); }

 private:
  void Paint(PaintContext& at, UINT message);
  // The box shrunk to the text measured in parent's back buffer.
  RectF FitToText(HWND parent, RectF box) const;

  UINT lastMessage_ = 0;  // the last message that repainted the link
  std::string text_;
  std::string url_;
  ControlFont font_;
  FontPtr underlineFont_;  // always owned
  int align_ = 3;
  int formatFlags_ = 4096;
  int trimming_ = 0;
  int hotkeyPrefix_ = 0;
  ARGB colour_ = 0;
  ARGB backColour_ = 0;
  ARGB hoverColour_ = 0;
  ARGB visitedColour_ = 0;
  int effect_ = 0;
  ARGB frameStyle_ = 0;
  int visited_ = 0;
  int fadeAlpha_ = 0;  // alpha of the running fade step
};

}  // namespace tk
