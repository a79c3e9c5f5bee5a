/*
 * Starts GDI+, fills the toolkit globals and registers the toolkit's window class with a procedure
 * that defers to DefWindowProcA. The order inside StartToolkit matters: GdiplusStartup comes first
 * because the default font and the caption strip are GDI+ objects. CreatePlainGdiFont runs
 * separately and sets the GDI font and the button-face colour.
 */
#include "toolkit/core/startup.h"

#include <cstring>


#include "toolkit/core/fonts.h"
#include "toolkit/core/globals.h"
#include "toolkit/core/text.h"

namespace tk {

namespace {

// Windows the toolkit creates itself get their real procedure when a window
// object takes them over; until then they behave like plain windows.
LRESULT CALLBACK ForwardToDefault(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(window, message, wParam, lParam);
}

// Yields 0 when GetVersionExA fails.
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
  // A null output argument is allowed here only because SuppressBackgroundThread is FALSE.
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
  // An icon given in options replaces the resource icon even when that icon is null; only an empty
  // optional falls back. The cursor follows the same rule.
  windowClass.hIcon = options.icon ? *options.icon : LoadIconA(instance, MAKEINTRESOURCEA(129));
  windowClass.hCursor = options.cursor ? *options.cursor : LoadCursorA(nullptr, IDC_ARROW);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = className.c_str();
  return RegisterClassExA(&windowClass) != 0;
}

void CreatePlainGdiFont() {
  LOGFONTA font{};
  // A positive lfHeight asks for a 12-unit cell height rather than a character height.
  font.lfHeight = 12;
  font.lfWeight = FW_NORMAL;
  font.lfCharSet = GB2312_CHARSET;
  font.lfOutPrecision = OUT_DEFAULT_PRECIS;
  font.lfClipPrecision = CLIP_DEFAULT_PRECIS;
  font.lfQuality = DEFAULT_QUALITY;
  std::strcpy(font.lfFaceName, "宋体");
  PlainGdiFont = CreateGbkFont(font);
  ButtonFaceColour = GetSysColor(COLOR_BTNFACE);
}

}  // namespace tk
