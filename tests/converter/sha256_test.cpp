// SHA-256 against the FIPS 180-4 examples, fed whole and in odd pieces.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "converter/format/sha256.h"

namespace {

// Gives two lowercase hex digits per byte. The buffer has room for snprintf's terminating zero.
std::string Hex(const app::Sha256Digest& digest) {
  std::string text;
  for (unsigned char byte : digest) {
    char pair[3];
    std::snprintf(pair, sizeof pair, "%02x", byte);
    text += pair;
  }
  return text;
}

// Views the string's bytes without copying, so the string must outlive the view.
app::ByteView View(const std::string& text) {
  return {reinterpret_cast<const unsigned char*>(text.data()), text.size()};
}

struct Vector {
  std::string message;
  const char* digest;
};

// The lengths test block edges: empty, short, the 56-byte case the comment explains, exactly one
// 64-byte block, and a million bytes.
const Vector kVectors[] = {
    {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
    {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
    {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",  // 56 bytes: padding spills into a second block
     "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    {std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
    {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
};

TEST(Sha256, MatchesPublishedDigests) {
  for (const Vector& v : kVectors)
    EXPECT_EQ(Hex(app::Sha256Of(View(v.message))), v.digest) << "message of " << v.message.size() << " bytes";
}

TEST(Sha256, PiecewiseUpdatesEqualOneUpdate) {
  for (const Vector& v : kVectors) {
    // Piece sizes of 63, 64 and 65 straddle the 64-byte block, and 1 and 7 split it unevenly.
    for (std::size_t piece : {1u, 7u, 63u, 64u, 65u}) {
      app::Sha256 hash;
      const app::ByteView all = View(v.message);
      // The last piece is cut short by std::min. For example, 56 bytes in pieces of 7 takes eight
      // full pieces, while pieces of 63 take one piece of 56.
      for (std::size_t at = 0; at < all.size(); at += piece) hash.Update(all.subspan(at, std::min(piece, all.size() - at)));
      EXPECT_EQ(Hex(hash.Finish()), v.digest) << v.message.size() << " bytes in pieces of " << piece;
      // The million-byte message runs only with single-byte pieces, the first size in the list.
      if (v.message.size() > 1000) break;  // the long one once is enough
    }
  }
}

}  // namespace
