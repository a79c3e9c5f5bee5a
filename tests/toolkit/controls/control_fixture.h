#pragma once
// Shared pieces of the drawn-control tests: a probe kind built on the
// control base that records what it receives and paints one colour through
// the paint protocol, readers of the window surfaces, and a recorder of the
// constant alphas that reach the screen.
#include <algorithm>
#include <string>
#include <vector>

#include "toolkit/controls/ex_control.h"
#include "tests/support/argb.h"
#include "tests/support/canvas.h"
#include "tests/support/import_hook.h"
#include "tests/toolkit/window/window_fixture.h"

namespace tvtest {

// A control kind as small as the contract allows: it logs every message
// ("name", message, wParam; for WM_PAINT the present flag), paints its
// rectangle in one colour and fades like a button when asked to.
class ProbeControl : public tk::Ex_Control {
 public:
  explicit ProbeControl(std::string name, tk::ARGB colour = 0) : name_(std::move(name)), colour_(colour) {}
  ~ProbeControl() override { Remove(); }

  int Create(HWND parent, tk::RectF rect, int kind = tk::KindPushButton, tk::RegisterOptions options = {}) {
    if (!options.focusable) options.focusable = 1;
    RegisterControl(parent, rect, kind, options);
    if (options.visible.value_or(1) != 0) Redraw();
    return GetId();
  }

  using Ex_Control::OnEvent;
  LRESULT OnEvent(tk::PaintContext& at, UINT message, WPARAM wParam, LPARAM) override {
    if (record) Log().Add(name_, message, message == WM_PAINT ? at.present : static_cast<long long>(wParam));
    if (message == WM_PAINT) {
      const tk::RectF rect = GetRect();
      if (!tk::BeginControlPaint(at, rect, fadeAlpha)) return 0;
      if (colour_ != 0) tk::FillRectF(at.Graphics(), rect, colour_);
      tk::EndControlPaint(at, rect, fadeAlpha, noFade);
    } else if (message == WM_TIMER) {
      // A button's fade step: 51 more each tick up to 255, then the timer stops.
      if (fadeAlpha >= 255) {
        tk::StopControlTimer(*this);
        fadeAlpha = 0;
      } else {
        fadeAlpha += 51;
        tk::PresentRect(at.windowIndex, GetRect(), fadeAlpha);
      }
    }
    return 0;
  }

  bool record = true;
  int fadeAlpha = 0;
  bool noFade = true;

 private:
  std::string name_;
  tk::ARGB colour_;
};

// Reads a window surface after GDI+ has finished drawing into it.
struct SurfaceReader {
  const tk::DibSurface& dib;
  std::uint32_t Pixel(int x, int y) const {
    if (dib.Graphics()) tk::GdipFlush(dib.Graphics(), tk::FlushIntentionSync);
    return dib.Pixel(x, y);
  }
};

inline tk::WindowEntry& EntryOf(const tk::Ex_Window& window) { return *tk::EntryAt(window.WindowIndex()); }
inline SurfaceReader BackBuffer(const tk::Ex_Window& window) { return {EntryOf(window).backBuffer}; }
inline SurfaceReader Background(const tk::Ex_Window& window) { return {EntryOf(window).background}; }
inline SurfaceReader Presented(const tk::Ex_Window& window) { return {EntryOf(window).present}; }

// Every constant-alpha blend the code under test makes (the control fades
// and presents), with its target rectangle.
class BlendRecorder {
 public:
  struct Blend {
    int alpha;
    RECT target;
  };
  BlendRecorder()
      : hook_("msimg32.dll", "AlphaBlend",
              [this](auto real, HDC target, int x, int y, int width, int height, HDC source, int sx, int sy, int sw,
                     int sh, BLENDFUNCTION blend) {
                blends_.push_back({blend.SourceConstantAlpha, {x, y, x + width, y + height}});
                return real(target, x, y, width, height, source, sx, sy, sw, sh, blend);
              }) {}

  bool Installed() const { return hook_.Installed(); }
  std::vector<Blend>& Blends() { return blends_; }
  std::vector<int> Alphas() const {
    std::vector<int> alphas;
    for (const Blend& b : blends_) alphas.push_back(b.alpha);
    return alphas;
  }

 private:
  std::vector<Blend> blends_;
  Intercept<BOOL, HDC, int, int, int, int, HDC, int, int, int, int, BLENDFUNCTION> hook_;
};

// Where two pictures of the same area differ (the ink of a text drawn in
// one and not the other), as an inclusive box; empty when count is 0.
struct Ink {
  int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1, count = 0;
  int Width() const { return right - left + 1; }
  int Height() const { return bottom - top + 1; }
};
template <class Drawn, class Plain>
Ink InkBetween(const Drawn& drawn, const Plain& plain, const RECT& area, int threshold = 40, int dx = 0, int dy = 0) {
  Ink ink;
  for (int y = area.top; y < area.bottom; ++y) {
    for (int x = area.left; x < area.right; ++x) {
      if (ChannelDistance(drawn.Pixel(x, y), plain.Pixel(x + dx, y + dy)) < threshold) continue;
      ink.left = std::min(ink.left, x);
      ink.top = std::min(ink.top, y);
      ink.right = std::max(ink.right, x);
      ink.bottom = std::max(ink.bottom, y);
      ++ink.count;
    }
  }
  return ink;
}

// A click routine that records the kind code it is given.
inline int RecordClickKind(HWND, int id, tk::DrawnControl*, int kind) {
  Log().Add("OnClick", "kind " + std::to_string(kind), id);
  return 0;
}

// The control's timer as the window keeps it; 0 when none runs.
inline UINT_PTR TimerOf(const tk::Ex_Control& control) {
  const tk::WindowEntry* window = tk::EntryAt(control.GetWindowIndex());
  if (window == nullptr) return 0;
  for (const tk::ControlTimer& timer : window->timers) {
    if (timer.serial == control.Ref().Serial()) return timer.id;
  }
  return 0;
}

// Delivers the control's timer ticks by hand until it stops (at most limit),
// so that no test depends on the timer's pace; returns the ticks sent.
inline int RunFade(HWND window, const tk::Ex_Control& control, int limit = 10) {
  int ticks = 0;
  while (ticks < limit) {
    const UINT_PTR id = TimerOf(control);
    if (id == 0) break;
    SendMessageA(window, WM_TIMER, id, 0);
    ++ticks;
  }
  return ticks;
}

}  // namespace tvtest
