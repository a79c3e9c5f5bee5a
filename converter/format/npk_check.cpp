/*
 * Checks an NPK archive through a ByteSource while holding at most one 64 KiB piece of it at a
 * time. CheckNpk first bounds the index by the file size, then hashes the header and index, then
 * walks the records batch by batch, handing each entry and its IMG header to the callback.
 * Problems are gathered instead of returned, so the callback sees every entry even when the digest
 * is wrong.
 */
#include "converter/format/npk_check.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "converter/format/npk_format.h"
#include "converter/format/sha256.h"

namespace app {
namespace {

constexpr std::size_t kBatch = std::size_t{1} << 16;  // bytes of index read at a time
// 65536 / 264 gives 248 records, or 65472 bytes, so a batch holds only whole records.
constexpr std::uint32_t kRecordsPerBatch = static_cast<std::uint32_t>(kBatch / NpkRecordSize);

std::string Number(std::uint64_t value) { return std::to_string(value); }

// SHA-256 of the first `length` bytes, read in bounded pieces; none on a
// read error.
std::optional<Sha256Digest> DigestOf(const ByteSource& archive, std::uint64_t length) {
  Sha256 hash;
  ByteBuffer piece(kBatch);
  for (std::uint64_t at = 0; at < length;) {
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(length - at, kBatch));
    if (!ReadExactly(archive, at, {piece.data(), want})) return std::nullopt;
    hash.Update({piece.data(), want});
    at += want;
  }
  return hash.Finish();
}

std::optional<ImgHeader> EntryImg(const ByteSource& archive, const NpkEntry& entry) {
  if (!entry.inFile) return std::nullopt;
  // An entry shorter than 32 bytes is read only as far as it goes, and ReadImgHeader then rejects
  // it.
  ByteBuffer head(std::min<std::size_t>(ImgHeaderSize, entry.size));
  if (!ReadExactly(archive, entry.offset, head)) return std::nullopt;
  return ReadImgHeader(head);
}

NpkCheck Inconsistent(std::string why) { return {false, false, "inconsistent: " + why}; }

}  // namespace

NpkCheck CheckNpk(const ByteSource& archive, const std::function<void(const NpkEntry&)>& onEntry) {
  const std::uint64_t fileSize = archive.size();
  ByteBuffer header(NpkIndexOffset);
  if (!ReadExactly(archive, 0, header) || !HasNpkMagic(header))
    return Inconsistent("not an NPK archive (it must start with \"NeoplePack_Bill\")");
  const std::uint32_t count = LoadU32(header, NpkCountOffset);
  // In 64 bits: a count near 2^32 must not wrap around.
  const std::uint64_t digestAt = NpkIndexOffset + std::uint64_t{NpkRecordSize} * count;
  // For 6 entries, the digest is at 20 + 6 × 264 = 1604, and the data starts at 1636.
  const std::uint64_t dataStart = digestAt + NpkDigestSize;
  if (dataStart > fileSize)
    return Inconsistent("the index of " + Number(count) + " entries and its digest need " + Number(dataStart) +
                        " bytes, the file has " + Number(fileSize));

  std::vector<std::string> problems;
  Sha256Digest stored{};
  // This is the same cut as NpkDigestedLength: for 6 entries, 1604 / 17 × 17 = 1598 bytes are
  // hashed, and the last 6 index bytes are not.
  const std::optional<Sha256Digest> computed = DigestOf(archive, digestAt / 17 * 17);
  if (!computed || !ReadExactly(archive, digestAt, stored)) return Inconsistent("the file cannot be read");
  // A mismatch is only noted, so the index is still walked and reported.
  if (*computed != stored) problems.push_back("the digest does not match");

  // The index, a batch of records at a time.
  ByteBuffer records;
  std::uint64_t expectedStart = dataStart;  // where the next entry must start
  // Each flag records only the first entry that breaks it, so one bad record does not flood the
  // verdict.
  bool inBounds = true, backToBack = true;
  NpkEntry last;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint32_t inBatch = i % kRecordsPerBatch;
    if (inBatch == 0) {
      const std::uint64_t left = std::uint64_t{count - i} * NpkRecordSize;
      // The last batch is cut to the records left, so no read runs past the index.
      records.resize(static_cast<std::size_t>(std::min<std::uint64_t>(left, std::uint64_t{kRecordsPerBatch} * NpkRecordSize)));
      if (!ReadExactly(archive, NpkIndexOffset + std::uint64_t{i} * NpkRecordSize, records))
        return Inconsistent("the file cannot be read");
    }
    NpkEntry entry;
    entry.index = i;
    entry.offset = LoadU32(records, inBatch * NpkRecordSize);
    entry.size = LoadU32(records, inBatch * NpkRecordSize + 4);
    const std::uint64_t end = std::uint64_t{entry.offset} + entry.size;
    // Entries outside the bounds are still handed on, marked as such, and never read for an IMG
    // header.
    entry.inFile = entry.offset >= dataStart && end <= fileSize;
    if (!entry.inFile && inBounds) {
      inBounds = false;
      problems.push_back("entry " + Number(i) + " (offset " + Number(entry.offset) + ", " + Number(entry.size) +
                         " bytes) lies outside the file's data (" + Number(dataStart) + " to " + Number(fileSize) + ")");
    }
    if (entry.offset != expectedStart && backToBack) {
      backToBack = false;
      problems.push_back("entry " + Number(i) + " starts at " + Number(entry.offset) + ", not at " +
                         Number(expectedStart) + (i == 0 ? " right after the digest" : " where entry " + Number(i - 1) + " ends"));
    }
    // This is taken from the record even when the entry was misplaced, so each later entry is held
    // against its predecessor.
    expectedStart = end;
    entry.img = EntryImg(archive, entry);
    // A patch's last entry is the costume: it runs on to the end of the
    // file while its record keeps the placeholder's size.
    if (i + 1 == count && entry.inFile && end < fileSize) entry.runsTo = fileSize;
    onEntry(entry);
    last = entry;
  }

  bool patch = false;
  // An empty index with trailing data is the only case where leftover bytes are judged; with
  // entries, trailing bytes make the last entry run on.
  if (count == 0 && fileSize > dataStart) {
    problems.push_back(Number(fileSize - dataStart) + " bytes after the digest belong to no entry");
  } else if (count > 0 && inBounds && backToBack && last.runsTo != 0) {
    patch = true;
  }
  if (!problems.empty()) {
    std::string line;
    // The problems are joined with semicolons in the order they were found.
    for (const std::string& problem : problems) line += (line.empty() ? "" : "; ") + problem;
    return Inconsistent(line);
  }
  if (patch)
    return {true, true,
            "consistent, a patch as this tool makes them: digest matches, " + Number(count) +
                " entries in bounds and back to back, the last one running on to the end of the file (" +
                Number(fileSize - last.offset) + " bytes where its record keeps " + Number(last.size) + ")"};
  return {true, false, "consistent: digest matches, " + Number(count) + " entries in bounds and back to back"};
}

}  // namespace app
