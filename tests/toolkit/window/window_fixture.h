#pragma once
// Shared pieces of the skinned-window tests: top-level windows to take over,
// a control kind that records what the window sends it, a caption factory
// standing in for the controls library, routines that record their calls,
// and skin images made on the fly.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/message_log.h"
#include "tests/support/pixels.h"
#include "tests/support/toolkit_env.h"
#include "window_probe.h"
#include "toolkit/core/colour.h"
#include "toolkit/window/ex_window.h"
#include "toolkit/window/frame_primitives.h"
#include "toolkit/window/input_routing.h"

namespace tvtest {

// The record every recorder of a test writes to: the running test's own
// (SkinnedWindowTest makes its log current).
inline MessageLog& Log() { return CurrentLog::Get(); }

inline constexpr char kTestClass[] = "TvSkinTest";

inline LRESULT CALLBACK PlainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(window, message, wParam, lParam);
}

// A top-level window as an application would hand it over.
inline HWND MakeTopLevel(int width, int height, DWORD style = WS_POPUP, const char* title = "Skin test",
                         int x = 100, int y = 100) {
  static const bool registered = [] {
    WNDCLASSA windowClass{};
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = PlainProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));
    windowClass.lpszClassName = kTestClass;
    return RegisterClassA(&windowClass) != 0;
  }();
  (void)registered;
  return CreateWindowExA(0, kTestClass, title, style, x, y, width, height, nullptr, nullptr,
                         GetModuleHandleA(nullptr), nullptr);
}

// A drawn control that records every message its class handler gets and
// paints its rectangle in one colour.
class RecordingControl : public tk::DrawnControl {
 public:
  explicit RecordingControl(std::string name, tk::ARGB colour = 0) : name_(std::move(name)), colour_(colour) {}
  // Like a real control, it leaves its window when it goes away.
  ~RecordingControl() override {
    if (const tk::ControlEntry* entry = Ref().Resolve()) tk::RemoveControl(Ref().WindowIndex(), entry->id);
  }

  LRESULT OnEvent(HWND, UINT message, WPARAM wParam, LPARAM lParam, int windowIndex, int position,
                  int present) override {
    const bool paint = message == WM_PAINT;
    if (record_ && (!paint || recordPaint_)) Log().Add(name_, message, paint ? lParam : static_cast<long long>(wParam));
    lastPosition = position;
    lastPresent = present;
    lastLParam = lParam;
    if (paint && colour_ != 0) {
      if (tk::WindowEntry* entry = tk::EntryAt(windowIndex)) {
        if (const tk::ControlEntry* control = tk::ControlEntryAt(windowIndex, position)) {
          tk::FillRectF(entry->backBuffer.Graphics(), control->rect, colour_);
        }
      }
    }
    if (message == WM_DESTROY) ++destroyed;
    return 0;
  }
  void ShowTooltip(std::string_view text) override { Log().Add(name_, "tooltip " + std::string(text), 0); }

  // What a real kind sets through its operations.
  tk::ControlState& TestState() { return MutableState(); }

  // The colour its next paint fills with.
  void Colour(tk::ARGB colour) { colour_ = colour; }

  void Record(bool on, bool paints = true) {
    record_ = on;
    recordPaint_ = paints;
  }

  int lastPosition = 0;
  int lastPresent = -1;
  LPARAM lastLParam = 0;
  int destroyed = 0;

 private:
  std::string name_;
  tk::ARGB colour_;
  bool record_ = true;
  bool recordPaint_ = true;
};

// A control's id in its window now; 0 when it is not registered.
inline int IdOf(const tk::DrawnControl& control) {
  const tk::ControlEntry* entry = control.Ref().Resolve();
  return entry != nullptr ? entry->id : 0;
}

struct ControlLayout {
  tk::RectF rect;
  int kind = tk::KindPushButton;
  int focusable = 1;
  int visible = 1;
};

// Registers a control in the window that owns handle; returns its id.
inline int AddControl(HWND handle, RecordingControl& control, const ControlLayout& layout) {
  control.TestState().autoRedraw = 1;
  return tk::AppendControl(control, handle, {layout.rect, layout.kind, layout.visible, layout.focusable}).id;
}

