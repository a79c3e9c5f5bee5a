// Renders every drawing primitive of the toolkit and each built-in picture
// onto one sheet and saves it as PNG (the file name is the one argument).
// Everything is drawn by the toolkit's own routines, onto a DIB surface of
// the kind the windows use.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "data/images/builtin_images.h"
#include "toolkit/core/colour.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/fonts.h"
#include "toolkit/core/globals.h"
#include "toolkit/core/image.h"
#include "toolkit/core/startup.h"
#include "toolkit/core/surface.h"
#include "toolkit/core/text.h"

namespace {

using namespace tk;

// With the section heights below the content ends at y = 972: 16 at the start, then 232, 310, 108,
// 242 and 64.
constexpr int kWidth = 980, kHeight = 1040;
constexpr ARGB kPaper = 0xFFF2F2F2, kInk = 0xFF202020, kRule = 0xFFB0B0B0;

// Draws through a GpGraphics it does not create; each helper makes its own pen or brush per call,
// and the heading font belongs to the Sheet.
class Sheet {
 public:
  explicit Sheet(GpGraphics* graphics) : g_(graphics) {}

  void Heading(float x, float y, std::string_view text) {
    DrawTextStyled(RectF(x, y, 940, 16), g_, text, heading_.get(), kInk, AlignTopLeft);
  }
  void Caption(float x, float y, float width, std::string_view text) {
    DrawTextStyled(RectF(x, y, width, 14), g_, text, DefaultFont, 0xFF505050, AlignTopLeft);
  }
  void Frame(const RectF& r, ARGB colour = kRule) {
    PenPtr pen;
    GdipCreatePen1(colour, 1, UnitPixel, Out(pen));
    GdipDrawRectangle(g_, pen.get(), r.X - 0.5f, r.Y - 0.5f, r.Width, r.Height);
  }
  void Fill(const RectF& r, ARGB colour) {
    SolidBrushPtr brush;
    GdipCreateSolidFill(colour, Out(brush));
    GdipFillRectangle(g_, brush.get(), r.X, r.Y, r.Width, r.Height);
  }
  // A grey checkerboard, to show transparency.
  void Checker(const RectF& r) {
    // White ground, then grey 6-px cells every 12 px with alternate rows shifted by 6; edge cells
    // are cut by min. For the 17x17 logo box, row 0 has cells at x 0 and 12, the second 5 px wide,
    // and row 6 starts at x 6.
    Fill(r, 0xFFFFFFFF);
    for (int y = 0; y < static_cast<int>(r.Height); y += 6) {
      for (int x = (y / 6) % 2 * 6; x < static_cast<int>(r.Width); x += 12) {
        const float fx = static_cast<float>(x), fy = static_cast<float>(y);
        Fill(RectF(r.X + fx, r.Y + fy, std::min(6.0f, r.Width - fx), std::min(6.0f, r.Height - fy)), 0xFFD0D0D0);
      }
    }
  }
  // Source and target are both the image's own pixel size, so it is drawn unscaled.
  void Image(GpImage* image, float x, float y) {
    UINT w = 0, h = 0;
    GdipGetImageWidth(image, &w);
    GdipGetImageHeight(image, &h);
    GdipDrawImageRectRect(g_, image, x, y, static_cast<REAL>(w), static_cast<REAL>(h), 0, 0, static_cast<REAL>(w),
                          static_cast<REAL>(h), UnitPixel, nullptr, nullptr, nullptr);
  }

  GpGraphics* g() const { return g_; }

