/*
 * Checks the file header and the info header, creates a DIB section with that info header, and
 * copies the pixel rows into it in one piece.
 */
#include "form/bitmap_file.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace form {

tk::BitmapHandle BitmapFromBmpFile(std::span<const unsigned char> file) {
  BITMAPFILEHEADER fileHeader{};
  BITMAPINFOHEADER info{};
  if (file.size() < sizeof(fileHeader) + sizeof(info)) return nullptr;
  std::memcpy(&fileHeader, file.data(), sizeof(fileHeader));
  std::memcpy(&info, file.data() + sizeof(fileHeader), sizeof(info));
  if (fileHeader.bfType != 0x4D42 || info.biSize < sizeof(info) || info.biCompression != BI_RGB ||
      (info.biBitCount != 24 && info.biBitCount != 32) || info.biWidth <= 0 || info.biHeight == 0 ||
      info.biWidth > 0x8000 || info.biHeight > 0x8000 || info.biHeight < -0x8000) {
    return nullptr;
  }
  // Each row is padded to 4 bytes. For a width of 17 at 24 bits: (408 + 31) / 32 × 4 = 52 bytes.
  const std::uint64_t stride = (static_cast<std::uint64_t>(info.biWidth) * info.biBitCount + 31) / 32 * 4;
  // A negative height means the rows are stored top-down; the byte count is the same either way.
  const std::uint64_t size = stride * static_cast<std::uint64_t>(std::abs(info.biHeight));
  // The offset is checked first, so the subtraction cannot wrap.
  if (fileHeader.bfOffBits > file.size() || size > file.size() - fileHeader.bfOffBits) return nullptr;

  BITMAPINFO header{};
  header.bmiHeader = info;
  // The file's header may be larger than BITMAPINFOHEADER, but only that part was copied. A
  // biSizeImage of 0 lets the system compute the size for BI_RGB.
  header.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  header.bmiHeader.biSizeImage = 0;
  void* bits = nullptr;
  tk::BitmapHandle bitmap(CreateDIBSection(nullptr, &header, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!bitmap || bits == nullptr) return nullptr;
  std::memcpy(bits, file.data() + fileHeader.bfOffBits, static_cast<size_t>(size));
  return bitmap;
}

}  // namespace form
