#pragma once
// CrystalSkin: gives one standard combo box the crystal look. Attach
// subclasses the control (all of the skin's state lives in the control's
// window properties); the object keeps only the control's handle, owns
// nothing and never un-skins the control.
#include <windows.h>

#include <optional>

namespace skin {

class CrystalSkin {
 public:
  // Operations in the order of their slots.
  void Destroy();
  CrystalSkin Copy() const;
  // Stores the style in the control and repaints it at once.
  void SetColorStyle(int style);
  int GetColorStyle() const;
  // False for a non-window, a window that is not a combo box, and while
  // the object already serves a live control.
  bool Attach(HWND window);
  HWND Handle() const;
  bool IsAttached() const;
  // Omitted coordinates keep the current position, omitted sizes the
  // current size (x and y relative to the parent's client area).
  void Move(std::optional<int> x = std::nullopt, std::optional<int> y = std::nullopt,
            std::optional<int> width = std::nullopt, std::optional<int> height = std::nullopt, bool noRedraw = false);
  int Width() const;
  int Height() const;
  void GetSize(int& width, int& height) const;
  void Show();
  void Hide();

 private:
  HWND window_ = nullptr;  // not owned
};

}  // namespace skin
