// Ex_Image under Wine's GDI+: loads from bytes, files, icons and bitmaps,
// GIF frames and delays, copies and the order in which handles are freed.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "data/images/builtin_images.h"
#include "tests/support/call_log.h"
#include "toolkit/core/image.h"
#include "tests/support/gif_writer.h"
#include "tests/support/icons.h"
#include "tests/support/import_hook.h"
#include "tests/support/pixels.h"
#include "tests/support/toolkit_env.h"

namespace {

using namespace Gdiplus;
using tvtest::Hex;
using tvtest::PixelAt;

// ---- call recording --------------------------------------------------------

// The frees (and the block allocations) the image makes while it lives, in
// order, with handles named by the test: "GdipDisposeImage(first)",
// "GlobalFree(block 1)".
class Recording {
 public:
  // Hooks four imports for the object's lifetime and logs each call in order, naming handles
  // through names_.
  Recording()
      : dispose_("gdiplus.dll", "GdipDisposeImage",
                 [this](auto real, GpImage* image) {
                   // Logged before the real call, so the entry is in place even if disposal fails.
                   calls.push_back("GdipDisposeImage(" + NameOf(image) + ")");
                   return real(image);
                 }),
        free_("kernel32.dll", "GlobalFree",
              [this](auto real, HGLOBAL block) {
                calls.push_back("GlobalFree(" + NameOf(block) + ")");
                return real(block);
              }),
        alloc_("kernel32.dll", "GlobalAlloc",
               [this](auto real, UINT flags, SIZE_T size) {
                 // The real allocation runs first, so the new block can be named. Blocks are
                 // numbered from 1 in allocation order.
                 HGLOBAL block = real(flags, size);
                 names_[block] = "block " + std::to_string(++blocks_);
                 calls.push_back("GlobalAlloc -> " + names_[block]);
                 return block;
               }),
        fromIcon_("gdiplus.dll", "GdipCreateBitmapFromHICON", [this](auto real, HICON icon, GpBitmap** bitmap) {
          calls.push_back("GdipCreateBitmapFromHICON");
          return real(icon, bitmap);
        }) {}
  // True only when all four hooks are in place.
  bool Installed() const {
    return dispose_.Installed() && free_.Installed() && alloc_.Installed() && fromIcon_.Installed();
  }
  // The name applies only to entries logged from now on. Earlier entries keep their text.
  void Name(const void* p, const std::string& name) { names_[p] = name; }
  void Clear() { calls.clear(); }

  tvtest::CallLog calls;

 private:
  std::string NameOf(const void* p) const {
    auto it = names_.find(p);
    // Handles never named are logged as "other".
    return it == names_.end() ? "other" : it->second;
  }

  std::map<const void*, std::string> names_;
  int blocks_ = 0;
  tvtest::Intercept<GpStatus, GpImage*> dispose_;
  tvtest::Intercept<HGLOBAL, HGLOBAL> free_;
  tvtest::Intercept<HGLOBAL, UINT, SIZE_T> alloc_;
  tvtest::Intercept<GpStatus, HICON, GpBitmap**> fromIcon_;
};

// ---- fixtures --------------------------------------------------------------

constexpr std::array<std::uint32_t, 4> kPalette = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};

// Three solid 6 x 4 frames in palette entries 0, 1 and 2 (red, green, blue), with delays 10, 25
// and 0.
std::vector<unsigned char> ThreeFrameGif() {
  return tvtest::MakeGif(6, 4, kPalette,
                         {tvtest::SolidGifFrame(6, 4, 0, 10), tvtest::SolidGifFrame(6, 4, 1, 25),
                          tvtest::SolidGifFrame(6, 4, 2, 0)});
}

std::vector<unsigned char> PngBytes() {
  // Copies the embedded caption strip PNG, 729 x 20, into a vector.
  const data::Bytes png = data::CaptionStripPng();
  return {png.begin(), png.end()};
}

// 16 x 16 red square; soft: a half-transparent rim and clear corners.
tvtest::Icon RedIcon(bool softRim) {
  // Corners clear, interior opaque red. The rim is half-transparent red when soft, and clear
  // otherwise.
  auto pixel = [softRim](int x, int y) -> std::uint32_t {
    const bool corner = (x == 0 || x == 15) && (y == 0 || y == 15);
    const bool rim = x == 0 || y == 0 || x == 15 || y == 15;
    if (corner) return 0x00000000;
    if (rim) return softRim ? 0x80FF0000 : 0x00000000;
    return 0xFFFF0000;
  };
  // Only the hard icon masks its rim, so the soft icon relies on alpha alone.
  auto masked = [softRim](int x, int y) {
    const bool rim = x == 0 || y == 0 || x == 15 || y == 15;
    return rim && !softRim;
  };
  // A 16 x 16 icon with a 32-bit colour bitmap.
  return tvtest::MakeIcon(16, 32, pixel, masked);
}