 private:
  GpGraphics* g_;
  FontPtr heading_ = CreateFontByName("宋体", 14, FontStyleBold);
};

Ex_Image FromBytes(data::Bytes bytes) {
  Ex_Image image;
  image.LoadFromBytes(bytes);
  return image;
}

// A 40 x 30 bevelled panel to stretch: its 8 px border must keep its size.
Ex_Image Panel() {
  // The light inner block spans 8..32 by 8..22, the centre rectangle DrawImages passes to
  // DrawNineGrid; the 4-px dots sit wholly inside the border corners, so any scaling of the
  // corners shows on them.
  Ex_Image image;
  image.CreateBitmap(40, 30, 0);
  GraphicsPtr g;
  GdipGetImageGraphicsContext(image.Handle(), Out(g));
  GdipGraphicsClear(g.get(), 0xFF3A6EA5);
  SolidBrushPtr inner;
  GdipCreateSolidFill(0xFFDCE8F5, Out(inner));
  GdipFillRectangle(g.get(), inner.get(), 8, 8, 24, 14);
  SolidBrushPtr dot;
  GdipCreateSolidFill(0xFFFFC000, Out(dot));
  for (float x : {2.0f, 34.0f}) {
    for (float y : {2.0f, 24.0f}) GdipFillRectangle(g.get(), dot.get(), x, y, 4, 4);
  }
  return image;
}

// A 32-bit icon with a soft edge: a disc whose rim fades out.
HICON SoftIcon() {
  constexpr int n = 32;
  BITMAPINFO info{};
  // A negative height makes the DIB top-down, so px[y * n + x] is row y from the top.
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), n, -n, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  const BitmapHandle colour(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!colour) return nullptr;
  auto* px = static_cast<std::uint32_t*>(bits);
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      // 15.5 is the middle of 32 pixels, keeping the disc symmetric. Alpha is 1 inside distance
      // 10, 0 beyond 15 and linear between: at d = 12.5, a = 0.5 and the alpha byte is 127.
      const float dx = static_cast<float>(x) - 15.5f, dy = static_cast<float>(y) - 15.5f;
      const float d = std::sqrt(dx * dx + dy * dy);
      const float a = d < 10 ? 1.0f : d > 15 ? 0.0f : (15 - d) / 5;
      // The colour channels stay at full strength whatever the alpha.
      px[y * n + x] = (static_cast<std::uint32_t>(a * 255) << 24) | 0x00E04020;
    }
  }
  // A 32x32 mask at one bit per pixel is 128 bytes, all zero.
  std::vector<std::uint8_t> maskBits(static_cast<size_t>(n) * n / 8, 0);
  const BitmapHandle mask(CreateBitmap(n, n, 1, 1, maskBits.data()));
  ICONINFO iconInfo{TRUE, 0, 0, mask.get(), colour.get()};
  return CreateIconIndirect(&iconInfo);
}

void DrawArtwork(Sheet& s, float& y) {
  s.Heading(20, y, "内置图片 Built-in pictures");
  y += 24;
  // Each picture is decoded from built-in bytes, and the captions print the decoded sizes.
  Ex_Image skin = FromBytes(data::MainSkinJpeg());
  Ex_Image strip = FromBytes(data::CaptionStripPng());
  Ex_Image icons = FromBytes(data::MsgBoxIconStripPng());
  Ex_Image logo = FromBytes(data::LogoBitmap());

  s.Image(skin.Handle(), 20, y);
  s.Caption(20, y + 112, 420, "main_skin.jpg " + std::to_string(skin.Width()) + "x" + std::to_string(skin.Height()));
  s.Checker(RectF(460, y, 200, 40));
  s.Image(icons.Handle(), 460, y);
  s.Caption(460, y + 42, 300,
            "msgbox_icons.png " + std::to_string(icons.Width()) + "x" + std::to_string(icons.Height()));
  s.Checker(RectF(700, y, 17, 17));
  s.Image(logo.Handle(), 700, y);
  s.Caption(722, y + 2, 200, "logo.bmp " + std::to_string(logo.Width()) + "x" + std::to_string(logo.Height()));
  // The skin caption starts at y + 112 and is 14 high, so 132 leaves 6 px before the strip.
  y += 132;

  // The caption strip on light and dark ground, with its cells marked.
  s.Checker(RectF(20, y, 729, 20));
  // The strip is drawn twice, over the checkerboard and over a dark fill, so its translucent
  // pixels show against both grounds.
  s.Image(strip.Handle(), 20, y);
  s.Fill(RectF(20, y + 22, 729, 20), 0xFF2B4A6F);
  s.Image(strip.Handle(), 20, y + 22);
  // Cell starts: three 40-px cells, then twenty-one 29-px cells from 120 to 700; 3 × 40 + 21 × 29
  // = 729, the width of both grounds.
  const int cells[] = {0, 40, 80, 120, 149, 178, 207, 236, 265, 294, 323, 352, 381, 410, 439,
                       468, 497, 526, 555, 584, 613, 642, 671, 700};
  // The 1x4 red ticks sit at y + 44, just under the second strip (y + 22 to y + 42).
  for (int x : cells) s.Fill(RectF(20.0f + static_cast<float>(x), y + 44, 1, 4), 0xFFC04040);
  s.Caption(20, y + 50, 729, "caption_strip.png " + std::to_string(strip.Width()) + "x" +
                                 std::to_string(strip.Height()) + ", cell starts marked");
  y += 76;
}

