#include "toolkit/controls/caption_factory.h"

#include <memory>

#include "toolkit/controls/ex_caption_button.h"
#include "toolkit/controls/ex_picture_box.h"
#include "toolkit/window/caption_parts.h"

namespace tk {
namespace {

// The window moves, disables and labels its parts through these; each part
// owns its control, which leaves the window when the part goes.
template <class Kind>
class ControlPart : public CaptionPart {
 public:
  DrawnControl& Control() override { return control_; }
  void Move(std::optional<float> left, std::optional<float> top, std::optional<float> width,
            std::optional<float> height) override {
    control_.Move(left, top, width, height);
  }
  void SetDisabled(bool disabled) override { control_.Disabled(disabled ? 1 : 0); }
  void SetTooltipText(std::string_view text) override { control_.TooltipText(text); }

 protected:
  Kind control_;
};

class CaptionButtonPart final : public ControlPart<Ex_CaptionButton> {
 public:
  CaptionButtonPart(HWND window, int x, int y, int width, int height, int kind) {
    control_.Create(window, x, y, width, height, kind);
  }
  int ButtonKind() const override { return control_.ButtonKind(); }
};

// An empty picture: the window draws the icon into its background; this is
// where a press on it lands.
class CaptionIconPart final : public ControlPart<Ex_PictureBox> {
 public:
  CaptionIconPart(HWND window, int x, int y, int width, int height) {
    control_.CreateFromBytes(window, x, y, width, height, {});
  }
  int ButtonKind() const override { return 0; }
};

}  // namespace

void InstallCaptionParts() {
  CaptionFactory factory;
  factory.createButton = [](HWND window, int x, int y, int width, int height,
                            int kind) -> std::unique_ptr<CaptionPart> {
    return std::make_unique<CaptionButtonPart>(window, x, y, width, height, kind);
  };
  factory.createIcon = [](HWND window, int x, int y, int width, int height) -> std::unique_ptr<CaptionPart> {
    return std::make_unique<CaptionIconPart>(window, x, y, width, height);
  };
  InstallCaptionFactory(factory);
}

}  // namespace tk