// Stands in for the controls library's caption buttons and icon.
class FakeCaptionPart : public tk::CaptionPart {
 public:
  FakeCaptionPart(HWND window, int x, int y, int width, int height, int kind)
      : control_(kind == 0 ? "icon" : "caption " + std::to_string(kind)), kind_(kind) {
    control_.Record(false);
    AddControl(window, control_,
               {tk::RectF(static_cast<float>(x), static_cast<float>(y), static_cast<float>(width),
                          static_cast<float>(height)),
                kind == 0 ? tk::KindPictureBox : tk::KindCaptionButton, 1, 1});
    created = tk::RectF(static_cast<float>(x), static_cast<float>(y), static_cast<float>(width),
                        static_cast<float>(height));
  }
  tk::DrawnControl& Control() override { return control_; }
  int ButtonKind() const override { return kind_; }
  void Move(std::optional<float> left, std::optional<float> top, std::optional<float> width,
            std::optional<float> height) override {
    tk::ControlEntry* entry = Entry();
    if (entry == nullptr) return;
    if (left) entry->rect.X = *left;
    if (top) entry->rect.Y = *top;
    if (width) entry->rect.Width = *width;
    if (height) entry->rect.Height = *height;
  }
  void SetDisabled(bool disabled) override { control_.TestState().disabled = disabled ? 1 : 0; }
  void SetTooltipText(std::string_view text) override { control_.TestState().tooltipText = std::string(text); }

  tk::ControlEntry* Entry() { return control_.Ref().Resolve(); }
  tk::RectF Rect() {
    tk::ControlEntry* entry = Entry();
    return entry ? entry->rect : tk::RectF();
  }
  RecordingControl& Recorder() { return control_; }

  tk::RectF created;

 private:
  RecordingControl control_;
  int kind_;
};

inline tk::CaptionFactory FakeCaptionFactory() {
  tk::CaptionFactory factory;
  factory.createButton = [](HWND window, int x, int y, int width, int height,
                            int kind) -> std::unique_ptr<tk::CaptionPart> {
    return std::make_unique<FakeCaptionPart>(window, x, y, width, height, kind);
  };
  factory.createIcon = [](HWND window, int x, int y, int width, int height) -> std::unique_ptr<tk::CaptionPart> {
    return std::make_unique<FakeCaptionPart>(window, x, y, width, height, 0);
  };
  return factory;
}

inline FakeCaptionPart& Part(const std::unique_ptr<tk::CaptionPart>& part) {
  return static_cast<FakeCaptionPart&>(*part);
}

// Routines that record their calls as "<routine> <control id>".
namespace recorders {
inline int Control(const char* name, int id) {
  Log().Add(name, "", id);
  return 0;
}
inline int OnMouseEnter(HWND, int id, tk::DrawnControl*, int) { return Control("OnMouseEnter", id); }
inline int OnMouseLeave(HWND, int id, tk::DrawnControl*, int) { return Control("OnMouseLeave", id); }
inline int OnMouseDown(HWND, int id, tk::DrawnControl*, int) { return Control("OnMouseDown", id); }
inline int OnMouseUp(HWND, int id, tk::DrawnControl*, int) { return Control("OnMouseUp", id); }
inline int OnClick(HWND, int id, tk::DrawnControl*, int) { return Control("OnClick", id); }
inline int OnDoubleClick(HWND, int id, tk::DrawnControl*, int) { return Control("OnDoubleClick", id); }
inline int OnRightDown(HWND, int id, tk::DrawnControl*, int) { return Control("OnRightDown", id); }
inline int OnRightUp(HWND, int id, tk::DrawnControl*, int) { return Control("OnRightUp", id); }
inline int OnFocus(HWND, int id, tk::DrawnControl*, int) { return Control("OnFocus", id); }
inline int OnBlur(HWND, int id, tk::DrawnControl*, int) { return Control("OnBlur", id); }
}  // namespace recorders