void DrawImages(Sheet& s, float& y) {
  s.Heading(20, y, "DrawNineGrid / DrawImageInRect");
  y += 24;
  Ex_Image panel = Panel();
  s.Image(panel.Handle(), 20, y);
  s.Caption(20, y + 32, 80, "40x30");
  DrawNineGrid(s.g(), panel.Handle(), RectF(80, y, 200, 70), RectF(8, 8, 24, 14));
  s.Caption(80, y + 72, 200, "nine-grid 200x70");
  DrawNineGrid(s.g(), panel.Handle(), RectF(300, y, 60, 100), RectF(8, 8, 24, 14));
  s.Caption(300, y + 102, 120, "60x100");

  Ex_Image skin = FromBytes(data::MainSkinJpeg());
  // The three calls differ only in the numbers the captions name: 0 or 9 in the fourth argument
  // and 0 or 1 in the sixth.
  DrawImageInRect(s.g(), skin, RectF(400, y, 160, 90), 0, 0, 0);
  s.Frame(RectF(400, y, 160, 90));
  s.Caption(400, y + 92, 160, "mode 0, clipped");
  DrawImageInRect(s.g(), skin, RectF(580, y, 160, 90), 9, 0, 0);
  s.Caption(580, y + 92, 160, "diameter 9");
  DrawImageInRect(s.g(), skin, RectF(760, y, 200, 60), 9, 0, 1);
  s.Caption(760, y + 62, 200, "mode 1, stretched, d 9");
  y += 120;

  DrawImageInRect(s.g(), skin, RectF(20, y, 500, 140), 0, 0x2B4A6F, 0, nullptr, true);
  s.Caption(20, y + 142, 500, "fade edges: 420x110 image in 500x140, back 0x2B4A6F");
  Ex_Image small = FromBytes(data::MsgBoxIconStripPng());
  DrawImageInRect(s.g(), small, RectF(540, y, 220, 60), 0, 0xF2F2F2, 0, nullptr, true);
  s.Frame(RectF(540, y, 220, 60));
  s.Caption(540, y + 62, 240, "fade: 200x40 image, back = paper");

  HICON icon = SoftIcon();
  Ex_Image fromIcon;
  // fromIcon releases its bitmap first, and the icon is destroyed only when SoftIcon made one.
  fromIcon.LoadFromIcon(icon);
  s.Checker(RectF(790, y, 40, 40));
  s.Image(fromIcon.Handle(), 794, y + 4);
  s.Caption(790, y + 44, 180, "32-bit icon, soft alpha");
  fromIcon.Release();
  if (icon) DestroyIcon(icon);
  // The tallest item is the 140-px fade box with its caption at +142, 14 high, ending at 156.
  y += 166;
}

