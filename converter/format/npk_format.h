#pragma once
// The two container layouts the converter relies on: NPK archives and the
// 32-byte IMG header. Integers in both are unsigned 32-bit little-endian.
#include <algorithm>
#include <cstddef>
#include <span>
#include <string_view>

namespace app {

// ---- NPK archive ------------------------------------------------------------
// "NeoplePack_Bill" and a zero byte, the entry count, the index records, a
// SHA-256 digest of header and index, then the entry data.
inline constexpr std::string_view NpkMagic{"NeoplePack_Bill\0", 16};
// True when `bytes` starts with the magic.
inline bool HasNpkMagic(std::span<const unsigned char> bytes) {
  return bytes.size() >= NpkMagic.size() &&
         std::equal(NpkMagic.begin(), NpkMagic.end(), bytes.begin(),
                    [](char a, unsigned char b) { return static_cast<unsigned char>(a) == b; });
}
inline constexpr std::size_t NpkCountOffset = 16;
inline constexpr std::size_t NpkIndexOffset = 20;
inline constexpr std::size_t NpkRecordSize = 264;  // offset, size, 256-byte scrambled name
inline constexpr std::size_t NpkNameSize = 256;
inline constexpr std::size_t NpkDigestSize = 32;

constexpr std::size_t NpkDigestOffset(std::size_t entryCount) { return NpkIndexOffset + NpkRecordSize * entryCount; }
constexpr std::size_t NpkDataOffset(std::size_t entryCount) { return NpkDigestOffset(entryCount) + NpkDigestSize; }
// The digest covers header and index cut down to a whole number of 17-byte blocks.
constexpr std::size_t NpkDigestedLength(std::size_t entryCount) { return NpkDigestOffset(entryCount) / 17 * 17; }

// ---- IMG file -----------------------------------------------------------------
inline constexpr std::size_t ImgHeaderSize = 32;
inline constexpr std::size_t ImgMagicSize = 16;
// Version 2 starts with this text and a zero byte.
inline constexpr std::string_view ImgMagicV2{"Neople Img File"};
// Version 1 starts with "Neople Image File"; only its first 16 letters are
// compared, the 17th sits in the next header field.
inline constexpr std::string_view ImgMagicV1{"Neople Image File"};
inline constexpr std::size_t ImgIndexLengthOffset = 16;  // version 2 only
inline constexpr std::size_t ImgVersionOffset = 24;
inline constexpr std::size_t ImgFrameCountOffset = 28;

}  // namespace app
