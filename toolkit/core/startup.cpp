#include "toolkit/core/startup.h"

#include "toolkit/core/fonts.h"
#include "toolkit/core/globals.h"

namespace tk {

namespace {

// Windows the toolkit creates itself get their real procedure when a window
// object takes them over; until then they behave like plain windows.
LRESULT CALLBACK ForwardToDefault(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(window, message, wParam, lParam);
}

int QueryOsMajorVersion() {
  OSVERSIONINFOA version{};
  version.dwOSVersionInfoSize = sizeof(version);
  return GetVersionExA(&version) ? static_cast<int>(version.dwMajorVersion) : 0;
}

}  // namespace

void StartToolkit(std::span<const unsigned char> captionStrip, std::optional<UINT32> gdiplusVersion) {
  GdiplusStartupInput input;
  input.GdiplusVersion = gdiplusVersion.value_or(1);
  input.DebugEventCallback = nullptr;
  input.SuppressBackgroundThread = FALSE;
  input.SuppressExternalCodecs = FALSE;
  GdiplusStartup(&GdiplusToken, &input, nullptr);

  OsMajorVersion = QueryOsMajorVersion();
  // Lives until the process ends, like GDI+ itself.
  DefaultFont = ChooseDefaultFont().release();
  DefaultTimerInterval = 80;
  CaptionStrip.LoadFromBytes(captionStrip);
  RegisterToolkitClass(ForwardToDefault, {.className = ToolkitClassName});
}

bool RegisterToolkitClass(WNDPROC windowProc, const ToolkitClassOptions& options) {
  const HINSTANCE instance = GetModuleHandleA(nullptr);
  const std::string className = options.className.value_or(ToolkitClassName);

  WNDCLASSEXA windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.style = options.classStyle.value_or(CS_DBLCLKS);
  windowClass.lpfnWndProc = windowProc;
  windowClass.hInstance = instance;
  windowClass.hIcon = options.icon ? *options.icon : LoadIconA(instance, MAKEINTRESOURCEA(129));
  windowClass.hCursor = options.cursor ? *options.cursor : LoadCursorA(nullptr, IDC_ARROW);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = className.c_str();
  return RegisterClassExA(&windowClass) != 0;
}

void CreatePlainGdiFont() {
  PlainGdiFont = CreateFontA(12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, GB2312_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, 0, "宋体");
  ButtonFaceColour = GetSysColor(COLOR_BTNFACE);
}

}  // namespace tk
