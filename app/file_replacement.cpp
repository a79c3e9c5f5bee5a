// The platform-free half of file replacement: temporary names and the
// whole-file convenience.
#include "app/file_replacement.h"

#include <cstdio>

namespace app {
namespace {

constexpr std::string_view kTemporaryStart = ".npk-";
constexpr std::string_view kTemporaryEnd = ".tmp";

// Eight zero-padded lowercase hex digits, for example 255 gives "000000ff"; the buffer holds eight
// digits plus the terminator.
std::string Hex8(std::uint32_t value) {
  char text[9];
  std::snprintf(text, sizeof text, "%08x", value);
  return text;
}

// FNV-1a over the name with ASCII letters folded, since Windows names are
// the same in either case.
std::uint32_t NameHash(const std::string& name) {
  // These are the 32-bit FNV offset basis and prime; unsigned arithmetic wraps the product modulo
  // 2^32.
  std::uint32_t hash = 2166136261u;
  for (const char c : name) {
    const unsigned char byte = c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : static_cast<unsigned char>(c);
    hash = (hash ^ byte) * 16777619u;
  }
  return hash;
}

}  // namespace

// A hash of 0x1a2b3c4d gives ".npk-1a2b3c4d-". "Data.NPK" and "data.npk" get the same prefix.
std::string TemporaryPrefix(const std::string& targetName) {
  return std::string(kTemporaryStart) + Hex8(NameHash(targetName)) + "-";
}

std::string TemporaryName(const std::string& targetName, std::uint32_t unique) {
  return TemporaryPrefix(targetName) + Hex8(unique) + std::string(kTemporaryEnd);
}

// The name must have the exact length of prefix, eight digits and ".tmp", plus the matching prefix
// and suffix, and the eight digits must be lowercase hex. Only names shaped like TemporaryName
// output for a target with this hash match.
bool IsTemporaryOf(const std::string& name, const std::string& targetName) {
  const std::string prefix = TemporaryPrefix(targetName);
  if (name.size() != prefix.size() + 8 + kTemporaryEnd.size() || name.compare(0, prefix.size(), prefix) != 0 ||
      name.compare(name.size() - kTemporaryEnd.size(), kTemporaryEnd.size(), kTemporaryEnd) != 0)
    return false;
  for (std::size_t i = prefix.size(); i < prefix.size() + 8; ++i)
    if (!((name[i] >= '0' && name[i] <= '9') || (name[i] >= 'a' && name[i] <= 'f'))) return false;
  return true;
}

// Stops at the first piece that fails to write and skips Commit, so the target is replaced only
// when every piece was written.
bool WriteFileReplacing(const std::string& path, std::span<const ByteView> pieces) {
  FileReplacement replacement = FileReplacement::Begin(path);
  if (!replacement.started()) return false;
  for (const ByteView piece : pieces)
    if (!replacement.Write(piece)) return false;
  return replacement.Commit();
}

}  // namespace app
