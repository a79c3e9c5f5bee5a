#include "toolkit/core/image.h"

#include <cstddef>
#include <cstring>
#include <utility>

#include "toolkit/core/text.h"

namespace tk {

// Everything behind one image. Copies of an Ex_Image share one Holder, so the
// handles are freed exactly once, when the last record lets go.
struct Ex_Image::Holder {
  ImagePtr image;
  GlobalHandle block;       // encoded bytes the image may re-read (memory loads)
  ComPtr<IStream> stream;   // over block; does not own it
  BitmapPtr backing;        // owns the pixels of an image made from an alpha icon

  Holder() = default;
  Holder(const Holder&) = delete;
  Holder& operator=(const Holder&) = delete;
  ~Holder() {
    // The image may still read the stream and block, and may be drawing from
    // the backing bitmap's pixels: it goes first.
    image.reset();
    stream.Reset();
    block.reset();
    backing.reset();
  }
};

namespace {

GUID FrameDimensionTimeGuid() {
  const WideText text = ToWide(FrameDimensionTimeText);
  GUID guid{};
  CLSIDFromString(text.data(), &guid);
  return guid;
}

}  // namespace

Ex_Image::~Ex_Image() = default;
Ex_Image::Ex_Image(Ex_Image&&) noexcept = default;
Ex_Image& Ex_Image::operator=(Ex_Image&&) noexcept = default;

void Ex_Image::Destroy() { Release(); }

Ex_Image Ex_Image::Copy() const {
  Ex_Image copy;
  copy.holder_ = holder_;
  return copy;
}

void Ex_Image::Release() { holder_.reset(); }

GpImage* Ex_Image::LoadFromBytes(std::span<const unsigned char> bytes) {
  Release();
  if (bytes.empty()) return nullptr;  // nothing to decode; GlobalAlloc(0) would hand out a dud block
  auto holder = std::make_shared<Holder>();
  // Streams over global memory want a moveable block.
  holder->block.reset(GlobalAlloc(GMEM_MOVEABLE, bytes.size()));
  if (!holder->block) return nullptr;
  void* target = GlobalLock(holder->block.get());
  if (!target) return nullptr;
  std::memcpy(target, bytes.data(), bytes.size());
  GlobalUnlock(holder->block.get());

  if (CreateStreamOnHGlobal(holder->block.get(), FALSE, holder->stream.Put()) != S_OK) return nullptr;
  GdipLoadImageFromStream(holder->stream.get(), Out(holder->image));
  if (!holder->image) return nullptr;
  holder_ = std::move(holder);
  return holder_->image.get();
}

GpImage* Ex_Image::LoadFromFile(std::string_view fileName) {
  Release();
  const WideText name = ToWide(fileName);
  auto holder = std::make_shared<Holder>();
  GdipLoadImageFromFile(WidePtr(name), Out(holder->image));
  if (!holder->image) return nullptr;
  holder_ = std::move(holder);
  return holder_->image.get();
}

bool Ex_Image::CreateBitmap(int width, int height, int stride, std::optional<PixelFormat> format, BYTE* pixels) {
  Release();
  auto holder = std::make_shared<Holder>();
  GpBitmap* bitmap = nullptr;
  GdipCreateBitmapFromScan0(width, height, stride, format.value_or(PixelFormat32bppARGB), pixels, &bitmap);
  holder->image.reset(bitmap);
  if (!holder->image) return false;
  holder_ = std::move(holder);
  return true;
}

namespace {

// Plain conversion: GDI+ builds the bitmap from colour and mask.
ImagePtr BitmapFromIcon(HICON icon) {
  GpBitmap* bitmap = nullptr;
  GdipCreateBitmapFromHICON(icon, &bitmap);
  return ImagePtr(bitmap);
}

}  // namespace

GpImage* Ex_Image::LoadFromIcon(HICON icon) {
  Release();
  auto holder = std::make_shared<Holder>();

  ICONINFO info{};
  BITMAP colourInfo{};
  if (GetIconInfo(icon, &info)) {
    const BitmapHandle colour(info.hbmColor), mask(info.hbmMask);
    if (colour) GetObjectA(colour.get(), sizeof(colourInfo), &colourInfo);
    if (colourInfo.bmBitsPixel >= 32) {
      // GdipCreateBitmapFromHICON drops per-pixel alpha: read the colour bitmap
      // through a bitmap of our own and look at its bits as ARGB instead.
      const BitmapHandle copy(static_cast<HBITMAP>(CopyImage(colour.get(), IMAGE_BITMAP, 0, 0, 0)));
      const int w = colourInfo.bmWidth, h = colourInfo.bmHeight;
      GpBitmap* backing = nullptr;
      GdipCreateBitmapFromHBITMAP(copy.get(), nullptr, &backing);
      holder->backing.reset(backing);
      PixelFormat format = 0;
      GdipGetImagePixelFormat(backing, &format);
      const GpRect whole(0, 0, w, h);
      BitmapData locked{};
      if (backing && GdipBitmapLockBits(backing, &whole, ImageLockModeRead, format, &locked) == Ok) {
        GpBitmap* argb = nullptr;
        GdipCreateBitmapFromScan0(w, h, locked.Stride, PixelFormat32bppARGB, static_cast<BYTE*>(locked.Scan0),
                                  &argb);
        holder->image.reset(argb);
        bool softAlpha = false;
        for (int y = 0; argb && y < h && !softAlpha; ++y) {
          for (int x = 0; x < w; ++x) {
            ARGB pixel = 0;
            GdipBitmapGetPixel(argb, x, y, &pixel);
            const ARGB alpha = pixel >> 24;
            if (alpha >= 1 && alpha <= 254) {
              softAlpha = true;
              break;
            }
          }
        }
        GdipBitmapUnlockBits(backing, &locked);
        if (softAlpha) {
          holder_ = std::move(holder);
          return holder_->image.get();
        }
      }
      // Alpha only 0 or 255: no real alpha channel, the mask decides.
      holder->image.reset();
      holder->backing.reset();
    }
  }
  holder->image = BitmapFromIcon(icon);
  if (!holder->image) return nullptr;
  holder_ = std::move(holder);
  return holder_->image.get();
}

GpImage* Ex_Image::LoadFromBitmap(HBITMAP bitmap) {
  Release();
  auto holder = std::make_shared<Holder>();
  GpBitmap* image = nullptr;
  GdipCreateBitmapFromHBITMAP(bitmap, nullptr, &image);
  holder->image.reset(image);
  if (!holder->image) return nullptr;
  holder_ = std::move(holder);
  return holder_->image.get();
}

GpImage* Ex_Image::Handle() const { return holder_ ? holder_->image.get() : nullptr; }

void Ex_Image::SetHandle(GpImage* image) {
  if (image == Handle()) return;  // already ours: adopting it twice would free it twice
  // The previous image is not disposed here: it is released with the last
  // record that still holds it (none but this one unless Copy was used).
  auto holder = std::make_shared<Holder>();
  holder->image.reset(image);
  holder_ = image ? std::move(holder) : nullptr;
}

UINT Ex_Image::Width() const {
  UINT width = 0;
  if (GpImage* image = Handle(); image && GdipGetImageWidth(image, &width) != Ok) width = 0;
  return width;
}

UINT Ex_Image::Height() const {
  UINT height = 0;
  if (GpImage* image = Handle(); image && GdipGetImageHeight(image, &height) != Ok) height = 0;
  return height;
}

ARGB Ex_Image::Pixel(int x, int y) const {
  ARGB colour = 0;
  GpImage* image = Handle();
  if (!image || GdipBitmapGetPixel(static_cast<GpBitmap*>(image), x, y, &colour) != Ok) return 0;
  return colour;
}

UINT Ex_Image::FrameCount() const {
  GpImage* image = Handle();
  if (!image) return 0;
  const GUID time = FrameDimensionTimeGuid();
  UINT count = 0;
  if (GdipImageGetFrameCount(image, &time, &count) != Ok) return 0;
  return count;
}

bool Ex_Image::FrameDelays(std::vector<std::int32_t>& delays) const {
  GpImage* image = Handle();
  if (!image) return false;
  UINT size = 0;
  if (GdipGetPropertyItemSize(image, FrameDelayProperty, &size) != Ok || size < sizeof(PropertyItem)) return false;
  // PropertyItem holds a pointer, so the buffer is allocated with its alignment.
  std::vector<std::max_align_t> buffer((size + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t));
  auto* item = reinterpret_cast<PropertyItem*>(buffer.data());
  if (GdipGetPropertyItem(image, FrameDelayProperty, size, item) != Ok) return false;
  const bool isLong = item->type == PropertyTagTypeLong || item->type == PropertyTagTypeSLONG;
  if (!isLong || item->length == 0 || !item->value) return false;
  delays.assign(item->length / 4, 0);
  std::memcpy(delays.data(), item->value, delays.size() * 4);
  return true;
}

bool Ex_Image::SelectFrame(UINT index) {
  GpImage* image = Handle();
  if (!image) return false;
  const GUID time = FrameDimensionTimeGuid();
  return GdipImageSelectActiveFrame(image, &time, index) == Ok;
}

void Ex_Image::RotateFlip(RotateFlipType type) {
  if (GpImage* image = Handle()) GdipImageRotateFlip(image, type);
}

}  // namespace tk
