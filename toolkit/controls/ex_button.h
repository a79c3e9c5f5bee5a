#pragma once
// Ex_Button: the glass push button. Five looks (normal, hover, pressed,
// focused, disabled), text centred with its "&" accelerator underlined, an
// optional picture at its left, and a short fade from the old look to the
// new one. Clicks reach the application through the window's click routine
// (kind code 2); the button itself only draws.
#include <optional>
#include <string>
#include <string_view>

#include "toolkit/controls/control_font.h"
#include "toolkit/controls/ex_control.h"
#include "toolkit/core/image.h"

namespace tk {

// Looks of the face.
enum ButtonLook : int { LookDisabled = -1, LookNormal, LookHover, LookPressed, LookFocused };

// Optional arguments of Ex_Button::Create; members left alone are "not given".
struct ButtonOptions {
  std::optional<ARGB> textColour = {};  // black, alpha 210
  FontOptions font = {};                // none given: the toolkit's default font
  std::optional<int> effect = {};       // text effect 0-3; 0
  std::optional<int> rounded = {};      // default: rounded when the window's corners are
  std::optional<int> visible = {};
};

class Ex_Button : public Ex_Control {
 public:
  ~Ex_Button() override;

  // ---- Own operations, in the order of the kind's operation table -------
  using Ex_Control::OnEvent;
  LRESULT OnEvent(PaintContext& at, UINT message, WPARAM wParam, LPARAM lParam) override;
  AccessibleText DescribeKind() const override;
  int Create(HWND parent, std::string_view text, int left, int top, int width, int height,
             const ButtonOptions& options = {});  // -> Id
  const std::string& Text(std::optional<std::string_view> text = std::nullopt);
  // The picture drawn at the left of the face; load it, then Redraw.
  Ex_Image& Image() { return image_; }

  int FadeAlpha() const { return fadeAlpha_; }
  int Rounded() const { return rounded_; }
  const ControlFont& Font() const { return font_; }

 private:
  void PaintLook(PaintContext& at, UINT message);
  void DrawFace(GpGraphics* graphics, const RectF& rect, int look) const;
  // Tells the window the character after the first "&" (none: forgets the
  // button's accelerator); true when the window took it.
  bool RegisterAccelerator();

  UINT lastMessage_ = 0;
  Ex_Image image_;
  std::string text_;
  ControlFont font_;
  int effect_ = 0;
  int fadeAlpha_ = 0;
  ARGB textColour_ = 0;
  int rounded_ = 0;
};

}  // namespace tk
