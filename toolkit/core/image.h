#pragma once
// Ex_Image: the holder of one GDI+ image (skins, caption strip, pictures,
// icon strip). Loads from encoded bytes, files, icons and bitmaps; walks the
// frames of animated images; owns everything it holds.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "toolkit/core/handles.h"

namespace tk {

inline constexpr char FrameDimensionTimeText[] = "{6AEDBD6D-3FB5-418A-83A6-7F45229DC872}";
inline constexpr PROPID FrameDelayProperty = 0x5100;

class Ex_Image {
 public:
  Ex_Image() = default;
  ~Ex_Image();
  Ex_Image(Ex_Image&&) noexcept;
  Ex_Image& operator=(Ex_Image&&) noexcept;
  Ex_Image(const Ex_Image&) = delete;
  Ex_Image& operator=(const Ex_Image&) = delete;

  // Operations in the order of their slots.
  void Destroy();
  // A second record on the same image. Copies share everything the image
  // needs; it is freed once, when the last record releases it.
  Ex_Image Copy() const;
  void Release();
  GpImage* LoadFromBytes(std::span<const unsigned char> bytes);
  GpImage* LoadFromFile(std::string_view fileName);
  bool CreateBitmap(int width, int height, int stride, std::optional<PixelFormat> format = std::nullopt,
                    BYTE* pixels = nullptr);
  GpImage* LoadFromIcon(HICON icon);
  GpImage* LoadFromBitmap(HBITMAP bitmap);
  GpImage* Handle() const;
  // Adopts image (owned from now on). The previous image is not disposed
  // here but released with its last record; setting the held image again
  // changes nothing.
  void SetHandle(GpImage* image);
  UINT Width() const;
  UINT Height() const;
  ARGB Pixel(int x, int y) const;
  UINT FrameCount() const;
  bool FrameDelays(std::vector<std::int32_t>& delays) const;
  bool SelectFrame(UINT index);
  void RotateFlip(RotateFlipType type);

 private:
  struct Holder;  // image, memory block, stream, backing bitmap
  std::shared_ptr<Holder> holder_;
};

}  // namespace tk
