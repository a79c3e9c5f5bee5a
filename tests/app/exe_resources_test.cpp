// What TarnwickVelmora.exe carries for the file manager and the task bar:
// its version resource and its icon, read back from the built exe the way
// the shell reads them.
#include <gtest/gtest.h>
#include <windows.h>
#include <shellapi.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "toolkit/core/handles.h"

namespace tvtest {
namespace {

std::vector<char> VersionBlock() {
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeA(TV_EXE_PATH, &ignored);
  std::vector<char> block(size);
  if (size == 0 || !GetFileVersionInfoA(TV_EXE_PATH, 0, size, block.data())) block.clear();
  return block;
}

std::string VersionString(std::vector<char>& block, const std::string& name) {
  char* value = nullptr;
  UINT length = 0;
  const std::string path = "\\StringFileInfo\\080404b0\\" + name;
  if (!VerQueryValueA(block.data(), path.c_str(), reinterpret_cast<void**>(&value), &length) || value == nullptr) {
    return "(missing)";
  }
  return value;
}

TEST(ExeResources, VersionNamesTheProductAndVersionOnePointOne) {
  std::vector<char> block = VersionBlock();
  ASSERT_FALSE(block.empty()) << "no version resource in " << TV_EXE_PATH;
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueA(block.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
  EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
  EXPECT_EQ(fixed->dwFileVersionMS, 0x00010001u);
  EXPECT_EQ(fixed->dwFileVersionLS, 0u);
  EXPECT_EQ(fixed->dwProductVersionMS, 0x00010001u);
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));

  WORD* translation = nullptr;
  ASSERT_TRUE(VerQueryValueA(block.data(), "\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation),
                             &length));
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
      {"OriginalFilename", "TarnwickVelmora.exe"},
      {"FileDescription", "TarnwickVelmora 无时装补丁生成器"},
  };
  for (const auto& s : strings) EXPECT_EQ(VersionString(block, s.name), s.value) << s.name;
}

// The 32-bit BGRA pixels (top-down) of one size in an icon file.
std::vector<std::uint32_t> IconFilePixels(int size) {
  std::ifstream in(TV_ICON_PATH, std::ios::binary);
  const std::vector<unsigned char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto u16 = [&](size_t at) { return static_cast<unsigned>(file[at] | file[at + 1] << 8); };
  auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
  std::vector<std::uint32_t> pixels;
  if (file.size() < 6) return pixels;
  for (unsigned n = 0; n < u16(4); ++n) {
    const size_t entry = 6 + 16 * n;
    if (file[entry] != size) continue;
    const size_t bits = u32(entry + 12) + 40;
    for (int y = size - 1; y >= 0; --y) {  // stored bottom-up
      for (int x = 0; x < size; ++x) pixels.push_back(u32(bits + 4 * (static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x))));
    }
  }
  return pixels;
}

std::vector<std::uint32_t> IconPixels(HICON icon, int size) {
  ICONINFO info{};
  std::vector<std::uint32_t> pixels;
  if (!GetIconInfo(icon, &info)) return pixels;
  tk::BitmapHandle colour(info.hbmColor);
  tk::BitmapHandle mask(info.hbmMask);
  BITMAPINFO format{};
  format.bmiHeader = {sizeof(BITMAPINFOHEADER), size, -size, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  pixels.resize(static_cast<size_t>(size) * static_cast<size_t>(size));
  tk::WindowDc screen(nullptr);
  if (GetDIBits(screen.get(), colour.get(), 0, static_cast<UINT>(size), pixels.data(), &format, DIB_RGB_COLORS) !=
      size) {
    pixels.clear();
  }
  return pixels;
}

TEST(ExeResources, IconGroupOneHoldsTheArtworksIconInEverySize) {
  EXPECT_EQ(ExtractIconExA(TV_EXE_PATH, -1, nullptr, nullptr, 0), 1u) << "one icon, shown for the exe";
  const HMODULE exe = LoadLibraryExA(TV_EXE_PATH, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  ASSERT_NE(exe, nullptr);
  for (int size : {16, 24, 32, 48}) {
    SCOPED_TRACE("size " + std::to_string(size));
    tk::IconHandle icon(static_cast<HICON>(LoadImageA(exe, MAKEINTRESOURCEA(1), IMAGE_ICON, size, size, 0)));
    ASSERT_TRUE(icon);
    const std::vector<std::uint32_t> want = IconFilePixels(size);
    ASSERT_EQ(want.size(), static_cast<size_t>(size * size)) << "size missing from the icon file";
    EXPECT_EQ(IconPixels(icon.get(), size), want) << "not the artwork's own picture at this size";
  }
  FreeLibrary(exe);
}

}  // namespace
}  // namespace tvtest