// ---- loading from bytes ----------------------------------------------------

TEST(ImageBytes, EmptyOrUndecodableBytesLeaveTheObjectEmpty) {
  tk::Ex_Image image;
  // The first successful load gives the failed load below an image to discard.
  ASSERT_NE(image.LoadFromBytes(PngBytes()), nullptr);
  EXPECT_EQ(image.LoadFromBytes({}), nullptr);
  EXPECT_EQ(image.Handle(), nullptr) << "the previous image went with the failed load";
  EXPECT_EQ(image.Width(), 0u);
  EXPECT_EQ(image.Height(), 0u);

  // Installed after the first two loads, so only the junk load's calls are logged.
  Recording recording;
  ASSERT_TRUE(recording.Installed());
  const unsigned char junk[] = {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'};
  EXPECT_EQ(image.LoadFromBytes(junk), nullptr);
  EXPECT_EQ(image.Handle(), nullptr);
  EXPECT_TRUE(tvtest::SameCalls({"GlobalAlloc -> block 1", "GlobalFree(block 1)"}, recording.calls))
      << "the block of a failed load is freed at once";
}

TEST(ImageBytes, PngDecodesAndHasNoFrameDelays) {
  tk::Ex_Image image;
  ASSERT_NE(image.LoadFromBytes(PngBytes()), nullptr);
  EXPECT_EQ(image.Width(), 729u);
  EXPECT_EQ(image.Height(), 20u);
  EXPECT_EQ(image.FrameCount(), 1u);
  // Seeded with 7, so the check below shows a PNG leaves the vector untouched.
  std::vector<std::int32_t> delays = {7};
  EXPECT_FALSE(image.FrameDelays(delays));
  EXPECT_EQ(delays, std::vector<std::int32_t>{7}) << "left alone when there are none";
}

TEST(ImageBytes, LoadingTwiceReleasesTheFirstBeforeTheSecondLoad) {
  Recording recording;
  ASSERT_TRUE(recording.Installed());
  tk::Ex_Image image;
  GpImage* first = image.LoadFromBytes(PngBytes());
  ASSERT_NE(first, nullptr);
  recording.Name(first, "first");
  GpImage* second = image.LoadFromBytes(ThreeFrameGif());
  ASSERT_NE(second, nullptr);
  recording.Name(second, "second");
  image.Release();
  image.Release();  // harmless on an empty object
  // Each image is disposed before its own block is freed, and the first pair finishes before the
  // second block is allocated. The second Release logs nothing.
  EXPECT_TRUE(tvtest::SameCalls(
      {
          "GlobalAlloc -> block 1",
          "GdipDisposeImage(first)",
          "GlobalFree(block 1)",
          "GlobalAlloc -> block 2",
          "GdipDisposeImage(second)",
          "GlobalFree(block 2)",
      },
      recording.calls));
}

// ---- GIF frames --------------------------------------------------------------

TEST(ImageGif, FramesDelaysAndSelection) {
  tk::Ex_Image image;
  ASSERT_NE(image.LoadFromBytes(ThreeFrameGif()), nullptr);
  EXPECT_EQ(image.Width(), 6u);
  EXPECT_EQ(image.Height(), 4u);
  ASSERT_EQ(image.FrameCount(), 3u);

  std::vector<std::int32_t> delays;
  ASSERT_TRUE(image.FrameDelays(delays));
  // The delays come back exactly as the writer stored them, with no conversion.
  EXPECT_EQ(delays, (std::vector<std::int32_t>{10, 25, 0})) << "hundredths of a second, as stored";

  // Each frame is one palette colour; the encoded bytes stay with the image,
  // so frames can still be decoded long after the load.
  const ARGB expected[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF};
  // A non-sequential order that revisits frame 2 shows that each selection picks its frame
  // directly.
  for (UINT k : {2u, 0u, 1u, 2u}) {
    SCOPED_TRACE("frame " + std::to_string(k));
    ASSERT_TRUE(image.SelectFrame(k));
    EXPECT_TRUE(PixelAt(image, 0, 0, expected[k]));
    EXPECT_TRUE(PixelAt(image, 5, 3, expected[k]));
  }
  // Index 3 is one past the last of three frames.
  EXPECT_FALSE(image.SelectFrame(3)) << "past the last frame";
}

// ---- files -----------------------------------------------------------------

TEST(ImageFile, LoadsFromAnAnsiPath) {
  char folder[MAX_PATH] = {};
  ASSERT_GT(GetTempPathA(MAX_PATH, folder), 0u);
  const std::string path = std::string(folder) + "测试图片.png";  // GBK on disk
  const std::vector<unsigned char> png = PngBytes();
  // Written through the narrow path, the same path LoadFromFile receives below.
  FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  std::fwrite(png.data(), 1, png.size(), file);
  std::fclose(file);

  tk::Ex_Image image;
  EXPECT_NE(image.LoadFromFile(path), nullptr);
  EXPECT_EQ(image.Width(), 729u);
  image.Release();  // GDI+ may keep the file open while the image lives
  // Deleted after Release, so the file is no longer held open.
  DeleteFileA(path.c_str());

  // A missing file returns null and leaves the object empty.
  EXPECT_EQ(image.LoadFromFile(std::string(folder) + "no such file.png"), nullptr);
  EXPECT_EQ(image.Handle(), nullptr);
}

// ---- icons -----------------------------------------------------------------

TEST(ImageIcon, SoftAlphaIsKeptThroughTheBackingBitmap) {
  tvtest::Icon icon = RedIcon(true);
  ASSERT_NE(icon, nullptr);
  Recording recording;
  ASSERT_TRUE(recording.Installed());
  tk::Ex_Image image;
  GpImage* handle = image.LoadFromIcon(icon.get());
  ASSERT_NE(handle, nullptr);
  // Named after the load, so only the calls Release makes are checked against it.
  recording.Name(handle, "icon image");
  EXPECT_EQ(image.Width(), 16u);
  EXPECT_EQ(image.Height(), 16u);
  EXPECT_TRUE(PixelAt(image, 8, 8, 0xFFFF0000));
  // An alpha of 0x80 on the rim shows the alpha channel was read rather than the mask.
  EXPECT_TRUE(PixelAt(image, 8, 0, 0x80FF0000)) << "the half-transparent rim survives";
  EXPECT_TRUE(PixelAt(image, 0, 8, 0x80FF0000));
  EXPECT_EQ(tvtest::Alpha(image.Pixel(0, 0)), 0) << "clear corner";

  // The image reads the backing bitmap's pixels, so it is disposed first.
  image.Release();
  // The backing bitmap is never named, so it logs as "other".
  EXPECT_TRUE(tvtest::SameCalls({"GdipDisposeImage(icon image)", "GdipDisposeImage(other)"}, recording.calls))
      << "no GdipCreateBitmapFromHICON on this path; image, then backing bitmap";
}

TEST(ImageIcon, HardAlphaAndLowDepthIconsGoThroughGdiplus) {
  // The 32-bit icon is scanned first (a scratch ARGB view and its backing
  // bitmap, both thrown away when no alpha between 1 and 254 turns up).
  const tvtest::CallLog scanned = {"GdipDisposeImage(other)", "GdipDisposeImage(other)",
                                    "GdipCreateBitmapFromHICON", "GdipDisposeImage(icon image)"};
  // The direct path converts through GdipCreateBitmapFromHICON and keeps only the resulting image.
  const tvtest::CallLog direct = {"GdipCreateBitmapFromHICON", "GdipDisposeImage(icon image)"};
  struct Case {
    const char* name;
    tvtest::Icon icon;
    const tvtest::CallLog* expected;
    const tvtest::CallLog* alsoAllowed;
  } cases[] = {
      {"32-bit, alpha 0 and 255 only", RedIcon(false), &scanned, nullptr},
      // Wine keeps every icon's colour bitmap at 32 bits, so GetIconInfo never
      // reports 24 here and the icon is scanned like the one above; Windows
      // may hand back the 24-bit bitmap and convert directly.
      {"24-bit with mask",
       tvtest::MakeIcon(
           16, 24, [](int, int) -> std::uint32_t { return 0xFFFF0000; },
           [](int x, int y) { return x == 0 || y == 0 || x == 15 || y == 15; }),
       &direct, &scanned},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(c.icon, nullptr);
    Recording recording;
    tk::Ex_Image image;
    GpImage* handle = image.LoadFromIcon(c.icon.get());
    ASSERT_NE(handle, nullptr);
    // Named after the load, so the scratch disposals made while loading log as "other".
    recording.Name(handle, "icon image");
    EXPECT_TRUE(PixelAt(image, 8, 8, 0xFFFF0000));
    // In both icons the rim is masked, so its pixels must come out clear.
    EXPECT_EQ(tvtest::Alpha(image.Pixel(0, 8)), 0) << "the mask makes the rim transparent";
    image.Release();
    // The alternative sequence passes without the main check. Any other sequence must match the
    // expected one.
    if (c.alsoAllowed && recording.calls == *c.alsoAllowed) continue;
    EXPECT_TRUE(tvtest::SameCalls(*c.expected, recording.calls)) << "converted by GDI+, nothing else kept";
  }
}

// ---- bitmaps, blank bitmaps, queries ------------------------------------------

TEST(ImageBitmap, FromGdiBitmapAndFromPixels) {
  BITMAPINFO info{};
  // Height -2 makes a top-down 3 x 2 section at 32 bits, so the six words below fill row 0 and
  // then row 1.
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), 3, -2, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(dib, nullptr);
  const std::uint32_t rows[6] = {0x112233, 0x445566, 0x778899, 0xAABBCC, 0xDDEEFF, 0x010203};
  std::memcpy(bits, rows, sizeof(rows));

  tk::Ex_Image image;
  ASSERT_NE(image.LoadFromBitmap(dib), nullptr);
  DeleteObject(dib);  // GDI+ made its own copy
  EXPECT_EQ(image.Width(), 3u);
  EXPECT_EQ(image.Height(), 2u);
  // The source has no alpha byte set, and the image reads as opaque 0xFF112233.
  EXPECT_TRUE(PixelAt(image, 0, 0, 0xFF112233));
  EXPECT_TRUE(PixelAt(image, 2, 1, 0xFF010203));

  // A blank bitmap over caller pixels, default format 32-bit ARGB.
  std::uint32_t pixels[4] = {0x80102030, 0xFF405060, 0x00000000, 0xFFFFFFFF};
  ASSERT_TRUE(image.CreateBitmap(2, 2, 8, std::nullopt, reinterpret_cast<BYTE*>(pixels)));
  PixelFormat format = 0;
  tk::GdipGetImagePixelFormat(image.Handle(), &format);
  EXPECT_EQ(format, PixelFormat32bppARGB);
  // 0x80102030 reads back unchanged, so the pixels are kept straight rather than premultiplied.
  EXPECT_TRUE(PixelAt(image, 0, 0, 0x80102030));
  EXPECT_TRUE(PixelAt(image, 1, 0, 0xFF405060));

  // A zero width fails and also discards the previous bitmap.
  EXPECT_FALSE(image.CreateBitmap(0, 5, 0)) << "no empty bitmaps";
  EXPECT_EQ(image.Handle(), nullptr);
  // On an empty object, Pixel and FrameCount give 0, and FrameDelays and SelectFrame give false.
  EXPECT_EQ(image.Pixel(0, 0), 0u) << "queries on an empty object give 0";
  EXPECT_EQ(image.FrameCount(), 0u);
  std::vector<std::int32_t> delays;
  EXPECT_FALSE(image.FrameDelays(delays));
  EXPECT_FALSE(image.SelectFrame(0));
  image.RotateFlip(Rotate90FlipNone);  // nothing to turn: no effect, no crash
}

