#pragma once
// Toolkit-wide state set once at start-up and only read afterwards.
#include "toolkit/core/gdiplus_api.h"
#include "toolkit/core/image.h"

namespace tk {

inline ULONG_PTR GdiplusToken = 0;
inline int OsMajorVersion = 0;
// Never released: GDI+ is never shut down and these live for the whole run.
inline GpFont* DefaultFont = nullptr;
inline int DefaultTimerInterval = 80;
inline Ex_Image CaptionStrip;
inline HFONT PlainGdiFont = nullptr;
inline COLORREF ButtonFaceColour = 0;

}  // namespace tk
