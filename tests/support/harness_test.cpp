// Guards the Wine environment every Windows test relies on: the ANSI code
// page is GBK and 宋体 resolves to an installed family.
#include <gtest/gtest.h>

#include "toolkit/core/gdiplus_api.h"

namespace {

TEST(Harness, AnsiCodePageIsGbk) { EXPECT_EQ(GetACP(), 936u); }

TEST(Harness, GdiplusFindsSongti) {
  Gdiplus::GdiplusStartupInput input;
  ULONG_PTR token = 0;
  ASSERT_EQ(Gdiplus::GdiplusStartup(&token, &input, nullptr), Gdiplus::Ok);
  Gdiplus::GpFontFamily* family = nullptr;
  EXPECT_EQ(Gdiplus::DllExports::GdipCreateFontFamilyFromName(L"\u5b8b\u4f53", nullptr, &family), Gdiplus::Ok)
      << "宋体 is not mapped to an installed font";
  if (family) Gdiplus::DllExports::GdipDeleteFontFamily(family);
}

}  // namespace
