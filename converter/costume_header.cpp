/*
 * Takes a costume when its first ImgMagicSize bytes give an IMG form other than None, from a
 * buffer or a file.
 */
#include "converter/costume_header.h"

#include "converter/file_io.h"
#include "converter/format/img_header.h"
#include "converter/format/npk_format.h"

namespace app {

bool CostumeHeaderTest(ByteView head) { return ImgFormOf(head) != ImgForm::None; }

bool CostumeHeaderTest(const FilePath& path) { return CostumeHeaderTest(ReadFileHead(path, ImgMagicSize)); }

}  // namespace app
