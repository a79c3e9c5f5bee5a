#pragma once
// Builds small GIF89a files in memory for image tests: a four-colour global
// palette and any number of frames, each with its own delay (hundredths of a
// second) in a graphic control extension.
#include <array>
#include <cstdint>
#include <vector>

namespace tvtest {

struct GifFrame {
  std::vector<std::uint8_t> indices;  // width x height palette indices 0-3, row by row
  std::uint16_t delay = 0;            // hundredths of a second
};

// palette: four 0xRRGGBB colours.
inline std::vector<unsigned char> MakeGif(int width, int height, const std::array<std::uint32_t, 4>& palette,
                                          const std::vector<GifFrame>& frames) {
  std::vector<unsigned char> out;
  auto byte = [&](unsigned value) { out.push_back(static_cast<unsigned char>(value & 0xFF)); };
  auto word = [&](unsigned value) {
    byte(value);
    byte(value >> 8);
  };
  for (char c : {'G', 'I', 'F', '8', '9', 'a'}) byte(static_cast<unsigned char>(c));
  word(static_cast<unsigned>(width));
  word(static_cast<unsigned>(height));
  byte(0x91);  // global palette present, 2 bits per colour entry: 4 entries
  byte(0);     // background index
  byte(0);     // aspect ratio
  for (std::uint32_t rgb : palette) {
    byte(rgb >> 16);
    byte(rgb >> 8);
    byte(rgb);
  }
  // Loop forever (NETSCAPE2.0), as animated pictures usually do.
  byte(0x21);
  byte(0xFF);
  byte(11);
  for (char c : {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'}) byte(static_cast<unsigned char>(c));
  byte(3);
  byte(1);
  word(0);
  byte(0);

  for (const GifFrame& frame : frames) {
    byte(0x21);  // graphic control extension
    byte(0xF9);
    byte(4);
    byte(0x04);  // disposal: leave in place; no transparency
    word(frame.delay);
    byte(0);
    byte(0);

    byte(0x2C);  // image descriptor: the whole screen, no local palette
    word(0);
    word(0);
    word(static_cast<unsigned>(width));
    word(static_cast<unsigned>(height));
    byte(0);

    // LZW with minimum code size 2 (clear 4, end 5, 3-bit codes). A clear code
    // after every second literal keeps the table from growing, so every code
    // stays 3 bits wide: large but valid for any decoder.
    std::vector<unsigned char> packed;
    unsigned buffer = 0;
    int bits = 0;
    auto code = [&](unsigned value) {
      buffer |= value << bits;
      bits += 3;
      while (bits >= 8) {
        packed.push_back(static_cast<unsigned char>(buffer & 0xFF));
        buffer >>= 8;
        bits -= 8;
      }
    };
    for (size_t i = 0; i < frame.indices.size(); ++i) {
      if (i % 2 == 0) code(4);
      code(frame.indices[i] & 3u);
    }
    code(5);
    if (bits > 0) packed.push_back(static_cast<unsigned char>(buffer & 0xFF));

    byte(2);
    for (size_t at = 0; at < packed.size(); at += 255) {
      const size_t n = packed.size() - at < 255 ? packed.size() - at : 255;
      byte(static_cast<unsigned>(n));
      out.insert(out.end(), packed.begin() + static_cast<std::ptrdiff_t>(at),
                 packed.begin() + static_cast<std::ptrdiff_t>(at + n));
    }
    byte(0);
  }
  byte(0x3B);
  return out;
}

// A frame of one colour.
inline GifFrame SolidGifFrame(int width, int height, std::uint8_t index, std::uint16_t delay) {
  return GifFrame{std::vector<std::uint8_t>(static_cast<size_t>(width) * static_cast<size_t>(height), index), delay};
}

}  // namespace tvtest
