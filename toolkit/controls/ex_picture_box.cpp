#include "toolkit/controls/ex_picture_box.h"

#include "toolkit/window/frame_primitives.h"

namespace tk {
namespace {

constexpr std::int32_t kFixedDelay = 10;  // hundredths of a second

}  // namespace

Ex_PictureBox::~Ex_PictureBox() { Remove(); }

int Ex_PictureBox::CreateFromBytes(HWND parent, int left, int top, int width, int height,
                                   std::span<const unsigned char> bytes, const PictureOptions& options) {
  image_.LoadFromBytes(bytes);
  animate_ = options.animate.value_or(0);
  frameStyle_ = options.frameStyle.value_or(0);
  const int visible = options.visible.value_or(1);
  RegisterControl(parent, RectOf(left, top, width, height), KindPictureBox, {.visible = visible, .focusable = 1});
  ReadFrames(options.fixZeroDelays.value_or(0) != 0);
  if (visible != 0) Redraw();
  return GetId();
}

int Ex_PictureBox::CreateFromIcon(HWND parent, int left, int top, int width, int height, HICON icon,
                                  const IconPictureOptions& options) {
  image_.LoadFromIcon(icon);
  animate_ = 0;
  frameStyle_ = options.frameStyle.value_or(0);
  const int visible = options.visible.value_or(1);
  RegisterControl(parent, RectOf(left, top, width, height), KindPictureBox, {.visible = visible, .focusable = 1});
  ReadFrames(false);
  if (visible != 0) Redraw();
  return GetId();
}

int Ex_PictureBox::Animate(std::optional<int> flag) {
  if (flag) {
    frameIndex_ = 0;
    animate_ = *flag;
    if (animate_ == 0) started_ = 0;
    Redraw();
  }
  return animate_;
}

void Ex_PictureBox::LoadImage(std::span<const unsigned char> bytes, bool redraw) {
  image_.LoadFromBytes(bytes);
  ReadFrames(false);
  if (redraw) Redraw();
}

void Ex_PictureBox::ReadFrames(bool fixZeroDelays) {
  frameIndex_ = 0;
  frameCount_ = static_cast<int>(image_.FrameCount());
  frameDelays_.clear();
  if (!image_.FrameDelays(frameDelays_)) frameDelays_.clear();
  if (fixZeroDelays) {
    for (std::int32_t& delay : frameDelays_) {
      if (delay == 0) delay = kFixedDelay;
    }
  }
}

bool Ex_PictureBox::DrawFrame(PaintContext& at, const RectF& rect) {
  const ControlEntry* entry = at.Refresh() ? at.Control() : nullptr;
  if (entry == nullptr || entry->visible == 0) {
    ++frameIndex_;  // time runs on for a hidden picture
    return false;
  }
  if (frameIndex_ >= frameCount_) frameIndex_ = 0;
  // Still images report one frame here: only more than one is a film.
  if (!PaintFrame(at, rect, frameIndex_, frameCount_ > 1)) return false;
  ++frameIndex_;
  return true;
}

bool Ex_PictureBox::RepaintShownFrame(PaintContext& at, const RectF& rect) {
  const ControlEntry* entry = at.Refresh() ? at.Control() : nullptr;
  if (entry == nullptr || entry->visible == 0 || frameCount_ < 1) return false;
  const int shown = frameIndex_ > 0 ? (frameIndex_ - 1) % frameCount_ : 0;
  return PaintFrame(at, rect, shown, false);
}

bool Ex_PictureBox::PaintFrame(PaintContext& at, const RectF& rect, int frame, bool armNext) {
  // Refused while the window composes the frame: it paints this same frame
  // into it afterwards.
  if (!BeginControlPaint(at, rect, 0)) return false;
  GpGraphics* g = at.Graphics();
  image_.SelectFrame(static_cast<UINT>(frame));
  DrawImagePart(g, image_.Handle(), rect);
  if (frameStyle_ != 0) DrawRectFrame(g, rect, frameStyle_);
  if (!armNext) {
    EndControlPaint(at, rect, 0, true);
    return true;
  }
  EndControlPaint(at, rect, 0, false, true);
  const size_t index = static_cast<size_t>(frame);
  const std::int32_t delay = index < frameDelays_.size() ? frameDelays_[index] : kFixedDelay;
  StartControlTimer(*this, static_cast<UINT>(delay) * 10u);
  if (at.present == 1) PresentRect(at.windowIndex, rect, 255);
  return true;
}

LRESULT Ex_PictureBox::OnEvent(PaintContext& at, UINT message, WPARAM, LPARAM) {
  switch (message) {
    case WM_PAINT:
      // A still picture has no later frames to wait for: every paint shows it.
      if (animate_ == 1 && frameCount_ > 1) {
        // Later frames come from the timer; a paint that drew nothing (the
        // window was composing) leaves the start to the next one. A film
        // whose timer stopped while it was hidden or suspended goes on from
        // the frame it had reached. Any other repaint (the window's own, an
        // area over it, a move) shows the frame it is on.
        if (started_ == 0 || !ControlTimerRunning(*this)) {
          if (DrawFrame(at, GetRect())) started_ = 1;
        } else {
          RepaintShownFrame(at, GetRect());
        }
      } else {
        frameIndex_ = 0;
        DrawFrame(at, GetRect());
      }
      break;
    case WM_TIMER:
      if (animate_ == 1 && frameCount_ > 1) {
        DrawFrame(at, GetRect());
      } else {
        StopControlTimer(*this);
      }
      break;
    case WM_DESTROY:
      if (animate_ == 1) {
        StopControlTimer(*this);
        frameIndex_ = 0;
        frameCount_ = 0;
        animate_ = 0;
        started_ = 0;
      }
      image_.Release();
      break;
    default:
      break;
  }
  return 0;
}

// A picture says what its tooltip says.
AccessibleText Ex_PictureBox::DescribeKind() const { return {.name = State().tooltipText}; }

}  // namespace tk
