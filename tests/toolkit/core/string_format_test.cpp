// Ex_StringFormat: a private clone of the generic typographic format whose
// setters report success, and a wrapper that can be deleted twice.
#include <gtest/gtest.h>

#include "toolkit/core/string_format.h"
#include "tests/support/toolkit_env.h"

namespace {

using namespace Gdiplus;

// Creation clones the generic typographic format, so the handle must be new, differ from the
// shared pointer GDI+ hands out, and start with the same flags.
TEST(StringFormat, StartsAsAClearedTypographicClone) {
  tk::Ex_StringFormat format;
  EXPECT_EQ(format.Handle(), nullptr) << "no format before creation";
  format.CreateTypographic();
  ASSERT_NE(format.Handle(), nullptr);
  GpStringFormat* generic = nullptr;
  tk::GdipStringFormatGetGenericTypographic(&generic);
  EXPECT_NE(format.Handle(), generic) << "a copy, never GDI+'s shared object";

  INT flags = 0, genericFlags = 0;
  tk::GdipGetStringFormatFlags(format.Handle(), &flags);
  tk::GdipGetStringFormatFlags(generic, &genericFlags);
  EXPECT_EQ(flags, genericFlags);

  // Changing the clone leaves the shared generic format alone.
  EXPECT_EQ(format.SetFlags(StringFormatFlagsNoWrap | StringFormatFlagsMeasureTrailingSpaces), 1);
  // Reading the generic flags again after SetFlags shows the clone has its own state; if
  // CreateTypographic returned the shared object, NoWrap would appear here.
  tk::GdipGetStringFormatFlags(generic, &genericFlags);
  EXPECT_EQ(genericFlags & StringFormatFlagsNoWrap, 0);
}

// Each setter must return 1, and its value is read back from GDI+ through the handle, except
// alignment, which also round-trips through GetAlign.
TEST(StringFormat, SettersPassValuesThrough) {
  tk::Ex_StringFormat format;
  format.CreateTypographic();
  for (int align : {StringAlignmentCenter, StringAlignmentFar, StringAlignmentNear}) {
    EXPECT_EQ(format.SetAlign(align), 1);
    EXPECT_EQ(format.GetAlign(), align);
  }
  EXPECT_EQ(format.SetTrimming(StringTrimmingEllipsisCharacter), 1);
  StringTrimming trimming = StringTrimmingNone;
  tk::GdipGetStringFormatTrimming(format.Handle(), &trimming);
  EXPECT_EQ(trimming, StringTrimmingEllipsisCharacter);
  EXPECT_EQ(format.SetHotkeyPrefix(HotkeyPrefixShow), 1);
  INT prefix = 0;
  tk::GdipGetStringFormatHotkeyPrefix(format.Handle(), &prefix);
  EXPECT_EQ(prefix, HotkeyPrefixShow);
  EXPECT_EQ(format.SetFlags(6144), 1);
  INT flags = 0;
  tk::GdipGetStringFormatFlags(format.Handle(), &flags);
  EXPECT_EQ(flags, 6144);
}

// With no handle, every setter reports 0 and GetAlign answers Near.
TEST(StringFormat, SettersFailWithoutAFormat) {
  tk::Ex_StringFormat none;
  EXPECT_EQ(none.SetAlign(StringAlignmentCenter), 0) << "nothing created yet";
  EXPECT_EQ(none.SetTrimming(0), 0);
  EXPECT_EQ(none.SetHotkeyPrefix(0), 0);
  EXPECT_EQ(none.SetFlags(0), 0);
  EXPECT_EQ(none.GetAlign(), StringAlignmentNear);
}

// Copy must make its own format that carries the alignment. Deleting the original twice and then
// calling Destroy must leave the copy readable, and creating the format again brings back the
// default alignment.
TEST(StringFormat, DeleteTwiceAndCopies) {
  tk::Ex_StringFormat format;
  format.CreateTypographic();
  format.SetAlign(StringAlignmentCenter);
  tk::Ex_StringFormat copy = format.Copy();
  ASSERT_NE(copy.Handle(), nullptr);
  EXPECT_NE(copy.Handle(), format.Handle()) << "copies own their own format";
  EXPECT_EQ(copy.GetAlign(), StringAlignmentCenter);

  format.Delete();
  EXPECT_EQ(format.Handle(), nullptr);
  format.Delete();  // the edit box deletes on WM_DESTROY and again at exit
  format.Destroy();
  EXPECT_EQ(copy.GetAlign(), StringAlignmentCenter) << "the copy outlives the original";

  format.CreateTypographic();
  EXPECT_EQ(format.GetAlign(), StringAlignmentNear) << "created anew after a delete";
}

}  // namespace
