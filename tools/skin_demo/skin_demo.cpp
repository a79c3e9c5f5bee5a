// Shows skinned windows side by side for a visual check of skin, title,
// frame, shadow and caption layout: "skin_demo [seconds [folder]]" closes
// itself after the given time (default: stays until closed) and, given a
// folder, saves the layered windows' presentation surfaces there as PNG
// files, alpha included (an X server without compositing shows layered
// windows without their translucency).
#include <cstdlib>
#include <memory>
#include <string>

#include "converter/class_table.h"
#include "data/images/builtin_images.h"
#include "skin/crystal_skin.h"
#include "toolkit/core/colour.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/globals.h"
#include "toolkit/core/startup.h"
#include "toolkit/core/text.h"
#include "toolkit/window/ex_window.h"
#include "toolkit/window/frame_primitives.h"

namespace {

constexpr char kClass[] = "TvSkinDemo";

// A push-button look, enough to see a control composed over the skin.
class DemoButton : public tk::DrawnControl {
 public:
  explicit DemoButton(const char* text) : text_(text) {}
  void Enable() { MutableState().autoRedraw = 1; }
  LRESULT OnEvent(HWND, UINT message, WPARAM, LPARAM, int windowIndex, int position, int) override {
    if (message != WM_PAINT) return 0;
    const tk::ControlEntry* entry = tk::ControlEntryAt(windowIndex, position);
    tk::WindowEntry* window = tk::EntryAt(windowIndex);
    if (entry == nullptr || window == nullptr) return 0;
    tk::GpGraphics* g = window->backBuffer.Graphics();
    tk::DrawRoundRect(g, entry->rect, 6, tk::MakeArgb(0xFFFFFF, 150), tk::MakeArgb(0x000000, 120));
    tk::DrawTextStyled(entry->rect, g, text_, tk::DefaultFont, tk::MakeArgb(0x000000, 230), tk::AlignCentre);
    return 0;
  }
  void ShowTooltip(std::string_view) override {}

 private:
  const char* text_;
};

// Caption buttons drawn from the caption strip's normal cells.
class DemoCaptionButton : public tk::DrawnControl, public tk::CaptionPart {
 public:
  DemoCaptionButton(HWND window, int x, int y, int width, int height, int kind) : kind_(kind) {
    MutableState().autoRedraw = 1;
    tk::AppendControl(*this, window,
                      {tk::RectF(static_cast<float>(x), static_cast<float>(y), static_cast<float>(width),
                                 static_cast<float>(height)),
                       tk::KindCaptionButton, 1, 1});
  }
  ~DemoCaptionButton() override {
    if (const tk::ControlEntry* entry = Ref().Resolve()) tk::RemoveControl(Ref().WindowIndex(), entry->id);
  }
  LRESULT OnEvent(HWND window, UINT message, WPARAM, LPARAM, int windowIndex, int position, int) override {
    if (message == tk::MSG_CLICKED && kind_ == tk::CaptionCloseBit) PostMessageA(window, WM_CLOSE, 0, 0);
    if (message != WM_PAINT) return 0;
    const tk::ControlEntry* entry = tk::ControlEntryAt(windowIndex, position);
    tk::WindowEntry* owner = tk::EntryAt(windowIndex);
    if (entry == nullptr || owner == nullptr) return 0;
    const float cell = kind_ == tk::CaptionCloseBit ? 0.0f : kind_ == tk::CaptionMaximiseBit ? 120.0f : 294.0f;
    const tk::RectF& r = entry->rect;
    // An outline shows where the button is even with blank stand-in artwork.
    tk::DrawRoundRect(owner->backBuffer.Graphics(), r, 4, tk::MakeArgb(0xFFFFFF, 60), tk::MakeArgb(0x000000, 90));
    tk::GdipDrawImageRectRect(owner->backBuffer.Graphics(), tk::CaptionStrip.Handle(), r.X, r.Y, r.Width, r.Height,
                              cell, 2, r.Width, 19, tk::UnitPixel, nullptr, nullptr, nullptr);
    return 0;
  }
  void ShowTooltip(std::string_view) override {}
  tk::DrawnControl& Control() override { return *this; }
  int ButtonKind() const override { return kind_; }
  void Move(std::optional<float> left, std::optional<float> top, std::optional<float> width,
            std::optional<float> height) override {
    tk::ControlEntry* entry = Ref().Resolve();
    if (entry == nullptr) return;
    if (left) entry->rect.X = *left;
    if (top) entry->rect.Y = *top;
    if (width) entry->rect.Width = *width;
    if (height) entry->rect.Height = *height;
  }
  void SetDisabled(bool disabled) override { MutableState().disabled = disabled; }
  void SetTooltipText(std::string_view text) override { MutableState().tooltipText = std::string(text); }

