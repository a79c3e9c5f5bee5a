// Writes the twelve built-in patch templates (NN.npk) and their placeholder
// IMGs (NN.img) to the shape of converter/format/template_layout.h, or checks that a
// folder holds exactly those bytes.
//
//   make_templates <folder>          write the 24 files
//   make_templates --check <folder>  exit 1 unless the folder's files match
//
// Everything derives from fixed seeds, so every run writes the same bytes.
// The entries are small valid IMG files where the table's sizes allow: every
// placeholder holds all its frames (1 x 1 to a few pixels each, as a patch
// that blanks a costume would), an entry of the other kind holds one real
// frame and links the rest to it. Entries too small even for that are a
// header and a cut-off index.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "converter/format/npk_format.h"
#include "converter/format/sha256.h"
#include "converter/format/template_layout.h"

namespace {

using app::ByteBuffer;

// Frame records of IMG version 2 (also used inline by version 1).
constexpr std::uint32_t kPixelArgb1555 = 0x0E;
constexpr std::uint32_t kLinkFrame = 0x11;
constexpr std::uint32_t kUncompressed = 0x05;
constexpr std::uint32_t kZlib = 0x06;
constexpr std::size_t kFrameRecord = 36;
constexpr std::size_t kLinkRecord = 8;
constexpr std::size_t kPixelBytes = 2;
// A zlib stream holding one stored block: 2-byte header, 5-byte block
// header, the data, 4-byte Adler-32.
constexpr std::size_t kZlibOverhead = 11;

class Random {  // splitmix64: tiny, and the same on every platform
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  std::uint32_t Below(std::uint32_t bound) { return static_cast<std::uint32_t>(Next() % bound); }

