/*
 * Recognises an IMG file by its magic and reads its frame count: ImgFormOf compares only the text,
 * ReadImgHeader adds the 32-byte length check and the load, and DescribeImgHeader turns the result
 * into a short phrase.
 */
#include "converter/format/img_header.h"

#include <algorithm>
#include <string_view>

#include "converter/format/npk_format.h"

namespace app {

ImgForm ImgFormOf(ByteView head) {
  head = head.first(std::min(head.size(), ImgMagicSize));
  const auto zero = std::find(head.begin(), head.end(), 0);
  // A head with no zero byte in its first 16 bytes gives all of those bytes as the text.
  const std::string_view text(reinterpret_cast<const char*>(head.data()), static_cast<std::size_t>(zero - head.begin()));
  if (text == ImgMagicV2) return ImgForm::Version2;
  if (text == ImgMagicV1.substr(0, ImgMagicSize)) return ImgForm::Version1;
  return ImgForm::None;
}

std::optional<ImgHeader> ReadImgHeader(ByteView head) {
  const ImgForm form = ImgFormOf(head);
  if (form == ImgForm::None || head.size() < ImgHeaderSize) return std::nullopt;
  return ImgHeader{form, LoadU32(head, ImgFrameCountOffset)};
}

std::string DescribeImgHeader(const ImgHeader& header) {
  return std::string(header.form == ImgForm::Version1 ? "version 1, " : "version 2, ") +
         std::to_string(header.frameCount) + (header.frameCount == 1 ? " frame" : " frames");
}

}  // namespace app