void DrawShapes(Sheet& s, float& y) {
  s.Heading(20, y, "CreateRoundRectPath / FillGradient / IsDarkColour");
  y += 24;
  float x = 20;
  // Four 80-px shapes 96 apart end at x 388, before the gradient at 420.
  for (int d : {0, 3, 9, 20}) {
    PathPtr path;
    CreateRoundRectPath(RectF(x, y, 80, 50), d, path);
    SolidBrushPtr brush;
    GdipCreateSolidFill(0xFF5B8DC9, Out(brush));
    GdipFillPath(s.g(), brush.get(), path.get());
    PenPtr pen;
    GdipCreatePen1(0xFF203040, 1, UnitPixel, Out(pen));
    GdipDrawPath(s.g(), pen.get(), path.get());
    s.Caption(x, y + 54, 80, "d = " + std::to_string(d));
    x += 96;
  }
  FillGradient(s.g(), RectF(420, y, 160, 50), 0xFFFFFFFF, 0xFF2B4A6F, LinearGradientModeHorizontal);
  s.Caption(420, y + 54, 160, "horizontal");
  FillGradient(s.g(), RectF(600, y, 100, 50), MakeArgb(0x20C0FF, 255), MakeArgb(0x102040, 0));
  s.Caption(600, y + 54, 120, "vertical, to α 0");

  const struct {
    const char* name;
    ARGB colour;
  } swatches[] = {{"红", 0xFFFF0000}, {"绿", 0xFF00FF00}, {"蓝", 0xFF0000FF}, {"黄", 0xFFFFFF00},
                  {"青", 0xFF00FFFF}, {"品", 0xFFFF00FF}, {"白", 0xFFFFFFFF}, {"灰", 0xFF7D7D7D}};
  // The swatches wrap once x passes 940: seven fit at 720 to 912, and the eighth starts a second
  // row 40 lower, which the 84-px step still covers.
  x = 720;
  float sy = y;
  for (const auto& sw : swatches) {
    s.Fill(RectF(x, sy, 28, 24), sw.colour);
    // The label colour follows IsDarkColour, white on dark swatches and black on light ones.
    const bool dark = IsDarkColour(sw.colour);
    DrawTextStyled(RectF(x, sy, 28, 24), s.g(), sw.name, DefaultFont, dark ? 0xFFFFFFFF : 0xFF000000, AlignCentre);
    s.Caption(x, sy + 26, 40, dark ? "dark" : "light");
    x += 32;
    if (x > 940) {
      x = 720;
      sy += 40;
    }
  }
  y += 84;
}

void DrawTexts(Sheet& s, float& y) {
  s.Heading(20, y, "DrawTextStyled: alignment 0-5, effects, trimming, hotkey prefix / DrawHaloText");
  y += 24;
  const char* names[] = {"0 左上", "1 中上", "2 右上", "3 左中", "4 居中", "5 右中"};
  for (int a = 0; a < 6; ++a) {
    const RectF box(20.0f + static_cast<float>(a) * 156, y, 146, 44);
    s.Fill(box, 0xFFFFFFFF);
    s.Frame(box);
    // The loop index is passed as the alignment itself, so box a shows alignment a.
    DrawTextStyled(box, s.g(), names[a], DefaultFont, kInk, a);
  }
  y += 56;

  const struct {
    ARGB back, text;
  } grounds[] = {{0xFFFFFFFF, 0xFF000000}, {0xFF2B4A6F, 0xFFFFFFFF}, {0xFFC9D8EA, 0xFF1A3350}};
  const char* effects[] = {"效果 0 无", "效果 1 左上影", "效果 2 右下影", "效果 3 光晕"};
  FontPtr big = CreateFontByName("宋体", 16, FontStyleBold);
  for (const auto& ground : grounds) {
    for (int e = 0; e < 4; ++e) {
      const RectF box(20.0f + static_cast<float>(e) * 236, y, 226, 30);
      s.Fill(box, ground.back);
      // The effect number e goes in the tenth argument; the three zeros before it keep the default
      // trimming, prefix and format flags.
      DrawTextStyled(box, s.g(), effects[e], big.get(), ground.text, AlignCentre, 0, 0, 0, e);
    }
    y += 36;
  }
  {
    const RectF box(20, y, 226, 30);
    s.Fill(box, 0xFF808080);
    // 0xFFFFFFFF read as a signed 32-bit value is -1, the number the label names.
    DrawTextStyled(box, s.g(), "效果 2, 颜色 -1", big.get(), 0xFF000000, AlignCentre, 0, 0, 0, 2, 0xFFFFFFFF);
    const RectF red(256, y, 226, 30);
    s.Fill(red, 0xFFFFFFFF);
    DrawTextStyled(red, s.g(), "效果 3, 红色光晕", big.get(), 0xFF000000, AlignCentre, 0, 0, 0, 3, 0xFFFF4040);
    const RectF trimmed(492, y, 150, 30);
    s.Fill(trimmed, 0xFFFFFFFF);
    s.Frame(trimmed);
    DrawTextStyled(trimmed, s.g(), "修剪 3: 这是一段很长很长的文字", DefaultFont, kInk, AlignLeft,
                   StringTrimmingEllipsisCharacter, 0, StringFormatFlagsNoWrap);
    const RectF hotkey(652, y, 150, 30);
    s.Fill(hotkey, 0xFFFFFFFF);
    s.Frame(hotkey);
    DrawTextStyled(hotkey, s.g(), "前缀 1: &File 文件(&F)", DefaultFont, kInk, AlignLeft, 0, HotkeyPrefixShow);
    y += 34;
    s.Caption(492, y, 480, "trimming 3 with no-wrap (Wine draws no ellipsis); hotkey prefix 1 underlines");
    y += 20;
  }
}

