#include "converter/patch_file.h"

#include <algorithm>

#include "converter/file_replacement.h"

namespace app {
namespace {

PatchFileStatus FromCopy(CopyStatus status) {
  switch (status) {
    case CopyStatus::Ok:
      return PatchFileStatus::Written;
    case CopyStatus::ReadFailed:
      return PatchFileStatus::CostumeUnreadable;
    case CopyStatus::SourceShort:
      return PatchFileStatus::CostumeChanged;
    case CopyStatus::WriteFailed:
      break;
  }
  return PatchFileStatus::TargetFailed;
}

}  // namespace

PatchFileStatus WritePatchFile(const SourceFile& costume, ByteView testedHead, const PatchPlan& plan,
                               const FilePath& target) {
  if (!costume.IsOpen() || costume.size() == 0) return PatchFileStatus::CostumeUnreadable;
  // The tested head is written from the caller's bytes; the rest must
  // continue the same file.
  if (testedHead.size() > costume.size()) return PatchFileStatus::CostumeChanged;
  ByteBuffer head(testedHead.size());
  if (!ReadExactly(costume, 0, head)) return PatchFileStatus::CostumeChanged;
  if (!std::equal(head.begin(), head.end(), testedHead.begin())) return PatchFileStatus::CostumeChanged;

  FileReplacement output = FileReplacement::Begin(target);
  if (!output.started()) return PatchFileStatus::TargetFailed;
  for (const PatchPiece& piece : plan) {
    if (!piece.costume) {
      if (!output.Write(piece.templateBytes)) return PatchFileStatus::TargetFailed;
      continue;
    }
    if (!output.Write(head)) return PatchFileStatus::TargetFailed;
    const CopyStatus copied = output.CopyFrom(costume, head.size(), costume.size() - head.size());
    if (copied != CopyStatus::Ok) return FromCopy(copied);
  }
  // Grown past the size it had at opening, or written to meanwhile: the copy
  // may not be the file the user has now.
  unsigned char beyond = 0;
  if (costume.ReadAt(costume.size(), {&beyond, 1}) != 0 || !costume.Unchanged()) return PatchFileStatus::CostumeChanged;
  return output.Commit() ? PatchFileStatus::Written : PatchFileStatus::TargetFailed;
}

PatchFileStatus WritePatchFile(const FilePath& costumePath, const PatchPlan& plan, const FilePath& target) {
  const SourceFile costume = SourceFile::Open(costumePath);
  return WritePatchFile(costume, {}, plan, target);
}

}  // namespace app