TEST(ImageBitmap, RotateFlipTurnsTheImage) {
  std::uint32_t pixels[2] = {0xFFFF0000, 0xFF0000FF};  // red, blue side by side
  tk::Ex_Image image;
  ASSERT_TRUE(image.CreateBitmap(2, 1, 8, PixelFormat32bppARGB, reinterpret_cast<BYTE*>(pixels)));
  // A quarter turn makes the 2 x 1 image 1 x 2.
  image.RotateFlip(Rotate90FlipNone);
  ASSERT_EQ(image.Width(), 1u);
  ASSERT_EQ(image.Height(), 2u);
  EXPECT_TRUE(PixelAt(image, 0, 0, 0xFFFF0000)) << "a clockwise quarter turn puts the left pixel on top";
  EXPECT_TRUE(PixelAt(image, 0, 1, 0xFF0000FF));
  // Flipping the 1 x 2 column vertically swaps its two pixels, putting blue on top.
  image.RotateFlip(RotateNoneFlipY);
  EXPECT_TRUE(PixelAt(image, 0, 0, 0xFF0000FF));
}

// ---- copies and handles --------------------------------------------------------

TEST(ImageHandles, CopiesShareTheImageAndFreeItOnce) {
  Recording recording;
  tk::Ex_Image original;
  GpImage* handle = original.LoadFromBytes(ThreeFrameGif());
  ASSERT_NE(handle, nullptr);
  recording.Name(handle, "gif");
  // Cleared after naming, so the load's own allocation stays out of the check.
  recording.Clear();
  {
    // The copy holds the same GpImage handle, not a duplicate.
    tk::Ex_Image copy = original.Copy();
    EXPECT_EQ(copy.Handle(), handle);
    // Releasing the original frees nothing while the copy still holds the image.
    original.Release();
    EXPECT_EQ(original.Handle(), nullptr);
    EXPECT_TRUE(recording.calls.empty()) << "the copy still holds the image";
    ASSERT_TRUE(copy.SelectFrame(1)) << "and its encoded bytes";
    EXPECT_TRUE(PixelAt(copy, 0, 0, 0xFF00FF00));
    // Only one dispose and one free are expected for this Destroy and Release together, as the
    // check after the block shows.
    copy.Destroy();
    copy.Release();
  }
  // Block 1 is the load's block, counted from when the Recording was made.
  EXPECT_TRUE(tvtest::SameCalls({"GdipDisposeImage(gif)", "GlobalFree(block 1)"}, recording.calls));
}

