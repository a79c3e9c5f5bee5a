// What the two shipped programs, TarnwickVelmora.exe and npkpatch.exe, carry:
// version resources and the program's icon, read back the way the shell
// reads them, and PE headers that show neither the build's time nor its
// folders. Their manifests: exe_manifest_test.cpp.
#include <gtest/gtest.h>
#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "shipped_programs.h"
#include "toolkit/core/handles.h"

namespace tvtest {
namespace {

// Reads the whole version resource. An empty vector means the file has none or could not be read.
std::vector<char> VersionBlock(const char* path) {
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeA(path, &ignored);
  std::vector<char> block(size);
  if (size == 0 || !GetFileVersionInfoA(path, 0, size, block.data())) block.clear();
  return block;
}

std::string VersionString(std::vector<char>& block, const std::string& name) {
  char* value = nullptr;
  UINT length = 0;
  // Looks the name up in the 080404b0 string table: language 0x0804 and code page 0x04b0 (1200),
  // the pair the translation check expects.
  const std::string path = "\\StringFileInfo\\080404b0\\" + name;
  if (!VerQueryValueA(block.data(), path.c_str(), reinterpret_cast<void**>(&value), &length) || value == nullptr) {
    // A missing entry reads "(missing)", so the failure message shows which string was absent.
    return "(missing)";
  }
  // value points into block, so the copy made here must happen while the block is alive.
  return value;
}

TEST(ExeResources, VersionNamesTheProductAndVersionOnePointOne) {
  for (const ShippedProgram& program : kShippedPrograms) {
    SCOPED_TRACE(program.file);
    std::vector<char> block = VersionBlock(program.path);
    ASSERT_FALSE(block.empty()) << "no version resource in " << program.path;
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueA(block.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    EXPECT_EQ(fixed->dwFileVersionMS, 0x00010001u);
    EXPECT_EQ(fixed->dwFileVersionLS, 0u);
    EXPECT_EQ(fixed->dwProductVersionMS, 0x00010001u);
    EXPECT_EQ(fixed->dwProductVersionLS, 0u);
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));

    WORD* translation = nullptr;
    ASSERT_TRUE(VerQueryValueA(block.data(), "\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation),
                               &length));
    // The translation value is pairs of WORDs, language then code page, so four bytes hold the
    // first pair.
    ASSERT_GE(length, 4u);
    EXPECT_EQ(translation[0], 0x0804) << "Chinese (PRC)";
    EXPECT_EQ(translation[1], 1200) << "Unicode strings";

    const struct {
      const char* name;
      const char* value;
    } strings[] = {
        {"ProductName", "TarnwickVelmora"},
        {"ProductVersion", "1.1"},
        {"FileVersion", "1.1.0.0"},
        {"OriginalFilename", program.file},
        {"FileDescription", program.description},
    };
    for (const auto& s : strings) EXPECT_EQ(VersionString(block, s.name), s.value) << s.name;
  }
}

// The 32-bit BGRA pixels (top-down) of one size in an icon file.
std::vector<std::uint32_t> IconFilePixels(int size) {
  std::ifstream in(TV_ICON_PATH, std::ios::binary);
  const std::vector<unsigned char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto u16 = [&](size_t at) { return static_cast<unsigned>(file[at] | file[at + 1] << 8); };
  auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
  std::vector<std::uint32_t> pixels;
  if (file.size() < 6) return pixels;
  // The image count is the WORD at offset 4. Each 16-byte directory entry follows the 6-byte
  // header, and the first byte of an entry is the image's width.
  for (unsigned n = 0; n < u16(4); ++n) {
    const size_t entry = 6 + 16 * n;
    if (file[entry] != size) continue;
    // The DWORD at 12 in the entry is the offset of the image data. Adding 40 skips its
    // BITMAPINFOHEADER to the first pixel row, read as 32-bit values.
    const size_t bits = u32(entry + 12) + 40;
    // Rows are reversed into top-down order to match IconPixels. At size 16 the first pixel pushed
    // is at bits + 4 × 240.
    for (int y = size - 1; y >= 0; --y) {  // stored bottom-up
      for (int x = 0; x < size; ++x) pixels.push_back(u32(bits + 4 * (static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x))));
    }
  }
  // Empty when no entry has this width, and 2 × size² values if two entries share it. The caller
  // asserts exactly size² values.
  return pixels;
}

