#pragma once
// Font lookup for the toolkit's GDI+ text.
#include <string>
#include <string_view>

#include "toolkit/core/handles.h"

namespace tk {

// The face the toolkit's Chinese texts are drawn with (GBK): 宋体 under any
// of its names; on a system without it, an installed face that covers
// Chinese (GB2312), else the system's GUI font; empty when no face loads.
// Settled once per process.
const std::string& ChineseFace();
// face itself, but ChineseFace() for a name of 宋体 on a system without it:
// what GDI fonts are made with, so that GDI and GDI+ text share one face.
std::string InstalledFaceFor(std::string_view face);
// ChineseFace() at 12 px regular (any sans-serif face when it is empty):
// a text is never left out because a font is missing.
FontPtr ChooseDefaultFont();
// 1 menu font, 2 caption font, 3 message font; "宋体" when unusable or Tahoma.
std::string SystemFontFace(int selector = 2);
// Falls back to the family of DefaultFont when the face is unknown.
FontPtr CreateFontByName(std::string_view face, float sizePixels, int style);
std::string FontFamilyName(GpFont* font);

}  // namespace tk
