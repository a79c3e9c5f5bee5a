#pragma once
// Ex_PictureBox: one picture stretched over the control, optionally framed,
// playing the frames of an animated image (GIF) with the delays stored in
// it. Every skinned window with a caption icon has one as its icon's hit
// area (a press there shows the system menu).
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "toolkit/controls/ex_control.h"
#include "toolkit/core/image.h"

namespace tk {

// Optional arguments of Ex_PictureBox::CreateFromBytes.
struct PictureOptions {
  std::optional<int> animate = {};        // 0: the first frame only
  std::optional<int> fixZeroDelays = {};  // non-zero: a frame delay of 0 becomes 100 ms
  std::optional<ARGB> frameStyle = {};    // 0: none; 1-4 or an ARGB pen colour
  std::optional<int> visible = {};
};

// Optional arguments of Ex_PictureBox::CreateFromIcon.
struct IconPictureOptions {
  std::optional<ARGB> frameStyle = {};
  std::optional<int> visible = {};
};

class Ex_PictureBox : public Ex_Control {
 public:
  ~Ex_PictureBox() override;

  // ---- Own operations, in the order of the kind's operation table -------
  using Ex_Control::OnEvent;
  LRESULT OnEvent(PaintContext& at, UINT message, WPARAM wParam, LPARAM lParam) override;
  AccessibleText DescribeKind() const override;
  // Empty or unreadable bytes leave the picture empty (only its frame shows).
  int CreateFromBytes(HWND parent, int left, int top, int width, int height, std::span<const unsigned char> bytes,
                      const PictureOptions& options = {});  // -> Id
  int CreateFromIcon(HWND parent, int left, int top, int width, int height, HICON icon,
                     const IconPictureOptions& options = {});  // -> Id
  // Setting starts again from the first frame and repaints.
  int Animate(std::optional<int> flag = std::nullopt);
  void LoadImage(std::span<const unsigned char> bytes, bool redraw = true);
  // Draws the next frame into rect (when visible) and, for an animated
  // image, arms the timer for the one after; false when nothing was drawn.
  bool DrawFrame(PaintContext& at, const RectF& rect);

  const Ex_Image& Image() const { return image_; }
  int FrameIndex() const { return frameIndex_; }
  int FrameCount() const { return frameCount_; }
  const std::vector<std::int32_t>& FrameDelays() const { return frameDelays_; }

 private:
  void ReadFrames(bool fixZeroDelays);
  // The frame a running film shows now, again: no step on, no timer.
  bool RepaintShownFrame(PaintContext& at, const RectF& rect);
  // Draws frame into rect; armNext starts the timer for the one after.
  bool PaintFrame(PaintContext& at, const RectF& rect, int frame, bool armNext);

  Ex_Image image_;
  int animate_ = 0;
  ARGB frameStyle_ = 0;
  int frameIndex_ = 0;
  int frameCount_ = 0;
  int started_ = 0;
  std::vector<std::int32_t> frameDelays_;  // hundredths of a second, one per frame
};

}  // namespace tk
