#pragma once
// Reads what a skinned window's parts keep and the program never asks for:
// the tests' view into Ex_Window (a friend of it). Tests use it where the
// state itself is what they check; everything the program reads stays on
// Ex_Window.
#include <memory>
#include <vector>

#include "toolkit/window/ex_window.h"

namespace tk {

class WindowProbe {
 public:
  explicit WindowProbe(const Ex_Window& window) : window_(window) {}

  // Input part.
  int HoveredPosition() const { return window_.input_.Hovered().Position(); }
  int MouseCaptured() const { return window_.input_.MouseCaptured(); }
  int MouseTracking() const { return window_.input_.MouseTracking(); }
  const std::vector<Accelerator>& Accelerators() const { return window_.input_.Accelerators(); }

  // Frame part.
  COLORREF KeyColour() const { return window_.frame_.KeyColour(); }
  const Ex_Image& SkinImage() const { return window_.frame_.SkinImage(); }
  int Margin() const { return window_.frame_.Margin(); }

  // Fades part.
  int FadeAlpha() const { return window_.fades_.FadeAlpha(); }
  int CloseFade() const { return window_.fades_.CloseFade(); }

  // Caption part.
  int CaptionButtons() const { return window_.caption_.Bits(); }
  const std::vector<std::unique_ptr<CaptionPart>>& CaptionButtonList() const { return window_.caption_.Buttons(); }
  CaptionPart* CaptionIcon() const { return window_.caption_.Icon(); }
  HMENU SystemMenu() const { return window_.caption_.SystemMenu(); }
  RectF TitleRect(int margin) const { return window_.caption_.TitleRect(margin); }

 private:
  const Ex_Window& window_;
};

}  // namespace tk

namespace tvtest {
inline tk::WindowProbe Probe(const tk::Ex_Window& window) { return tk::WindowProbe(window); }
}  // namespace tvtest
