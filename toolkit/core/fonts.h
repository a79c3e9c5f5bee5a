#pragma once
// Font lookup for the toolkit's GDI+ text.
#include <string>
#include <string_view>

#include "toolkit/core/handles.h"

namespace tk {

// 宋体, else the caption font, at 12 px regular; null when neither exists.
FontPtr ChooseDefaultFont();
// 1 menu font, 2 caption font, 3 message font; "宋体" when unusable or Tahoma.
std::string SystemFontFace(int selector = 2);
// Falls back to the family of DefaultFont when the face is unknown.
FontPtr CreateFontByName(std::string_view face, float sizePixels, int style);
std::string FontFamilyName(GpFont* font);

}  // namespace tk
