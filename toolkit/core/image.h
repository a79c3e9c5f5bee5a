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
  Ex_Image Copy() const;  // a second record on the same image
  void Release();
  GpImage* LoadFromBytes(std::span<const unsigned char> bytes);
  GpImage* LoadFromFile(std::string_view fileName);
  bool CreateBitmap(int width, int height, int stride, std::optional<PixelFormat> format = std::nullopt,
                    BYTE* pixels = nullptr);
  GpImage* LoadFromIcon(HICON icon);
  GpImage* LoadFromBitmap(HBITMAP bitmap);
  GpImage* Handle() const;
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