inline void InstallRecorders(tk::Ex_Window& window) {
  window.SetOnMouseEnter(recorders::OnMouseEnter);
  window.SetOnMouseLeave(recorders::OnMouseLeave);
  window.SetOnMouseDown(recorders::OnMouseDown);
  window.SetOnMouseUp(recorders::OnMouseUp);
  window.SetOnClick(recorders::OnClick);
  window.SetOnDoubleClick(recorders::OnDoubleClick);
  window.SetOnRightDown(recorders::OnRightDown);
  window.SetOnRightUp(recorders::OnRightUp);
  window.SetOnFocus(recorders::OnFocus);
  window.SetOnBlur(recorders::OnBlur);
}

// Runs the fade-in to its end by hand, tick by tick, so no test depends on
// the timer's pace.
inline int FinishFadeIn(HWND handle, tk::Ex_Window& window) {
  KillTimer(handle, tk::FadeInTimerId);
  int ticks = 0;
  while (window.Redrawing() != 0 && ticks < 20) {
    SendMessageA(handle, WM_TIMER, tk::FadeInTimerId, 0);
    ++ticks;
  }
  return ticks;
}

inline LPARAM Point(int x, int y) { return MAKELPARAM(x, y); }

// An uncompressed 24-bit BMP file in memory; GDI+ decodes it exactly.
template <class PixelOf>
std::vector<unsigned char> MakeBmp(int width, int height, PixelOf pixelOf) {
  const int stride = (width * 3 + 3) & ~3;
  const int imageSize = stride * height;
  std::vector<unsigned char> bytes(54 + static_cast<size_t>(imageSize), 0);
  auto put32 = [&](size_t at, std::uint32_t value) {
    for (size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<unsigned char>(value >> (8 * i));
  };
  bytes[0] = 'B';
  bytes[1] = 'M';
  put32(2, static_cast<std::uint32_t>(bytes.size()));
  put32(10, 54);
  put32(14, 40);
  put32(18, static_cast<std::uint32_t>(width));
  put32(22, static_cast<std::uint32_t>(height));
  bytes[26] = 1;
  bytes[28] = 24;
  put32(34, static_cast<std::uint32_t>(imageSize));
  for (int y = 0; y < height; ++y) {
    unsigned char* row = bytes.data() + 54 + static_cast<size_t>((height - 1 - y) * stride);
    for (int x = 0; x < width; ++x) {
      const std::uint32_t rgb = pixelOf(x, y);  // 0xRRGGBB
      row[x * 3 + 0] = static_cast<unsigned char>(rgb);
      row[x * 3 + 1] = static_cast<unsigned char>(rgb >> 8);
      row[x * 3 + 2] = static_cast<unsigned char>(rgb >> 16);
    }
  }
  return bytes;
}

inline std::vector<unsigned char> SolidBmp(int width, int height, std::uint32_t rgb) {
  return MakeBmp(width, height, [rgb](int, int) { return rgb; });
}

// Parks the real cursor outside every test window, so the system's own
// leave tracking does not post WM_MOUSELEAVE into a sequence by accident,
// or over a window when a test wants the cursor inside.
inline void ParkCursor(int x = 5, int y = 1000) { SetCursorPos(x, y); }

// One skinned window per test; detached and destroyed at the end.
class SkinnedWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    current_.emplace(log_);
    tk::InstallCaptionFactory(FakeCaptionFactory());
  }
  void TearDown() override {
    for (HWND handle : handles_) {
      if (IsWindow(handle)) DestroyWindow(handle);
    }
    FlushMessages();
    tk::InstallCaptionFactory({});
    current_.reset();
  }

  // A window taken over with the given options and its fade-in finished.
  HWND Skin(tk::Ex_Window& window, int width, int height, tk::WindowOptions options = {}, DWORD style = WS_POPUP,
            const char* title = "Skin test") {
    HWND handle = MakeTopLevel(width, height, style, title);
    handles_.push_back(handle);
    window.Create(handle, options);
    FinishFadeIn(handle, window);
    return handle;
  }

  std::vector<HWND> handles_;

 private:
  MessageLog log_;
  std::optional<CurrentLog> current_;
};

}  // namespace tvtest
