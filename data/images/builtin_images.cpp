/*
 * Turns four byte arrays that are defined elsewhere, each with its size constant, into read-only
 * spans. Each call returns a span over the same data and copies nothing.
 */
#include "data/images/builtin_images.h"

#include <cstddef>

extern const unsigned char kCaptionStripPng[];
extern const std::size_t kCaptionStripPngSize;
extern const unsigned char kMsgBoxIconStripPng[];
extern const std::size_t kMsgBoxIconStripPngSize;
extern const unsigned char kMainSkinJpeg[];
extern const std::size_t kMainSkinJpegSize;
extern const unsigned char kLogoBitmap[];
extern const std::size_t kLogoBitmapSize;

namespace data {

Bytes CaptionStripPng() { return {kCaptionStripPng, kCaptionStripPngSize}; }
Bytes MsgBoxIconStripPng() { return {kMsgBoxIconStripPng, kMsgBoxIconStripPngSize}; }
Bytes MainSkinJpeg() { return {kMainSkinJpeg, kMainSkinJpegSize}; }
Bytes LogoBitmap() { return {kLogoBitmap, kLogoBitmapSize}; }

}  // namespace data
