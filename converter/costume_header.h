#pragma once
// The test a file must pass to be taken as a costume IMG: its first 16 bytes,
// read as text up to the first zero byte, are one of the two IMG headers.
#include <string>

#include "converter/file_io.h"
#include "converter/format/byte_buffer.h"

namespace app {

// `head` is the file's start; only its first 16 bytes count.
bool CostumeHeaderTest(ByteView head);
// Unreadable files, folders and missing paths fail.
bool CostumeHeaderTest(const FilePath& path);

}  // namespace app
