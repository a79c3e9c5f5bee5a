// One skinned window with every drawn control kind in every look, to look
// at: "control_gallery [png file] [seconds]". It shows the window, lets the
// first frame fade in and the animation run, then saves what the screen
// shows of the window as PNG (when a file is given) and closes after the
// given seconds (default: at once after saving; without a file, when the
// window is closed).
#include <cstdlib>
#include <string>

#include "data/images/builtin_images.h"
#include "tests/support/gif_writer.h"
#include "toolkit/controls/caption_factory.h"
#include "toolkit/controls/ex_button.h"
#include "toolkit/controls/ex_caption_button.h"
#include "toolkit/controls/ex_edit.h"
#include "toolkit/controls/ex_label.h"
#include "toolkit/controls/ex_picture_box.h"
#include "toolkit/core/colour.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/startup.h"
#include "toolkit/core/surface.h"
#include "toolkit/core/text.h"
#include "toolkit/window/ex_window.h"
#include "toolkit/window/frame_primitives.h"
#include "toolkit/window/input_routing.h"

namespace {

constexpr char kClass[] = "TvControlGallery";
constexpr int kWidth = 720;
constexpr int kHeight = 470;
const char* const kLooks[] = {"正常", "悬停", "按下", "焦点", "禁用"};

// A calm sky behind the glass, and a dark panel for the labels that pick
// their text colour from what lies beneath.
void PaintBackdrop(HWND, tk::GpGraphics* graphics, HDC, int width, int height) {
  tk::FillGradient(graphics, tk::RectF(5, 5, static_cast<float>(width - 10), static_cast<float>(height - 10) + 1),
                   tk::MakeArgb(0xF4E8DC), tk::MakeArgb(0xC89A6E), 1);
  tk::DrawRoundRect(graphics, tk::RectF(20, 300, 330, 54), 9, tk::MakeArgb(0x50301E, 235));
}

LRESULT QuitOnDestroy(HWND, UINT message, WPARAM, LPARAM) {
  if (message == WM_DESTROY) PostQuitMessage(0);
  return tk::NotHandled;
}

void CALLBACK Finish(HWND, UINT, UINT_PTR, DWORD) { PostQuitMessage(0); }

// The window as the screen shows it, saved as an opaque PNG.
void SaveScreen(HWND window, const std::string& path) {
  RECT r{};
  GetWindowRect(window, &r);
  tk::DibSurface shot;
  shot.Make(nullptr, r.right - r.left, r.bottom - r.top, true);
  HDC screen = GetDC(nullptr);
  BitBlt(shot.Dc(), 0, 0, shot.Width(), shot.Height(), screen, r.left, r.top, SRCCOPY);
  ReleaseDC(nullptr, screen);
  GdiFlush();
  tk::BitmapPtr bitmap;
  tk::GdipCreateBitmapFromScan0(shot.Width(), shot.Height(), shot.Width() * 4, PixelFormat32bppRGB,
                                static_cast<BYTE*>(shot.Bits()), tk::Out(bitmap));
  CLSID png{};
  CLSIDFromString(L"{557CF406-1A04-11D3-9A73-0000F81EF32E}", &png);
  const tk::WideText wide = tk::ToWide(path);
  if (bitmap) tk::GdipSaveImageToFile(bitmap.get(), tk::WidePtr(wide), &png, nullptr);
}

// A spinner of four frames: a bright quarter going round.
std::vector<unsigned char> SpinnerGif() {
  constexpr int size = 24;
  std::vector<tvtest::GifFrame> frames;
  for (int step = 0; step < 4; ++step) {
    tvtest::GifFrame frame{std::vector<std::uint8_t>(size * size, 3), 12};
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        const int dx = x * 2 - size + 1, dy = y * 2 - size + 1;
        const int r2 = dx * dx + dy * dy;
        if (r2 > (size - 2) * (size - 2) || r2 < 64) continue;
        const int quarter = (dx >= 0 ? (dy < 0 ? 0 : 1) : (dy >= 0 ? 2 : 3));
        frame.indices[static_cast<size_t>(y * size + x)] = quarter == step ? 0 : 1;
      }
    }
    frames.push_back(std::move(frame));
  }
  return tvtest::MakeGif(size, size, {0xFF8800, 0x5C7FA3, 0x000000, 0xDCE6F0}, frames);
}

