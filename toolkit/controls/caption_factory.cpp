#include "toolkit/controls/caption_factory.h"

#include <memory>

#include "toolkit/controls/ex_caption_button.h"
#include "toolkit/controls/ex_picture_box.h"
#include "toolkit/window/caption_parts.h"

namespace tk {
namespace {

// The window moves, disables and labels its parts through these; each part
// owns its control, which leaves the window when the part goes.
class CaptionButtonPart final : public CaptionPart {
 public:
  CaptionButtonPart(HWND window, int x, int y, int width, int height, int kind) {
    button_.Create(window, x, y, width, height, kind);
  }
  DrawnControl& Control() override { return button_; }
  int ButtonKind() const override { return button_.ButtonKind(); }
  void Move(std::optional<float> left, std::optional<float> top, std::optional<float> width,
            std::optional<float> height) override {
    button_.Move(left, top, width, height);
  }
  void SetDisabled(bool disabled) override { button_.Disabled(disabled ? 1 : 0); }
  void SetTooltipText(std::string_view text) override { button_.TooltipText(text); }

 private:
  Ex_CaptionButton button_;
};

// An empty picture: the window draws the icon into its background; this is
// where a press on it lands.
class CaptionIconPart final : public CaptionPart {
 public:
  CaptionIconPart(HWND window, int x, int y, int width, int height) {
    icon_.CreateFromBytes(window, x, y, width, height, {});
  }
  DrawnControl& Control() override { return icon_; }
  int ButtonKind() const override { return 0; }
  void Move(std::optional<float> left, std::optional<float> top, std::optional<float> width,
            std::optional<float> height) override {
    icon_.Move(left, top, width, height);
  }
  void SetDisabled(bool disabled) override { icon_.Disabled(disabled ? 1 : 0); }
  void SetTooltipText(std::string_view text) override { icon_.TooltipText(text); }

 private:
  Ex_PictureBox icon_;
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
