#pragma once
// Encoded images built into the program.
#include <span>

namespace data {

using Bytes = std::span<const unsigned char>;

Bytes CaptionStripPng();     // 729 x 20 RGBA: caption-button glyph cells
Bytes MsgBoxIconStripPng();  // 200 x 40 RGBA: five 40 x 40 message-box icons
Bytes MainSkinJpeg();        // 420 x 110: the main window's skin
Bytes LogoBitmap();          // 17 x 17 24-bit BMP file: the service logo

}  // namespace data
