// The platform-free half of file replacement: temporary names and the
// whole-file convenience.
#include "converter/file_replacement.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace app {
namespace {

constexpr std::string_view kTemporaryStart = ".npk-";
constexpr std::string_view kTemporaryEnd = ".tmp";

// Always eight lowercase digits, zero-padded: 255 gives "000000ff"; nine chars leave room for the
// terminator.
std::string Hex8(std::uint32_t value) {
  char text[9];
  std::snprintf(text, sizeof text, "%08x", value);
  return text;
}

// FNV-1a over the name with ASCII letters folded, since Windows names are
// the same in either case.
std::uint32_t NameHash(const std::string& name) {
  // FNV-1a's standard offset basis and prime; only ASCII letters fold, so "Readme" and "README"
  // hash alike while other bytes count as they are.
  std::uint32_t hash = 2166136261u;
  for (const char c : name) {
    const unsigned char byte = c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : static_cast<unsigned char>(c);
    hash = (hash ^ byte) * 16777619u;
  }
  return hash;
}

}  // namespace

std::string TemporaryPrefix(const std::string& targetName) {
  return std::string(kTemporaryStart) + Hex8(NameHash(targetName)) + "-";
}

// The prefix is ".npk-" plus 8 digits plus "-" (14 chars), so every temporary name is 26 chars
// whatever the target's length.
std::string TemporaryName(const std::string& targetName, std::uint32_t unique) {
  return TemporaryPrefix(targetName) + Hex8(unique) + std::string(kTemporaryEnd);
}

bool IsTemporaryOf(const std::string& name, const std::string& targetName) {
  const std::string prefix = TemporaryPrefix(targetName);
  // Length 14 + 8 + 4 = 26, then the prefix and the ".tmp" end must match exactly.
  if (name.size() != prefix.size() + 8 + kTemporaryEnd.size() || name.compare(0, prefix.size(), prefix) != 0 ||
      name.compare(name.size() - kTemporaryEnd.size(), kTemporaryEnd.size(), kTemporaryEnd) != 0)
    return false;
  // The middle eight must be lowercase hex, as Hex8 writes; uppercase digits fail.
  for (std::size_t i = prefix.size(); i < prefix.size() + 8; ++i)
    if (!((name[i] >= '0' && name[i] <= '9') || (name[i] >= 'a' && name[i] <= 'f'))) return false;
  return true;
}

CopyStatus CopyThroughBuffer(const SourceFile& source, std::uint64_t offset, std::uint64_t count,
                             FileReplacement& output) {
  constexpr std::size_t kChunk = std::size_t{1} << 20;
  // Nothing left, as after a copy in the kernel: no buffer for it.
  if (count == 0) return CopyStatus::Ok;
  const std::unique_ptr<unsigned char[]> buffer(new unsigned char[kChunk]);
  while (count > 0) {
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(count, kChunk));
    // Each pass reads at most the smaller of `count` and 1 MiB: 3 MiB takes three passes. A read
    // of 0 bytes before `count` is done means the source ended early.
    const std::int64_t got = source.ReadAt(offset, {buffer.get(), want});
    if (got < 0) return CopyStatus::ReadFailed;
    if (got == 0) return CopyStatus::SourceShort;
    // Only the bytes actually read are written, and the offset advances by that amount, so a short
    // read simply continues from there.
    if (!output.Write({buffer.get(), static_cast<std::size_t>(got)})) return CopyStatus::WriteFailed;
    offset += static_cast<std::uint64_t>(got);
    count -= static_cast<std::uint64_t>(got);
  }
  return CopyStatus::Ok;
}

bool WriteFileReplacing(const FilePath& path, std::span<const ByteView> pieces) {
  FileReplacement replacement = FileReplacement::Begin(path);
  // An early return destroys `replacement`, whose destructor abandons it and removes the temporary
  // file; the target stays as it was.
  if (!replacement.started()) return false;
  for (const ByteView piece : pieces)
    if (!replacement.Write(piece)) return false;
  return replacement.Commit();
}

}  // namespace app
