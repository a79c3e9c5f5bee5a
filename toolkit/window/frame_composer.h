#pragma once
// The frame part of a skinned window: the skin and key colour, the frame
// mode (corner radius, or the frameless skin mode), opacity, stretching and
// nine-grid of the skin, the window's size and screen rectangle, and the
// composition of whole frames (background, caption, controls, frame ring,
// shadow) and their presentation. While it composes, or a frame fades in,
// Redrawing is set: mouse routing and control painting wait.
#include <optional>
#include <span>

#include "toolkit/core/image.h"
#include "toolkit/window/window_modes.h"
#include "toolkit/window/window_ref.h"

namespace tk {

class Ex_Window;

class FrameComposer {
 public:
  explicit FrameComposer(Ex_Window& window) : window_(window) {}
  FrameComposer(const FrameComposer&) = delete;
  FrameComposer& operator=(const FrameComposer&) = delete;

  // ---- Settings and lifetime -------------------------------------------
  struct Settings {
    std::span<const unsigned char> skin;
    std::optional<COLORREF> keyColour;
    int cornerRadius = DefaultCornerRadius;
    std::optional<RectF> nineGridCentre;
    int fadeSkinEdges = 1;
  };
  void Configure(const Settings& settings);
  // What a clone carries over: key colour, frame mode, nine-grid, skin edges
  // and (shared) the skin image.
  void CopySettingsFrom(const FrameComposer& other);
  // The entry's values for a new attach and the window's geometry now.
  void Attach(HWND window, int stretchSkin, int opacity);
  // The back buffer (when asked) and the window-size surfaces.
  void MakeSurfaces(WindowEntry& entry, bool withBackBuffer);
  // A key colour given to Create survives the first frame.
  std::optional<COLORREF> FirstFrameKeyColour() const;
  void Detach();
  void Release();
  void UpdateWindowRect(HWND window);

  // ---- Operations ------------------------------------------------------
  int Redraw(std::span<const unsigned char> skin, std::optional<COLORREF> keyColour, bool fadeIn);
  GpImage* SkinImageHandle(std::optional<GpImage*> image);
  void RedrawControls(std::optional<int> controlId, std::optional<int> state);
  void OnSize(HWND window, int width, int height);
  int Opacity(std::optional<int> value);
  int StretchSkin(std::optional<int> flag);
  int CornerRadius(std::optional<int> value, bool repaint);
  // An opaque window made layered by a close animation, without a repaint.
  void BecomeLayered(int opacity) { opacity_ = opacity; }

  // ---- State -----------------------------------------------------------
  int Redrawing() const { return redrawing_; }
  bool FadingIn() const { return redrawing_ != 0 && fadingIn_; }
  void SetRedrawing(int value) { redrawing_ = value; }
  void SetFadingIn(bool value) { fadingIn_ = value; }
  bool Frameless() const { return cornerRadius_ == FramelessSkin; }
  COLORREF KeyColour() const { return keyColour_; }
  const Ex_Image& SkinImage() const { return skinImage_; }
  SIZE Size() const { return size_; }
  RECT WindowRect() const { return windowRect_; }
  // Frame margin: 0 while maximised, else 5.
  int Margin() const;

  // For the partial repaints of frame_composition.h, by window index.
  static FrameComposer* Of(int windowIndex);

  // The back buffer as it is now, to the screen (a layered update may reach
  // the application).
  void PresentFrame(WindowEntry& entry);

 private:
  void DrawBackground(WindowEntry& entry, int margin);

  Ex_Window& window_;
  Ex_Image skinImage_;
  COLORREF keyColour_ = 0;
  bool keyColourGiven_ = false;  // by Create: the first frame keeps it over the skin's colour
  int cornerRadius_ = DefaultCornerRadius;
  std::optional<RectF> nineGridCentre_;  // frameless skin mode: the stretchable middle of the skin
  int fadeSkinEdges_ = 1;
  int opacity_ = OpaqueWindow;
  int stretchSkin_ = 0;
  SIZE size_{};
  RECT windowRect_{};  // screen coordinates
  int redrawing_ = 0;  // 1 while composing or fading: mouse routing and control painting pause
  bool fadingIn_ = false;  // the composed frame's fade-in is under way
};

}  // namespace tk