 private:
  int kind_;
};

void CALLBACK QuitAfterTime(HWND, UINT, UINT_PTR, DWORD) { PostQuitMessage(0); }

// Writes a window's presentation surface (premultiplied, bottom-up) as PNG.
void SavePresentation(const tk::Ex_Window& window, const std::string& path) {
  const tk::WindowEntry* entry = tk::EntryAt(window.WindowIndex());
  if (entry == nullptr || entry->present.Bits() == nullptr) return;
  const tk::DibSurface& surface = entry->present;
  const int stride = surface.Width() * 4;
  auto* lastRow = static_cast<BYTE*>(surface.Bits()) + static_cast<size_t>((surface.Height() - 1) * stride);
  tk::BitmapPtr bitmap;
  tk::GdipCreateBitmapFromScan0(surface.Width(), surface.Height(), -stride, PixelFormat32bppPARGB, lastRow,
                                tk::Out(bitmap));
  CLSID png{};
  CLSIDFromString(L"{557CF406-1A04-11D3-9A73-0000F81EF32E}", &png);
  const tk::WideText wide = tk::ToWide(path);
  if (bitmap) tk::GdipSaveImageToFile(bitmap.get(), tk::WidePtr(wide), &png, nullptr);
}

LRESULT QuitOnDestroy(HWND, UINT message, WPARAM, LPARAM) {
  if (message == WM_DESTROY) PostQuitMessage(0);
  return tk::NotHandled;
}

HWND MakeWindow(const char* title, int x, int y, int width, int height, DWORD style) {
  return CreateWindowExA(0, kClass, title, style, x, y, width, height, nullptr, nullptr, GetModuleHandleA(nullptr),
                         nullptr);
}

void AddButton(HWND window, DemoButton& button, float x, float y) {
  button.Enable();
  tk::AppendControl(button, window, {tk::RectF(x, y, 70, 24), tk::KindPushButton, 1, 1});
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int) {
  tk::StartToolkit(data::CaptionStripPng());
  tk::CreatePlainGdiFont();
  tk::CaptionFactory factory;
  factory.createButton = [](HWND window, int x, int y, int width, int height,
                            int kind) -> std::unique_ptr<tk::CaptionPart> {
    return std::make_unique<DemoCaptionButton>(window, x, y, width, height, kind);
  };
  tk::InstallCaptionFactory(factory);

  WNDCLASSA windowClass{};
  windowClass.style = CS_DBLCLKS;
  windowClass.lpfnWndProc = DefWindowProcA;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));
  windowClass.lpszClassName = kClass;
  RegisterClassA(&windowClass);

  // A light backdrop, so that shadows and translucency show.
  WNDCLASSA backdropClass{};
  backdropClass.lpfnWndProc = DefWindowProcA;
  backdropClass.hInstance = instance;
  backdropClass.hbrBackground = CreateSolidBrush(RGB(236, 236, 230));
  backdropClass.lpszClassName = "TvSkinDemoBackdrop";
  RegisterClassA(&backdropClass);
  CreateWindowExA(0, backdropClass.lpszClassName, "", WS_POPUP | WS_VISIBLE | WS_DISABLED, 0, 0, 1060, 500, nullptr,
                  nullptr, instance, nullptr);

  // The converter's main window: built-in skin stretched, close and minimise.
  // Its frames are copied to the window outside WM_PAINT too, so it must
  // clip its one real child, the class drop-down.
  HWND mainHandle =
      MakeWindow("TarnwickVelmora V1.1", 40, 40, 420, 110, WS_POPUP | WS_MINIMIZEBOX | WS_CLIPCHILDREN);
  tk::Ex_Window mainWindow;
  mainWindow.SetOnMessage(QuitOnDestroy);
  mainWindow.Create(mainHandle, {.skin = data::MainSkinJpeg(), .captionButtons = 1 | 2 | 4 | 16, .stretchSkin = 1,
                                 .cornerRadius = 0, .fixedSize = 1});
  DemoButton generate("生成补丁");
  AddButton(mainHandle, generate, 330, 70);
  // The class drop-down where the form puts it, in the crystal skin's green.
  HWND classes = CreateWindowExA(0, "COMBOBOX", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST, 10, 56, 92,
                                 200, mainHandle, nullptr, instance, nullptr);
  for (const auto& row : app::ClassTable) SendMessageA(classes, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row.item));
  SendMessageA(classes, CB_SETCURSEL, 0, 0);
  skin::CrystalSkin classSkin;
  classSkin.Attach(classes);
  classSkin.SetColorStyle(4);
  mainWindow.Redraw();

  // The message-box look: layered at opacity 170 with its shadow.
  HWND boxHandle = MakeWindow("提示", 40, 190, 320, 150, WS_POPUP | WS_SYSMENU);
  tk::Ex_Window boxWindow;
  boxWindow.Create(boxHandle, {.keyColour = 0xFF8800, .captionButtons = 6, .opacity = 170, .controlFades = 0,
                               .fixedSize = 1});
  DemoButton confirm("确认");
  AddButton(boxHandle, confirm, 237, 114);
  boxWindow.Redraw();

  // A dark, sizeable window with round corners and the automatic caption set.
  HWND darkHandle = MakeWindow("暗色窗口 Dark window", 500, 40, 360, 200, WS_POPUP | WS_MAXIMIZEBOX | WS_MINIMIZEBOX);
  tk::Ex_Window darkWindow;
  darkWindow.Create(darkHandle, {.skin = data::MainSkinJpeg(), .keyColour = 0x403020});

  // A layered window with the skin at natural size fading into its key colour.
  HWND fadeHandle = MakeWindow("Skin edges", 500, 280, 520, 180, WS_POPUP);
  tk::Ex_Window fadeWindow;
  fadeWindow.Create(fadeHandle, {.skin = data::MainSkinJpeg(), .keyColour = 0x3070C0, .captionButtons = 2 | 4,
                                 .opacity = 230});

  for (HWND handle : {mainHandle, boxHandle, darkHandle, fadeHandle}) ShowWindow(handle, SW_SHOWNOACTIVATE);

  const std::string arguments = commandLine;
  const int seconds = std::atoi(arguments.c_str());
  const size_t space = arguments.find(' ');
  const std::string folder = space == std::string::npos ? std::string() : arguments.substr(space + 1);
  if (seconds > 0) SetTimer(nullptr, 0, static_cast<UINT>(seconds) * 1000, QuitAfterTime);
  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  if (!folder.empty()) {
    SavePresentation(boxWindow, folder + "\\box.png");
    SavePresentation(fadeWindow, folder + "\\skin_edges.png");
  }
  return 0;
}
