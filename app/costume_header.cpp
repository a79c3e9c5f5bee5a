#include "app/costume_header.h"

#include <algorithm>
#include <string_view>

#include "app/file_io.h"
#include "app/npk_format.h"

namespace app {

bool CostumeHeaderTest(ByteView head) {
  head = head.first(std::min(head.size(), ImgMagicSize));
  const auto zero = std::find(head.begin(), head.end(), 0);
  const std::string_view text(reinterpret_cast<const char*>(head.data()), static_cast<std::size_t>(zero - head.begin()));
  return text == ImgMagicV2 || text == ImgMagicV1.substr(0, ImgMagicSize);
}

bool CostumeHeaderTest(const std::string& path) { return CostumeHeaderTest(ReadFileHead(path, ImgMagicSize)); }

}  // namespace app