std::vector<std::uint32_t> IconPixels(HICON icon, int size) {
  ICONINFO info{};
  std::vector<std::uint32_t> pixels;
  // GetIconInfo hands both bitmaps to the caller, so the mask is held here as well, though only
  // the colour bitmap is read.
  if (!GetIconInfo(icon, &info)) return pixels;
  tk::BitmapHandle colour(info.hbmColor);
  tk::BitmapHandle mask(info.hbmMask);
  BITMAPINFO format{};
  // A negative height asks for top-down rows, and 32 bits per pixel with BI_RGB gives BGRA words,
  // the layout IconFilePixels produces.
  format.bmiHeader = {sizeof(BITMAPINFOHEADER), size, -size, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  pixels.resize(static_cast<size_t>(size) * static_cast<size_t>(size));
  tk::WindowDc screen(nullptr);
  // GetDIBits returns the number of rows copied. Anything short of size clears the result so that
  // the comparison fails.
  if (GetDIBits(screen.get(), colour.get(), 0, static_cast<UINT>(size), pixels.data(), &format, DIB_RGB_COLORS) !=
      size) {
    pixels.clear();
  }
  return pixels;
}

TEST(ExeResources, IconGroupOneHoldsTheArtworksIconInEverySize) {
  // With index -1 and no output arrays, ExtractIconExA returns how many icons the file holds.
  EXPECT_EQ(ExtractIconExA(TV_EXE_PATH, -1, nullptr, nullptr, 0), 1u) << "one icon, shown for the exe";
  const HMODULE exe = LoadLibraryExA(TV_EXE_PATH, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  ASSERT_NE(exe, nullptr);
  for (int size : {16, 24, 32, 48}) {
    SCOPED_TRACE("size " + std::to_string(size));
    // LoadImageA picks the image from icon group 1 that best fits the requested size. Comparing it
    // with the icon file's image of that exact size shows that each size was carried over.
    tk::IconHandle icon(static_cast<HICON>(LoadImageA(exe, MAKEINTRESOURCEA(1), IMAGE_ICON, size, size, 0)));
    ASSERT_TRUE(icon);
    const std::vector<std::uint32_t> want = IconFilePixels(size);
    ASSERT_EQ(want.size(), static_cast<size_t>(size * size)) << "size missing from the icon file";
    EXPECT_EQ(IconPixels(icon.get(), size), want) << "not the artwork's own picture at this size";
  }
  FreeLibrary(exe);
}

// ---- Reproducible binaries ----

std::vector<unsigned char> FileBytes(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Reads little-endian fields of a PE file; out-of-range reads give 0xFFFFFFFF.
struct PeFile {
  std::vector<unsigned char> bytes;

  std::uint32_t U16(size_t at) const {
    // Out-of-range reads give 0xFFFFFFFF, so lookups built on them stay within the vector on a
    // truncated file.
    return at + 2 <= bytes.size() ? static_cast<std::uint32_t>(bytes[at] | bytes[at + 1] << 8) : 0xFFFFFFFFu;
  }
  std::uint32_t U32(size_t at) const {
    return at + 4 <= bytes.size() ? U16(at) | U16(at + 2) << 16 : 0xFFFFFFFFu;
  }
  // The DWORD at 0x3C locates the PE signature, and the COFF header starts four bytes after it.
  size_t Coff() const { return U32(0x3C) + 4; }
  // The COFF header is 20 bytes long, and the optional header follows it.
  size_t Optional() const { return Coff() + 20; }
  // Data directory <index>: {RVA, size}.
  std::pair<std::uint32_t, std::uint32_t> Directory(size_t index) const {
    // Magic 0x20B marks the 64-bit optional header, whose data directories start at 112 instead of
    // 96. Each directory is 8 bytes, RVA then size, so index 2 is resources and index 6 is debug.
    const size_t first = Optional() + (U16(Optional()) == 0x20B ? 112 : 96);
    return {U32(first + 8 * index), U32(first + 8 * index + 4)};
  }
  // File offset of a relative virtual address, through the section table.
  size_t Offset(std::uint32_t rva) const {
    // The section table follows the optional header, whose size is the WORD at 16 in the COFF
    // header. The section count is the WORD at 2.
    const size_t sections = Optional() + U16(Coff() + 16);
    for (size_t n = 0; n < U16(Coff() + 2); ++n) {
      const size_t at = sections + 40 * n;
      // A section spans the larger of its virtual and raw sizes from its virtual address. The file
      // offset is its raw-data pointer at +20 plus the distance into the section.
      const std::uint32_t start = U32(at + 12), size = std::max(U32(at + 8), U32(at + 16));
      if (rva >= start && rva < start + size) return U32(at + 20) + (rva - start);
    }
    // An address in no section gives bytes.size(), an offset at which ResourceStamps reads
    // nothing, so the stamp count assert fails.
    return bytes.size();
  }
};

// The time stamps of a resource directory and every directory below it.
void ResourceStamps(const PeFile& pe, size_t base, size_t at, int depth, std::vector<std::uint32_t>* stamps) {
  // Each directory header is 16 bytes, with its stamp at +4. Stopping past depth 3 bounds the
  // recursion one level below the language directories.
  if (depth > 3 || at + 16 > pe.bytes.size()) return;
  stamps->push_back(pe.U32(at + 4));
  // The sum of the named and numbered entry counts. The entries are 8 bytes each and follow the
  // header.
  const size_t entries = pe.U16(at + 12) + pe.U16(at + 14);
  for (size_t n = 0; n < entries; ++n) {
    const std::uint32_t target = pe.U32(at + 16 + 8 * n + 4);
    // A set high bit marks a subdirectory whose offset counts from the resource root, hence base
    // plus the low 31 bits. Leaf entries point to data and carry no stamp.
    if (target & 0x80000000u) ResourceStamps(pe, base, base + (target & 0x7FFFFFFFu), depth + 1, stamps);
  }
}

TEST(ExeReproducible, HeadersCarryNoBuildTimeAndNoSymbols) {
  for (const ShippedProgram& program : kShippedPrograms) {
    SCOPED_TRACE(program.file);
    PeFile pe{FileBytes(program.path)};
    ASSERT_GT(pe.bytes.size(), 1024u) << "cannot read " << program.path;
    ASSERT_EQ(pe.U32(pe.Coff() - 4), 0x00004550u) << "no PE signature";
    EXPECT_EQ(pe.U32(pe.Coff() + 4), 0u) << "COFF header time stamp: the build's time, not the fixed 0";
    EXPECT_EQ(pe.U32(pe.Coff() + 8), 0u) << "a COFF symbol table: not stripped";
    EXPECT_EQ(pe.U32(pe.Coff() + 12), 0u) << "COFF symbols: not stripped";
    EXPECT_EQ(pe.Directory(6).second, 0u) << "a debug directory";

    const auto [resourceRva, resourceSize] = pe.Directory(2);
    ASSERT_NE(resourceSize, 0u) << "no resources";
    const size_t root = pe.Offset(resourceRva);
    std::vector<std::uint32_t> stamps;
    ResourceStamps(pe, root, root, 0, &stamps);
    // A tree of one type, one name and one language yields exactly three stamps, root first.
    ASSERT_GE(stamps.size(), 3u) << "type, name and language directories";
    EXPECT_EQ(stamps, std::vector<std::uint32_t>(stamps.size(), 0u)) << "resource directory time stamps";
  }
}

TEST(ExeReproducible, NoBuildFolderAppearsInEitherBinary) {
  std::vector<std::string> folders;
  // Each folder is searched both as configured and with backslashes, since a binary may store
  // either spelling.
  for (std::string folder : {std::string(TV_SOURCE_DIR), std::string(TV_BINARY_DIR)}) {
    folders.push_back(folder);
    std::replace(folder.begin(), folder.end(), '/', '\\');
    folders.push_back(folder);  // as Wine's Z: drive spells it
  }
  for (const ShippedProgram& program : kShippedPrograms) {
    SCOPED_TRACE(program.file);
    const std::vector<unsigned char> bytes = FileBytes(program.path);
    ASSERT_FALSE(bytes.empty()) << "cannot read " << program.path;
    for (const std::string& folder : folders) {
      const auto found = std::search(bytes.begin(), bytes.end(), folder.begin(), folder.end());
      // The offset is the byte position of the first match. It is only meaningful when the
      // expectation fails.
      EXPECT_EQ(found, bytes.end()) << "\"" << folder << "\" at offset " << (found - bytes.begin());
    }
  }
}

}  // namespace
}  // namespace tvtest
