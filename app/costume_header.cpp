/*
 * A file passes when its first ImgMagicSize bytes have an IMG form other than None; the path
 * overload reads only that head.
 */
#include "app/costume_header.h"

#include "app/file_io.h"
#include "app/img_header.h"
#include "app/npk_format.h"

namespace app {

bool CostumeHeaderTest(ByteView head) { return ImgFormOf(head) != ImgForm::None; }

bool CostumeHeaderTest(const std::string& path) { return CostumeHeaderTest(ReadFileHead(path, ImgMagicSize)); }

}  // namespace app