 private:
  std::uint64_t state_;
};

void Put32(ByteBuffer& out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

void PutText(ByteBuffer& out, std::string_view text) { out.insert(out.end(), text.begin(), text.end()); }

std::uint32_t Adler32(const ByteBuffer& data) {
  std::uint32_t a = 1, b = 0;
  for (unsigned char byte : data) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  return b << 16 | a;
}

struct Frame {
  std::uint32_t width = 1, height = 1;
  bool zlib = false;
  ByteBuffer data;  // as stored: raw pixels or a zlib stream
};

// Splits `pixels` into the most nearly square width x height.
void Shape(Frame& frame, std::uint32_t pixels) {
  std::uint32_t height = 1;
  for (std::uint32_t h = 1; h * h <= pixels; ++h)
    if (pixels % h == 0) height = h;
  frame.height = height;
  frame.width = pixels / height;
}

Frame MakeFrame(std::uint32_t pixels, bool zlib, Random& random) {
  Frame frame;
  frame.zlib = zlib;
  Shape(frame, pixels);
  ByteBuffer raw(pixels * kPixelBytes);
  for (unsigned char& byte : raw) byte = static_cast<unsigned char>(random.Next());
  if (!zlib) {
    frame.data = std::move(raw);
    return frame;
  }
  const auto length = static_cast<std::uint16_t>(raw.size());
  frame.data = {0x78, 0x01, 0x01, static_cast<unsigned char>(length), static_cast<unsigned char>(length >> 8),
                static_cast<unsigned char>(~length), static_cast<unsigned char>(~length >> 8)};
  frame.data.insert(frame.data.end(), raw.begin(), raw.end());
  const std::uint32_t adler = Adler32(raw);
  for (int shift = 24; shift >= 0; shift -= 8) frame.data.push_back(static_cast<unsigned char>(adler >> shift));
  return frame;
}

// `real` frames sharing `dataBytes` bytes of pixel data; an odd share needs
// one zlib frame, the only kind whose stored size can be odd.
std::vector<Frame> MakeFrames(std::size_t real, std::size_t dataBytes, Random& random) {
  std::vector<Frame> frames;
  const bool odd = dataBytes % 2 != 0;
  const std::size_t pixels = (dataBytes - (odd ? kZlibOverhead : 0)) / kPixelBytes;
  for (std::size_t i = 0; i < real; ++i) {
    const std::size_t share = pixels / real + (i < pixels % real ? 1 : 0);
    frames.push_back(MakeFrame(static_cast<std::uint32_t>(share), odd && i == 0, random));
  }
  return frames;
}

bool Fits(std::size_t real, std::size_t dataBytes) {
  if (dataBytes % 2 == 0) return dataBytes >= real * kPixelBytes;
  return dataBytes >= kZlibOverhead + real * kPixelBytes;
}

void PutFrameRecord(ByteBuffer& out, const Frame& frame, Random& random) {
  Put32(out, kPixelArgb1555);
  Put32(out, frame.zlib ? kZlib : kUncompressed);
  Put32(out, frame.width);
  Put32(out, frame.height);
  Put32(out, static_cast<std::uint32_t>(frame.data.size()));
  Put32(out, 200 + random.Below(64));  // key point x, y
  Put32(out, 280 + random.Below(64));
  Put32(out, 500);  // canvas width, height
  Put32(out, 500);
}

void PutHeader(ByteBuffer& out, int version, int frames, std::size_t indexLength) {
  if (version == 2) {
    PutText(out, app::ImgMagicV2);
    out.push_back(0);
    Put32(out, static_cast<std::uint32_t>(indexLength));
    Put32(out, 0);
  } else {
    PutText(out, app::ImgMagicV1);  // 17 letters: "e" spills into offset 16
    out.resize(app::ImgVersionOffset, 0);
  }
  Put32(out, static_cast<std::uint32_t>(version));
  Put32(out, static_cast<std::uint32_t>(frames));
}

// One IMG of exactly `size` bytes. Version 2 keeps all frame records in an
// index after the header; version 1 puts each record right before its data.
ByteBuffer MakeImg(const app::TemplateLayout& layout, std::size_t size, bool placeholder, Random& random) {
  const auto frames = static_cast<std::size_t>(layout.frameCount);
  const std::size_t body = size - app::ImgHeaderSize;
  std::size_t real = 0;
  if (placeholder) {
    real = frames;
  } else {
    // As many real frames as fit, the rest links to earlier ones.
    for (std::size_t k = frames; k >= 1 && real == 0; --k) {
      const std::size_t records = kFrameRecord * k + kLinkRecord * (frames - k);
      if (records <= body && Fits(k, body - records)) real = k;
    }
  }

  ByteBuffer img;
  img.reserve(size);
  if (real == 0) {
    // Too small for the frame count: the header of a one-real-frame file and
    // as much of its index as fits, the rest cut off.
    PutHeader(img, layout.imgVersion, layout.frameCount, kFrameRecord + kLinkRecord * (frames - 1));
    PutFrameRecord(img, MakeFrame(1, false, random), random);
    while (img.size() < size) {
      Put32(img, kLinkFrame);
      Put32(img, 0);
    }
    img.resize(size);
    return img;
  }

  const std::size_t records = kFrameRecord * real + kLinkRecord * (frames - real);
  std::vector<Frame> data = MakeFrames(real, body - records, random);
  PutHeader(img, layout.imgVersion, layout.frameCount, layout.imgVersion == 2 ? records : 0);
  // Real frames first, then links spread over them.
  for (std::size_t i = 0; i < frames; ++i) {
    if (i < real) {
      PutFrameRecord(img, data[i], random);
      if (layout.imgVersion == 1) img.insert(img.end(), data[i].data.begin(), data[i].data.end());
    } else {
      Put32(img, kLinkFrame);
      Put32(img, static_cast<std::uint32_t>(i % real));
    }
  }
  if (layout.imgVersion == 2)
    for (const Frame& frame : data) img.insert(img.end(), frame.data.begin(), frame.data.end());
  return img;
}

// A plausible entry path, scrambled with a key stream of our own: the names
// are present in the archive but never read.
void PutName(ByteBuffer& out, int row, std::size_t entry, Random& random) {
  char name[app::NpkNameSize] = {};
  std::snprintf(name, sizeof name, "sprite/character/class%02d/equipment/avatar/skin/c%02d_body%04zu.img", row, row,
                entry);
  for (char c : name) out.push_back(static_cast<unsigned char>(c) ^ static_cast<unsigned char>(random.Next()));
}

std::size_t CountOccurrences(const ByteBuffer& haystack, const ByteBuffer& needle) {
  std::size_t count = 0;
  for (auto at = haystack.begin();; ++at) {
    at = std::search(at, haystack.end(), needle.begin(), needle.end());
    if (at == haystack.end()) return count;
    ++count;
  }
}

struct Row {
  ByteBuffer npk;
  ByteBuffer placeholder;
};

// Builds one row and checks it against the table; false (with a message)
// when it does not match.
bool MakeRow(int row, Row& out) {
  const app::TemplateLayout& layout = app::TemplateLayouts[static_cast<std::size_t>(row)];
  const std::vector<std::uint32_t> sizes = app::EntrySizes(layout);
  const std::size_t count = sizes.size();
  Random random(std::uint64_t{0x5441524E57494B} + static_cast<std::uint64_t>(row) * std::uint64_t{0x1000193});

  std::vector<ByteBuffer> entries;
  for (std::size_t i = 0; i < count; ++i) entries.push_back(MakeImg(layout, sizes[i], i + 1 == count, random));

  ByteBuffer& npk = out.npk;
  PutText(npk, app::NpkMagic);
  Put32(npk, static_cast<std::uint32_t>(count));
  std::size_t offset = app::NpkDataOffset(count);
  for (std::size_t i = 0; i < count; ++i) {
    Put32(npk, static_cast<std::uint32_t>(offset));
    Put32(npk, static_cast<std::uint32_t>(entries[i].size()));
    PutName(npk, row, i, random);
    offset += entries[i].size();
  }
  const app::Sha256Digest digest = app::Sha256Of(app::ByteView(npk).first(app::NpkDigestedLength(count)));
  npk.insert(npk.end(), digest.begin(), digest.end());
  for (const ByteBuffer& entry : entries) npk.insert(npk.end(), entry.begin(), entry.end());
  out.placeholder = entries.back();

  bool ok = true;
  auto check = [&](bool condition, const char* what) {
    if (!condition) std::fprintf(stderr, "make_templates: row %02d: %s\n", row, what);
    ok = ok && condition;
  };
  for (std::size_t i = 0; i < count; ++i) check(entries[i].size() == sizes[i], "an entry has the wrong size");
  check(npk.size() == layout.templateSize, "the template has the wrong size");
  check(out.placeholder.size() == layout.placeholderSize, "the placeholder has the wrong size");
  check(CountOccurrences(npk, out.placeholder) == 1, "the placeholder does not occur exactly once");
  check(std::search(npk.begin(), npk.end(), out.placeholder.begin(), out.placeholder.end()) - npk.begin() ==
            static_cast<std::ptrdiff_t>(layout.placeholderOffset),
        "the placeholder is not at its offset");
  return ok;
}

std::string FileName(const std::string& folder, int row, const char* extension) {
  char name[16];
  std::snprintf(name, sizeof name, "%02d.%s", row, extension);
  return folder + "/" + name;
}

bool Write(const std::string& path, const ByteBuffer& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  file.close();
  if (!file) std::fprintf(stderr, "make_templates: cannot write %s\n", path.c_str());
  return static_cast<bool>(file);
}

bool Matches(const std::string& path, const ByteBuffer& bytes) {
  std::ifstream file(path, std::ios::binary);
  const ByteBuffer stored{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  if (stored == bytes) return true;
  std::fprintf(stderr, "make_templates: %s differs from what the generator writes\n", path.c_str());
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  const bool checking = argc == 3 && std::strcmp(argv[1], "--check") == 0;
  if (argc != 2 && !checking) {
    std::fprintf(stderr, "usage: make_templates [--check] <folder>\n");
    return 2;
  }
  const std::string folder = argv[argc - 1];
  bool ok = true;
  for (int row = 0; row < static_cast<int>(app::TemplateLayouts.size()); ++row) {
    Row made;
    if (!MakeRow(row, made)) {
      ok = false;
      continue;
    }
    const auto emit = checking ? &Matches : &Write;
    ok = emit(FileName(folder, row, "npk"), made.npk) && ok;
    ok = emit(FileName(folder, row, "img"), made.placeholder) && ok;
  }
  return ok ? 0 : 1;
}
