#pragma once
// Writing a patch to disk with the costume streamed in from its open file:
// memory stays flat whatever the costume's size.
#include <string>

#include "converter/format/byte_buffer.h"
#include "converter/file_io.h"
#include "converter/splice.h"

namespace app {

enum class PatchFileStatus {
  Written,
  CostumeUnreadable,  // cannot be opened or read, or empty
  CostumeChanged,     // written to, grown or cut short while it was used
  TargetFailed,       // the output is no regular file, or cannot be written
};

// Writes the patch that `plan` makes with the costume to `target`, replacing
// an earlier file only once the new one is complete. `testedHead` is the
// costume's start as the caller read and tested it from this same open
// file; the copy must still start with it. A costume whose size or write
// time changes before the copy is done gives CostumeChanged, never a
// truncated or padded patch. Throws std::bad_alloc when out of memory (the
// earlier output stays, no temporary file remains).
PatchFileStatus WritePatchFile(const SourceFile& costume, ByteView testedHead, const PatchPlan& plan,
                               const FilePath& target);

// The same from the costume's path, for callers that test nothing first.
PatchFileStatus WritePatchFile(const FilePath& costumePath, const PatchPlan& plan, const FilePath& target);

}  // namespace app