void DrawGlow(Sheet& s, float& y, HWND window, HDC dc) {
  s.Heading(20, y, "DrawGlowText (visual style)");
  y += 24;
  s.Fill(RectF(20, y, 300, 30), 0xFF7FA7D0);
  // When DrawGlowText reports false the same title is drawn with the effect-3 halo, so the row is
  // never empty.
  const bool drawn = DrawGlowText(window, dc, "TarnwickVelmora 标题", RectF(20, y, 300, 30), 4);
  if (!drawn) {
    DrawTextStyled(RectF(20, y, 300, 30), s.g(), "TarnwickVelmora 标题", DefaultFont, kInk, AlignLeft, 3, 0, 0, 3);
  }
  s.Caption(330, y + 8, 600,
            drawn ? "drawn by the visual-style engine, glow 4"
                  : "no visual style here: DrawGlowText returned false, title drawn with halo instead");
  y += 40;
}

bool SavePng(GpImage* image, const std::string& fileName) {
  UINT count = 0, size = 0;
  GdipGetImageEncodersSize(&count, &size);
  if (!size) return false;
  // max_align_t elements keep the buffer aligned for ImageCodecInfo; the extra element covers the
  // remainder, e.g. size 1000 with 16-byte elements gives 63, i.e. 1008 bytes.
  std::vector<std::max_align_t> buffer(size / sizeof(std::max_align_t) + 1);
  auto* codecs = reinterpret_cast<ImageCodecInfo*>(buffer.data());
  GdipGetImageEncoders(count, size, codecs);
  for (UINT i = 0; i < count; ++i) {
    // The first encoder whose MIME type matches case-insensitively is used; without one the save
    // fails.
    if (lstrcmpiW(codecs[i].MimeType, L"image/png") != 0) continue;
    const WideText name = ToWide(fileName);
    return GdipSaveImageToFile(image, WidePtr(name), &codecs[i].Clsid, nullptr) == Ok;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string output = argc > 1 ? argv[1] : "samplesheet.png";
  StartToolkit(data::CaptionStripPng());
  CreatePlainGdiFont();

  // A 10x10 popup that is never shown, created only to give DrawGlowText a window.
  HWND window = CreateWindowExA(0, ToolkitClassName, "sample sheet", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
  DibSurface surface;
  if (!surface.Make(nullptr, kWidth, kHeight, true)) {
    std::fprintf(stderr, "no surface\n");
    return 1;
  }
  GdipGraphicsClear(surface.Graphics(), kPaper);
  Sheet sheet(surface.Graphics());
  float y = 16;
  DrawArtwork(sheet, y);
  DrawImages(sheet, y);
  DrawShapes(sheet, y);
  DrawTexts(sheet, y);
  // GDI+ drawing is flushed into the DIB before DrawGlowText draws through the DC, and both GDI+
  // and GDI are flushed again before the pixels are read.
  GdipFlush(surface.Graphics(), FlushIntentionSync);
  DrawGlow(sheet, y, window, surface.Dc());
  GdipFlush(surface.Graphics(), FlushIntentionSync);
  GdiFlush();

  // The surface's pixels as an opaque GDI+ bitmap for the encoder.
  BitmapPtr bitmap;
  // Stride is 980 × 4 = 3920 bytes; 32bppRGB ignores the fourth byte, so the PNG comes out opaque.
  // The bitmap wraps the surface's memory instead of copying it, so it is reset while the surface
  // still exists.
  GdipCreateBitmapFromScan0(kWidth, kHeight, kWidth * 4, PixelFormat32bppRGB, static_cast<BYTE*>(surface.Bits()),
                            Out(bitmap));
  const bool saved = bitmap && SavePng(bitmap.get(), output);
  bitmap.reset();
  if (window) DestroyWindow(window);
  if (!saved) {
    std::fprintf(stderr, "could not write %s\n", output.c_str());
    return 1;
  }
  // The printed y is where the last section ended, 972 with the current layout, below the 1040-px
  // height.
  std::printf("%s: %d x %d, content to y = %d\n", output.c_str(), kWidth, kHeight, static_cast<int>(y));
  return 0;
}
