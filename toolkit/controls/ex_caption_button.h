#pragma once
// Ex_CaptionButton: a system button in the caption of a skinned window
// (close, maximise/restore, minimise and four kinds the window gives a
// meaning). It draws its glyph cells from the toolkit's caption strip
// (normal, hover, pressed), fades between them, and acts on a click: close,
// maximise or restore, minimise. The window creates them and keeps them at
// the start of its control array.
#include <optional>

#include "toolkit/controls/ex_control.h"

namespace tk {

// Optional arguments of Ex_CaptionButton::Create.
struct CaptionButtonOptions {
  std::optional<int> visible = {};
};

class Ex_CaptionButton : public Ex_Control {
 public:
  ~Ex_CaptionButton() override;

  // ---- Own operations, in the order of the kind's operation table -------
  using Ex_Control::OnEvent;
  LRESULT OnEvent(PaintContext& at, UINT message, WPARAM wParam, LPARAM lParam) override;
  AccessibleText DescribeKind() const override;
  // buttonKind: 4 close, 8 maximise/restore, 16 minimise, 32, 64, 128, 256.
  int Create(HWND parent, int left, int top, int width, int height, int buttonKind,
             const CaptionButtonOptions& options = {});  // -> Id
  int ButtonKind() const { return buttonKind_; }

  int FadeAlpha() const { return fadeAlpha_; }

 private:
  enum Cell : int { CellNormal, CellHover, CellPressed };
  // Draws the cell and leaves fadeAlpha for the fade steps that bring it in.
  void Paint(PaintContext& at, Cell cell, int fadeFrom);
  void Click(HWND window) const;

  UINT lastMessage_ = 0;
  int fadeAlpha_ = 0;
  int buttonKind_ = 0;
};

// Where a kind's glyph cell lies in the caption strip: (x, 2, width, 19).
// Maximise shows its restore glyph only for hover and press while the window
// is maximised. Empty (width 0) for a kind the strip does not hold.
RectF CaptionCell(int buttonKind, int cell, bool maximised);

}  // namespace tk
