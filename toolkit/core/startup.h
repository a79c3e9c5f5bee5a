#pragma once
// Toolkit start-up: GDI+, version, default font, timer interval, caption
// strip and the "Ex_DirectUI" window class.
#include <optional>
#include <span>
#include <string>

#include "toolkit/core/gdiplus_api.h"

namespace tk {

inline constexpr char ToolkitClassName[] = "Ex_DirectUI";

// captionStrip: the encoded caption-button strip, which the program carries
// with its other built-in pictures.
void StartToolkit(std::span<const unsigned char> captionStrip, std::optional<UINT32> gdiplusVersion = std::nullopt);

struct ToolkitClassOptions {
  std::optional<std::string> className = {};  // "Ex_DirectUI"
  std::optional<HICON> icon = {};             // icon resource 129
  std::optional<UINT> classStyle = {};        // CS_DBLCLKS
  std::optional<HCURSOR> cursor = {};         // IDC_ARROW
};
bool RegisterToolkitClass(WNDPROC windowProc, const ToolkitClassOptions& options = {});

// Sets PlainGdiFont (宋体 12 px, GB2312) and ButtonFaceColour.
void CreatePlainGdiFont();

}  // namespace tk