void Deliver(tk::Ex_Control& control, UINT message) {
  tk::SendToControl(control.Ref(), message, 0, 0);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int) {
  tk::StartToolkit(data::CaptionStripPng());
  tk::CreatePlainGdiFont();
  tk::InstallCaptionParts();

  WNDCLASSA windowClass{};
  windowClass.style = CS_DBLCLKS;
  windowClass.lpfnWndProc = DefWindowProcA;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));
  windowClass.lpszClassName = kClass;
  RegisterClassA(&windowClass);

  HWND handle = CreateWindowExA(0, kClass, "控件一览 Control gallery", WS_POPUP | WS_MAXIMIZEBOX | WS_MINIMIZEBOX, 30,
                                30, kWidth, kHeight, nullptr, nullptr, instance, nullptr);
  tk::Ex_Window window;
  window.SetOnMessage(QuitOnDestroy);
  window.SetOnPaintBackground(PaintBackdrop);
  window.Create(handle, {.keyColour = 0xC89A6E, .controlFades = 0, .fixedSize = 1});
  ShowWindow(handle, SW_SHOWNOACTIVATE);

  const tk::ARGB heading = tk::MakeArgb(0x402010, 230);
  tk::Ex_Label buttonsHeading, labelsHeading, captionHeading, picturesHeading, editHeading;
  buttonsHeading.Create(handle, "按钮 Ex_Button：正常 · 悬停 · 按下 · 焦点 · 禁用", 20, 34, 480, 22,
                        {.textColour = heading, .effect = 2});

  // Buttons: each look once square and once rounded.
  tk::Ex_Button square[5], rounded[5];
  for (int i = 0; i < 5; ++i) {
    const std::string text = std::string(kLooks[i]) + (i == 0 ? "(&N)" : "");
    square[i].Create(handle, text, 20 + i * 96, 60, 88, 28, {.rounded = 0});
    rounded[i].Create(handle, text, 20 + i * 96, 96, 88, 28, {.rounded = 1});
  }
  tk::Ex_Button withPicture;
  withPicture.Create(handle, "   打开(&O)...", 20, 132, 120, 30, {.rounded = 1});
  withPicture.Image().LoadFromBytes(data::LogoBitmap());
  withPicture.Redraw();
  tk::Ex_Button bold;
  bold.Create(handle, "生成补丁", 150, 132, 120, 30, {.font = {.size = 14, .style = 1}, .rounded = 1});
  for (tk::Ex_Button* look : {&square[1], &rounded[1]}) Deliver(*look, WM_MOUSEMOVE);
  for (tk::Ex_Button* look : {&square[2], &rounded[2]}) Deliver(*look, WM_LBUTTONDOWN);
  square[4].Disabled(1);
  rounded[4].Disabled(1);
  // One focus at a time: each focused button keeps its picture while the
  // focus moves on, and Tab then gives the keyboard focus (dotted frame) to
  // the button with the picture.
  for (tk::Ex_Button* look : {&square[3], &rounded[3]}) {
    window.FocusControl(look->GetId());
    look->SuspendRedraw();
  }
  SendMessageA(handle, WM_KEYUP, VK_TAB, 0);

  // Labels.
  labelsHeading.Create(handle, "标签 Ex_Label", 20, 176, 300, 22, {.textColour = heading, .effect = 2});
  tk::Ex_Label plain, framed, gradient, shadowed, halo, light, dark;
  plain.Create(handle, "普通文字 Plain text", 20, 200, 160, 26);
  framed.Create(handle, "单线边框 Framed", 190, 200, 160, 26, {.align = 4, .frameStyle = 3});
  gradient.Create(handle, "渐变背景 Gradient", 20, 234, 160, 26,
                  {.textColour = tk::MakeArgb(0xFFFFFF, 240), .gradientMode = 0,
                   .gradientFrom = tk::MakeArgb(0xC06020, 220), .gradientTo = tk::MakeArgb(0xC06020, 40),
                   .align = 3});
  shadowed.Create(handle, "阴影 Shadow", 190, 234, 160, 26, {.align = 4, .effect = 2, .frameStyle = 2});
  halo.Create(handle, "光晕 Halo", 20, 268, 160, 26, {.textColour = tk::MakeArgb(0x000000, 250), .effect = 3});
  dark.Create(handle, "深色背景上自动白字 Auto on dark", 30, 306, 310, 20);
  light.Create(handle, "自动对比 Auto contrast", 190, 268, 160, 26, {.align = 4, .frameStyle = 1});
  for (tk::Ex_Label* automatic : {&dark, &light}) {
    automatic->AutoContrast(1);
    automatic->Redraw();
  }
  tk::Ex_Label hotkey;
  hotkey.Create(handle, "下划线 &Underline", 30, 328, 310, 20,
                {.textColour = tk::MakeArgb(0xFFFFFF, 230), .hotkeyPrefix = 1});

  // Caption buttons: every kind in its three looks, and the window's own
  // close and maximise hovered.
  captionHeading.Create(handle, "标题按钮 Ex_CaptionButton：正常 · 悬停 · 按下", 380, 176, 320, 22,
                        {.textColour = heading, .effect = 2});
  tk::Ex_CaptionButton cells[7][3];
  const int kinds[] = {4, 8, 16, 32, 64, 128, 256};
  for (int k = 0; k < 7; ++k) {
    const int column = k < 4 ? 0 : 1;
    const int row = k < 4 ? k : k - 4;
    const int width = kinds[k] == 4 ? 39 : 28;
    for (int look = 0; look < 3; ++look) {
      const int x = 380 + column * 170 + look * 48 + (width == 39 ? 0 : 5);
      cells[k][look].Create(handle, x, 204 + row * 24, width, 19, kinds[k]);
      if (look == 1) Deliver(cells[k][look], WM_MOUSEMOVE);
      if (look == 2) Deliver(cells[k][look], WM_LBUTTONDOWN);
    }
  }
  // The window's own caption buttons in their hover look, all but minimise.
  for (int kind : {tk::CaptionCloseBit, tk::CaptionMaximiseBit, tk::CaptionMenuBit, tk::CaptionSkinBit,
                   tk::CaptionFeedbackBit, tk::CaptionSettingsBit}) {
    const int index = window.WindowIndex();
    tk::DrawnControl* button = tk::ControlAt(index, tk::FindControlPosition(index, window.CaptionButtonId(kind)));
    if (button != nullptr) Deliver(static_cast<tk::Ex_Control&>(*button), WM_MOUSEMOVE);
  }

  // Pictures: still and framed, and a film running.
  picturesHeading.Create(handle, "图片 Ex_PictureBox：静态 · 动画", 380, 304, 320, 22,
                         {.textColour = heading, .effect = 2});
  tk::Ex_PictureBox still, film, icon;
  still.CreateFromBytes(handle, 380, 330, 48, 48, data::LogoBitmap(), {.frameStyle = 3});
  const std::vector<unsigned char> spinner = SpinnerGif();
  film.CreateFromBytes(handle, 444, 330, 48, 48, spinner, {.animate = 1});
  icon.CreateFromIcon(handle, 508, 338, 32, 32, LoadIconA(nullptr, MAKEINTRESOURCEA(32516)));

  // Edit boxes: a selection dragged with the mouse (the caret at its end),
  // a password, and a disabled box.
  editHeading.Create(handle, "编辑框 Ex_Edit：选区与光标 · 密码 · 禁用", 20, 372, 340, 22,
                     {.textColour = heading, .effect = 2});
  tk::Ex_Edit selected, password, disabledEdit;
  selected.Create(handle, "选区 Selection 光标", 20, 398, 150, 24);
  password.Create(handle, "密码abc", 180, 398, 80, 24, {.mode = tk::EditPassword});
  disabledEdit.Create(handle, "禁用 Disabled", 270, 398, 90, 24);
  disabledEdit.Disabled(1);
  // Real presses wait for the first frame's fade; the button keeps its
  // keyboard-focus picture while the drag takes the focus to the box.
  MSG pending;
  while (window.FadingIn() && GetMessageA(&pending, nullptr, 0, 0) > 0) DispatchMessageA(&pending);
  withPicture.SuspendRedraw();
  SendMessageA(handle, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 410));
  SendMessageA(handle, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(118, 410));
  SendMessageA(handle, WM_LBUTTONUP, 0, MAKELPARAM(118, 410));

  const std::string arguments = commandLine;
  const size_t space = arguments.find(' ');
  const std::string file = arguments.substr(0, space);
  const int seconds = space == std::string::npos ? 0 : std::atoi(arguments.c_str() + space + 1);
  if (!file.empty()) SetTimer(nullptr, 0, 1500, Finish);
  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  if (!file.empty()) {
    SaveScreen(handle, file);
    if (seconds > 0) {
      SetTimer(nullptr, 0, static_cast<UINT>(seconds) * 1000, Finish);
      while (GetMessageA(&message, nullptr, 0, 0) > 0) DispatchMessageA(&message);
    }
  }
  return 0;
}
