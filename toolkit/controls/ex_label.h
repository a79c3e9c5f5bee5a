#pragma once
// Ex_Label: static text drawn into the window, with an optional frame, a
// linear-gradient background, text effects and a text colour that can follow
// the window's background (white on dark, black on light). Not focusable: a
// press on a label acts like a press on the window's own background.
#include <optional>
#include <string>
#include <string_view>

#include "toolkit/controls/control_font.h"
#include "toolkit/controls/ex_control.h"

namespace tk {

// Optional arguments of Ex_Label::Create; members left alone are "not given".
struct LabelOptions {
  std::optional<ARGB> textColour = {};    // black, alpha 230
  std::optional<int> gradientMode = {};   // -1 none; 0 horizontal, 1 vertical, 2 and 3 diagonal
  std::optional<ARGB> gradientFrom = {};  // -1: transparent
  std::optional<ARGB> gradientTo = {};    // -1: transparent
  FontOptions font = {};                  // none given: the toolkit's default font
  std::optional<int> align = {};          // alignment code 0-5; 3 (left, centred vertically)
  std::optional<int> formatFlags = {};    // 4096: no wrapping
  std::optional<int> trimming = {};       // 0: none
  std::optional<int> hotkeyPrefix = {};   // 0: none
  std::optional<int> effect = {};         // 0: none
  std::optional<ARGB> frameStyle = {};    // 0: none; 1-4 or an ARGB pen colour
  std::optional<int> visible = {};
};

class Ex_Label : public Ex_Control {
 public:
  ~Ex_Label() override;

  // ---- Own operations, in the order of the kind's operation table -------
  using Ex_Control::OnEvent;
  LRESULT OnEvent(PaintContext& at, UINT message, WPARAM wParam, LPARAM lParam) override;
  AccessibleText DescribeKind() const override;
  int Create(HWND parent, std::string_view text, int left, int top, int width, int height,
             const LabelOptions& options = {});  // -> Id
  const std::string& Text(std::optional<std::string_view> text = std::nullopt);
  void SetTextColour(ARGB colour);
  int AutoContrast(std::optional<int> flag = std::nullopt);
  ARGB GradientFrom(std::optional<ARGB> colour = std::nullopt);
  ARGB GradientTo(std::optional<ARGB> colour = std::nullopt);
  int GradientMode(std::optional<int> mode = std::nullopt);

  ARGB TextColour() const { return textColour_; }
  const ControlFont& Font() const { return font_; }

 private:
  void Paint(PaintContext& at);
  // All three probes of the window's background under the text are dark.
  bool BackgroundIsDark(const PaintContext& at, const RectF& box) const;

  std::string text_;
  ControlFont font_;
  int align_ = 3;
  int formatFlags_ = 4096;
  int trimming_ = 0;
  int hotkeyPrefix_ = 0;
  ARGB textColour_ = 0;
  int gradientMode_ = -1;
  ARGB gradientFrom_ = 0xFFFFFFFF;
  ARGB gradientTo_ = 0xFFFFFFFF;
  int effect_ = 0;
  ARGB frameStyle_ = 0;
  int autoContrast_ = 0;
};

}  // namespace tk