TEST(ImageHandles, SetHandleAdoptsAndReleasesThePreviousImage) {
  Recording recording;
  GpBitmap *a = nullptr, *b = nullptr;
  // With stride 0 and no pixel buffer, GDI+ allocates the 4 x 4 bitmap itself.
  tk::GdipCreateBitmapFromScan0(4, 4, 0, PixelFormat32bppARGB, nullptr, &a);
  tk::GdipCreateBitmapFromScan0(5, 5, 0, PixelFormat32bppARGB, nullptr, &b);
  ASSERT_TRUE(a && b);
  recording.Name(a, "a");
  recording.Name(b, "b");
  {
    tk::Ex_Image image;
    image.SetHandle(a);
    EXPECT_EQ(image.Width(), 4u);
    // Adopting the handle already held frees nothing.
    image.SetHandle(a);  // the same handle again: nothing to free
    EXPECT_TRUE(recording.calls.empty());
    // Adopting b disposes a. Leaving the block disposes b.
    image.SetHandle(b);  // a has no other holder now
    EXPECT_EQ(image.Width(), 5u);
  }
  EXPECT_TRUE(tvtest::SameCalls({"GdipDisposeImage(a)", "GdipDisposeImage(b)"}, recording.calls));

  // While a copy still holds the previous image it stays alive for the copy.
  recording.Clear();
  GpBitmap *c = nullptr, *d = nullptr;
  tk::GdipCreateBitmapFromScan0(6, 6, 0, PixelFormat32bppARGB, nullptr, &c);
  tk::GdipCreateBitmapFromScan0(7, 7, 0, PixelFormat32bppARGB, nullptr, &d);
  recording.Name(c, "c");
  recording.Name(d, "d");
  tk::Ex_Image image;
  image.SetHandle(c);
  tk::Ex_Image copy = image.Copy();
  // c is kept alive by the copy, so replacing it logs nothing.
  image.SetHandle(d);
  EXPECT_EQ(copy.Width(), 6u);
  EXPECT_TRUE(recording.calls.empty());
  copy.Release();
  image.Release();
  // c goes with the copy's Release, and d goes with the image's.
  EXPECT_TRUE(tvtest::SameCalls({"GdipDisposeImage(c)", "GdipDisposeImage(d)"}, recording.calls));
}

TEST(ImageHandles, MovedFromObjectIsEmpty) {
  tk::Ex_Image image;
  GpImage* handle = image.LoadFromBytes(PngBytes());
  tk::Ex_Image moved = std::move(image);
  EXPECT_EQ(moved.Handle(), handle);
  EXPECT_EQ(image.Handle(), nullptr);
  // Release on the moved-from object is harmless, and the moved-to object keeps the 729 px width.
  image.Release();
  EXPECT_EQ(moved.Width(), 729u);
}

}  // namespace
