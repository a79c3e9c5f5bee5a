// The drawing primitives under Wine's GDI+, checked pixel by pixel on the
// toolkit's own DIB surfaces (top-down here) and on ARGB canvases: colours,
// gradients, the nine-grid, round rectangles and images in rectangles.
#include <vector>

#include "drawing_fixture.h"
#include "tests/support/canvas.h"
#include "toolkit/core/colour.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/globals.h"

namespace {

using namespace Gdiplus;
using namespace tvtest;

// ---- IsDarkColour, FillGradient ----------------------------------------------

TEST(Colours, IsDarkColourOfPrimariesAndSecondaries) {
  // Colour table for IsDarkColour: the 125 and 126 greys sit on either side of the dark threshold,
  // and the transparent white expects the same answer as opaque white.
  struct Case {
    const char* name;
    ARGB colour;
    bool dark;
  } const cases[] = {
      {"red", 0xFFFF0000, true},       {"green", 0xFF00FF00, true},    {"blue", 0xFF0000FF, true},
      {"black", 0xFF000000, true},     {"yellow", 0xFFFFFF00, false},  {"cyan", 0xFF00FFFF, false},
      {"magenta", 0xFFFF00FF, false},  {"white", 0xFFFFFFFF, false},   {"125 grey", 0xFF7D7D7D, true},
      {"126 grey", 0xFF7E7E7E, false}, {"alpha ignored", 0x00FFFFFF, false},
  };
  // Each failure names its case and prints the colour in hex, so one loop reports every wrong case
  // on its own.
  for (const Case& c : cases) EXPECT_EQ(tk::IsDarkColour(c.colour), c.dark) << c.name << " " << Hex(c.colour);
}

// A horizontal gradient over a 12 x 6 rectangle on a black 20 x 10 surface, checked at its first
// colour, its last painted column, its rise across the columns, and the column and row just
// outside it.
TEST(Gradient, FillsOnePixelShortOfTheRectangle) {
  Surface surface(20, 10, 0xFF000000);
  tk::FillGradient(surface.Graphics(), RectF(0, 0, 12, 6), 0xFFFF0000, 0xFF0000FF, LinearGradientModeHorizontal);
  EXPECT_TRUE(PixelAt(surface, 0, 0, 0xFFFF0000, 24)) << "starts with the first colour";
  // The brush spans the whole 12 px, the fill stops a pixel short: the last
  // painted column is 10.5 / 12 of the way to the second colour.
  EXPECT_TRUE(PixelAt(surface, 10, 4, 0xFF2000DF, 16));
  // Blue must rise strictly from column 0 to column 10 along row 2. ASSERT stops at the first flat
  // or falling step.
  for (int x = 1; x <= 10; ++x) ASSERT_GT(tvtest::Blue(surface.Pixel(x, 2)), tvtest::Blue(surface.Pixel(x - 1, 2)));
  EXPECT_TRUE(PixelAt(surface, 11, 2, 0xFF000000)) << "the last column stays out";
  EXPECT_TRUE(PixelAt(surface, 5, 5, 0xFF000000)) << "the last row stays out";

  // The vertical case mirrors the horizontal one with the sizes swapped: a 6 x 12 rectangle on a
  // 10 x 20 surface. Row 11 and column 5 now stay black, as column 11 and row 5 did above.
  Surface vertical(10, 20, 0xFF000000);
  tk::FillGradient(vertical.Graphics(), RectF(0, 0, 6, 12), 0xFFFF0000, 0xFF0000FF);  // vertical by default
  EXPECT_TRUE(PixelAt(vertical, 4, 0, 0xFFFF0000, 24));
  // The same colour as the horizontal case's last column, now expected at the last painted row,
  // 10.
  EXPECT_TRUE(PixelAt(vertical, 0, 10, 0xFF2000DF, 16));
  EXPECT_TRUE(PixelAt(vertical, 2, 11, 0xFF000000));
  EXPECT_TRUE(PixelAt(vertical, 5, 2, 0xFF000000));
}

// ---- DrawNineGrid ----------------------------------------------------------------

const RectF kCentre(4, 3, 4, 4);  // 12 x 10 image: left 4, right 4, top 3, bottom 3

// At the image's own size, the nine-grid must reproduce the 12 x 10 image pixel for pixel at
// offset (5, 6).
TEST(NineGrid, SameSizeReproducesTheImage) {
  // Distinct's pixels are compared with Unique(x, y), so each source pixel is expected to have a
  // colour of its own.
  tk::Ex_Image image = Distinct(12, 10);
  Surface surface(30, 20, 0xFF000000);
  tk::DrawNineGrid(surface.Graphics(), image.Handle(), RectF(5, 6, 12, 10), kCentre);
  // Counts every wrong pixel but sends only the first five to ADD_FAILURE. The log stays short,
  // and the final count still fails the test.
  int wrong = 0;
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 12; ++x) {
      // Because of the &&, ++wrong runs only for a wrong pixel, and the failure is added only
      // while the count is 5 or less. A reported pixel is probed a second time just to get its
      // message.
      if (!PixelAt(surface, 5 + x, 6 + y, Unique(x, y)) && ++wrong <= 5) {
        ADD_FAILURE() << PixelAt(surface, 5 + x, 6 + y, Unique(x, y)).message();
      }
    }
  }
  // The 12 x 10 destination covers x 5-16 and y 6-15. Column 4 is one left of it, and column 17 is
  // one right of it on the last row.
  EXPECT_EQ(wrong, 0);
  EXPECT_TRUE(PixelAt(surface, 4, 6, 0xFF000000)) << "nothing left of the destination";
  EXPECT_TRUE(PixelAt(surface, 17, 15, 0xFF000000)) << "nothing right of it";
}

// The 12 x 10 image split by kCentre has 4 px sides and 3 px top and bottom. On a 33 x 25
// destination, only the 4 x 4 centre scales, to 33 - 8 = 25 by 25 - 6 = 19.
TEST(NineGrid, WiderAndTallerKeepsTheCornersAtPixelSize) {
  tk::Ex_Image image = Distinct(12, 10);
  Surface surface(40, 30, 0xFF000000);
  const RectF dest(2, 1, 33, 25);
  tk::DrawNineGrid(surface.Graphics(), image.Handle(), dest, kCentre);
  // Each corner cell, image pixel for pixel, at its corner of the destination.
  struct Corner {
    const char* name;
    int sourceX, sourceY, width, height, destX, destY;
  } const corners[] = {
      {"top left", 0, 0, 4, 3, 2, 1},
      {"top right", 8, 0, 4, 3, 2 + 33 - 4, 1},
      {"bottom left", 0, 7, 4, 3, 2, 1 + 25 - 3},
      {"bottom right", 8, 7, 4, 3, 2 + 33 - 4, 1 + 25 - 3},
  };
  for (const Corner& c : corners) {
    // SCOPED_TRACE names the corner in any failure. The ASSERT inside ends the test at the first
    // wrong pixel.
    SCOPED_TRACE(c.name);
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < c.width; ++x) {
        ASSERT_TRUE(PixelAt(surface, c.destX + x, c.destY + y, Unique(c.sourceX + x, c.sourceY + y)));
      }
    }
  }
  // The edges stretch one way only: the top edge keeps its rows.
  EXPECT_EQ(tvtest::Green(surface.Pixel(18, 1)), 0) << "top edge, first source row";
  // As these expectations read it, green gives the source row. Destination row 3 is 1 + 2, so it
  // shows the third source row, because the top edge is not scaled vertically.
  EXPECT_EQ(tvtest::Green(surface.Pixel(18, 3)), 2) << "top edge, third source row";
  // Red gives the source column. Destination x 2, the left edge, shows source column 0 even at row
  // 13, in the stretched middle.
  EXPECT_EQ(tvtest::Red(surface.Pixel(2, 13)), 0) << "left edge, first source column";
  // x 35 is one past 2 + 33. y 26 is one past 1 + 25.
  EXPECT_TRUE(PixelAt(surface, 35, 13, 0xFF000000)) << "nothing beyond the destination";
  EXPECT_TRUE(PixelAt(surface, 18, 26, 0xFF000000));
}

// A null image handle must leave the surface's fill colour untouched at its centre.
TEST(NineGrid, NullImageDrawsNothing) {
  Surface surface(10, 10, 0xFF123456);
  tk::DrawNineGrid(surface.Graphics(), nullptr, RectF(0, 0, 10, 10), kCentre);
  EXPECT_TRUE(PixelAt(surface, 5, 5, 0xFF123456));
}

TEST(NineGrid, AnAsymmetricImageKeepsEachCellInItsPlace) {
  // 10 x 8: columns 2, 3, 5 wide; rows 1, 4, 3 high; one colour per cell.
  const ARGB colours[3][3] = {{0xFFFF0000, 0xFF00FF00, 0xFF0000FF},
                              {0xFFFFFF00, 0xFFFFFFFF, 0xFFFF00FF},
                              {0xFF00FFFF, 0xFF000000, 0xFFFF8000}};
  // Each source column and row is mapped to its cell. Columns 0-1, 2-4 and 5-9, and rows 0, 1-4
  // and 5-7, match the centre rectangle (2, 1, 3, 4) passed below.
  const int columnOf[10] = {0, 0, 1, 1, 1, 2, 2, 2, 2, 2};
  const int rowOf[8] = {0, 1, 1, 1, 1, 2, 2, 2};
  tk::Ex_Image image;
  image.CreateBitmap(10, 8, 0);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 10; ++x) {
      tk::GdipBitmapSetPixel(static_cast<GpBitmap*>(image.Handle()), x, y, colours[rowOf[y]][columnOf[x]]);
    }
  }
  // A 60 x 40 ARGB canvas cleared to 0.
  tvtest::Canvas canvas(60, 40, 0);
  // The 3 x 4 centre stretches to 60 - 2 - 5 = 53 wide and 40 - 1 - 3 = 36 tall.
  tk::DrawNineGrid(canvas.Graphics(), image.Handle(), RectF(0, 0, 60, 40), RectF(2, 1, 3, 4));
  // Destination columns 0-1, 2-54, 55-59; rows 0, 1-36, 37-39.
  const int xs[3] = {1, 28, 57};
  const int ys[3] = {0, 18, 38};
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      EXPECT_TRUE(PixelAt(canvas, xs[column], ys[row], colours[row][column], 8))
          << "cell row " << row << ", column " << column;
    }
  }
  // The unstretched sides start exactly where their own sizes say (the
  // stretched centre blends into them over a few pixels).
  EXPECT_TRUE(PixelAt(canvas, 55, 18, 0xFFFF00FF, 8)) << "the right column is 5 wide";
  // The bottom row starts at 40 - 3 = 37. At x 28 (the middle column), that row's cell is black.
  EXPECT_TRUE(PixelAt(canvas, 28, 37, 0xFF000000, 8)) << "the bottom row is 3 high";
  // Row 1 is the first centre row, so at x 1 it must already show the left-middle cell, yellow.
  EXPECT_TRUE(PixelAt(canvas, 1, 1, 0xFFFFFF00, 8)) << "the top row is 1 high";
}

// ---- CreateRoundRectPath, DrawImageInRect ---------------------------------------

TEST(RoundRect, PathBoundsCarryTheHalfPixelNudges) {
  tk::PathPtr path;
  // A 100 x 50 rectangle at (10, 20) with corner diameter 9.
  tk::CreateRoundRectPath(RectF(10, 20, 100, 50), 9, path);
  ASSERT_NE(path, nullptr);
  RectF bounds{};
  // X and width match the rectangle exactly. Only the vertical extent carries the half-pixel
  // shifts, to 19.5 and 69.5 instead of 20 and 70.
  tk::GdipGetPathWorldBounds(path.get(), &bounds, nullptr, nullptr);
  EXPECT_NEAR(bounds.X, 10.0, 0.01);
  EXPECT_NEAR(bounds.Y, 19.5, 0.01) << "the top-left arc starts half a pixel higher";
  EXPECT_NEAR(bounds.Width, 100.0, 0.01);
  EXPECT_NEAR(bounds.Y + bounds.Height, 69.5, 0.01) << "the bottom-left arc ends half a pixel short";
  // Seeded with Winding, so reading back Alternate shows the mode was actually written.
  FillMode mode = FillModeWinding;
  tk::GdipGetPathFillMode(path.get(), &mode);
  EXPECT_EQ(mode, FillModeAlternate);
}

TEST(ImageInRect, ClipsToTheRectangleAndLeavesNoClip) {
  tk::Ex_Image image = Distinct(40, 40);
  Surface surface(50, 50, 0xFF000000);
  // The 5 x 5 clip would hide everything at (10, 12). The image appears there anyway, so
  // DrawImageInRect must replace the clip rather than combine with it.
  tk::GdipSetClipRect(surface.Graphics(), 0, 0, 5, 5, CombineModeReplace);  // replaced, not combined
  // By the tests in this file, the three numbers after the rectangle are the corner diameter, the
  // back colour and the mode, where mode 0 draws at natural size and mode 1 stretches.
  tk::DrawImageInRect(surface.Graphics(), image, RectF(10, 12, 20, 15), 0, 0, 0);
  EXPECT_TRUE(tvtest::HasNoClip(surface.Graphics())) << "the graphics is left without a clip";

  // Natural size at the top-left corner, cut at the rectangle.
  EXPECT_TRUE(PixelAt(surface, 10, 12, Unique(0, 0)));
  // (29, 26) is the rectangle's last pixel, 10 + 20 - 1 by 12 + 15 - 1. It shows source pixel (19,
  // 14), so the image is drawn 1:1 from its top-left corner.
  EXPECT_TRUE(PixelAt(surface, 29, 26, Unique(19, 14)));
  // Probes one pixel past each side, plus a point inside the image's natural 40 x 40 area but
  // outside the rectangle.
  for (auto [x, y] : {std::pair{9, 15}, {30, 15}, {15, 11}, {15, 27}, {35, 35}}) {
    EXPECT_TRUE(PixelAt(surface, x, y, 0xFF000000)) << "outside the rectangle";
  }
}

TEST(ImageInRect, StretchModeFillsTheRectangle) {
  // Four 10 x 10 quadrants stretched to 80 x 60; probed away from the seams
  // where the filter blends neighbours.
  tk::Ex_Image image;
  ASSERT_TRUE(image.CreateBitmap(20, 20, 0));
  const ARGB quadrant[2][2] = {{0xFFFF0000, 0xFF00FF00}, {0xFF0000FF, 0xFFFFFFFF}};
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 20; ++x) {
      // x / 10 and y / 10 pick the quadrant: red top-left, green top-right, blue bottom-left,
      // white bottom-right.
      tk::GdipBitmapSetPixel(static_cast<GpBitmap*>(image.Handle()), x, y, quadrant[y / 10][x / 10]);
    }
  }
  Surface surface(100, 80, 0xFF000000);
  // Mode 1 scales 20 x 20 to 80 x 60, so each quadrant covers 40 x 30 px. The probes below are at
  // the quadrant centres.
  tk::DrawImageInRect(surface.Graphics(), image, RectF(10, 10, 80, 60), 0, 0, 1);
  EXPECT_TRUE(PixelAt(surface, 30, 25, 0xFFFF0000));
  EXPECT_TRUE(PixelAt(surface, 70, 25, 0xFF00FF00));
  EXPECT_TRUE(PixelAt(surface, 30, 55, 0xFF0000FF));
  EXPECT_TRUE(PixelAt(surface, 70, 55, 0xFFFFFFFF));
  // (50, 75) is below 10 + 60. (95, 40) is right of 10 + 80.
  EXPECT_TRUE(PixelAt(surface, 50, 75, 0xFF000000)) << "clipped to the rectangle";
  EXPECT_TRUE(PixelAt(surface, 95, 40, 0xFF000000));
}

TEST(ImageInRect, DiameterNineCutsTheCornersRound) {
  tk::Ex_Image image = Solid(60, 40, 0xFFFF0000);
  Surface surface(80, 60, 0xFF000000);
  tk::DrawImageInRect(surface.Graphics(), image, RectF(10, 10, 60, 40), 9, 0, 0);
  // Corner pixels stay background; a few pixels in, the image is whole.
  for (auto [x, y] : {std::pair{10, 10}, {69, 10}, {10, 49}, {69, 49}}) {
    EXPECT_TRUE(PixelAt(surface, x, y, 0xFF000000)) << "corner cut";
  }
  // Four points 4 px in from the corners, then one point on or next to each straight edge, which
  // the rounding must leave whole.
  for (auto [x, y] : {std::pair{14, 14}, {65, 14}, {14, 45}, {65, 45}, {40, 10}, {10, 30}, {40, 48}, {68, 30}}) {
    EXPECT_TRUE(PixelAt(surface, x, y, 0xFFFF0000)) << "inside the rounded frame";
  }
  // The rounded path also clears the clip when done.
  EXPECT_TRUE(tvtest::HasNoClip(surface.Graphics()));
}

// Blue share (0-255) of each column of the first image row after a fade of
// a red image into blue.
std::vector<int> BlueProfile(int imageWidth, int rectWidth) {
  // The surface is 10 px wider than the rectangle, so the profile also covers columns the drawing
  // must not reach.
  tk::Ex_Image image = Solid(imageWidth, 40, 0xFFFF0000);
  Surface surface(rectWidth + 10, 50, 0xFF000000);
  // Draws at natural size with back colour 0x0000FF, which these tests read as blue. The final
  // true turns the fade on, with no image attributes.
  tk::DrawImageInRect(surface.Graphics(), image, RectF(0, 0, static_cast<REAL>(rectWidth), 40), 0, 0x0000FF, 0,
                      nullptr, true);
  std::vector<int> blue;
  for (int x = 0; x < rectWidth + 10; ++x) blue.push_back(tvtest::Blue(surface.Pixel(x, 0)));
  return blue;
}

TEST(ImageInRect, FadesTheLastThirdOfAWideImage) {
  struct Case {
    int width, fade;
  } const cases[] = {{300, 100}, {60, 30}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " px wide");
    // Image and rectangle have the same width. The fade covers the last 100 of 300 px, or the last
    // 30 of 60.
    const std::vector<int> profile = BlueProfile(c.width, c.width);
    const auto blue = [&profile](int x) { return profile[static_cast<size_t>(x)]; };
    const int start = c.width - c.fade;
    for (int x = 0; x < start; ++x) ASSERT_EQ(blue(x), 0) << "column " << x << " is before the fade";
    // The allowance is 255 / 100 + 4 = 6 for the wide case and 255 / 30 + 4 = 12 for the narrow
    // one: about one ramp step plus slack.
    EXPECT_LE(blue(start), 255 / c.fade + 4) << "the fade starts clear";
    // The ramp runs over fade + 1 px, so the last column is just short of it.
    EXPECT_GE(blue(c.width - 1), 230) << "and ends in the back colour";
    // From the fade's start onward, blue may never fall from one column to the next.
    for (int x = start + 1; x < c.width; ++x) ASSERT_GE(blue(x), blue(x - 1)) << "column " << x;
    // Columns 250 and 45, halfway through each fade, should be near half blue.
    EXPECT_NEAR(blue(start + c.fade / 2), 128, 12) << "halfway";
    // Column width + 5 lies in the surface's 10 extra columns.
    EXPECT_EQ(blue(c.width + 5), 0) << "nothing drawn right of the rectangle";
  }
}

TEST(ImageInRect, FadeShowsTheBackColourOutsideTheImage) {
  tk::Ex_Image image = Solid(60, 20, 0xFFFF0000);
  Surface surface(100, 50, 0xFF000000);
  // A 60 x 20 image drawn at natural size in a 90 x 45 rectangle, so back colour must fill the
  // rest of the rectangle.
  tk::DrawImageInRect(surface.Graphics(), image, RectF(0, 0, 90, 45), 0, 0x0000FF, 0, nullptr, true);
  EXPECT_TRUE(PixelAt(surface, 5, 5, 0xFFFF0000)) << "image, before both fades";
  EXPECT_TRUE(PixelAt(surface, 75, 5, 0xFF0000FF)) << "right of the image: back colour, opaque";
  EXPECT_TRUE(PixelAt(surface, 5, 35, 0xFF0000FF)) << "below the image";
  // Row 18 is near the image's bottom edge at 20, so it is mostly faded.
  EXPECT_GT(tvtest::Blue(surface.Pixel(5, 18)), 160) << "the bottom fade ends at the image's own bottom edge";
  // Row 9 lies above the bottom fade, which begins at row 10.
  EXPECT_EQ(tvtest::Blue(surface.Pixel(5, 9)), 0) << "and starts 10 px above it";
  // Both fades reach the image's last pixel: its bottom-right corner is faded
  // like its neighbours, not left as a dot of image colour.
  EXPECT_GT(tvtest::Blue(surface.Pixel(59, 19)), 200) << Hex(surface.Pixel(59, 19));
  // Column 59 is the image's last, and row 10 is where the bottom fade begins. The right fade
  // alone must already make it mostly blue.
  EXPECT_GT(tvtest::Blue(surface.Pixel(59, 10)), 200) << "last column" << Hex(surface.Pixel(59, 10));
  // Row 19 is the image's last, and column 40 is where the right fade begins, so the bottom fade
  // alone carries it.
  EXPECT_GT(tvtest::Blue(surface.Pixel(40, 19)), 200) << "last row" << Hex(surface.Pixel(40, 19));
}

TEST(ImageInRect, EmptyImageDrawsNothingAndSetsNoClip) {
  tk::Ex_Image empty;
  Surface surface(10, 10, 0xFF123456);
  // The clip is set first, so finding it still there shows the function returned before touching
  // the clip.
  tk::GdipSetClipRect(surface.Graphics(), 0, 0, 5, 5, CombineModeReplace);
  // Even with diameter 9 and mode 1, an image with no handle draws nothing.
  tk::DrawImageInRect(surface.Graphics(), empty, RectF(0, 0, 10, 10), 9, 0, 1);
  EXPECT_TRUE(PixelAt(surface, 5, 5, 0xFF123456));
  EXPECT_FALSE(tvtest::HasNoClip(surface.Graphics())) << "returns before touching the clip";
}

TEST(ImageInRect, ImageAttributesScaleTheDrawnAlpha) {
  tk::Ex_Image image = Solid(20, 20, 0xFFFF0000);
  tk::ImageAttributesPtr attributes;
  tk::GdipCreateImageAttributes(tk::Out(attributes));
  ColorMatrix half{};
  // An identity 5 x 5 matrix with the alpha diagonal at 0.5 halves every drawn alpha. Opaque 255
  // comes out near 0x80.
  for (int i = 0; i < 5; ++i) half.m[i][i] = 1.0f;
  half.m[3][3] = 0.5f;
  tk::GdipSetImageAttributesColorMatrix(attributes.get(), ColorAdjustTypeDefault, TRUE, &half, nullptr,
                                        ColorMatrixFlagsDefault);
  struct Case {
    const char* name;
    int mode;
    bool fade;
    int diameter;
  };
  // Stretch, natural size, rounding and fading each take their own drawing path, and the
  // attributes must apply on all four.
  for (const Case& c : {Case{"stretched", 1, false, 0}, Case{"natural size", 0, false, 0},
                        Case{"rounded", 1, false, 9}, Case{"with faded edges", 0, true, 0}}) {
    SCOPED_TRACE(c.name);
    // A fresh transparent canvas for each case, so the alpha read back is the drawn alpha alone.
    tvtest::Canvas canvas(40, 40, 0);
    tk::DrawImageInRect(canvas.Graphics(), image, RectF(0, 0, 40, 40), c.diameter, 0x0000FF00, c.mode,
                        attributes.get(), c.fade);
    // (8, 8) is inside the image in every case and clear of the rounded corners.
    EXPECT_TRUE(PixelAt(canvas, 8, 8, 0x80FF0000, 2)) << "the image at alpha 128, not opaque";
    if (c.fade) {
      // (35, 35) lies outside the 20 x 20 image drawn at natural size, where the fade fills with
      // the back colour, halved in alpha too.
      EXPECT_TRUE(PixelAt(canvas, 35, 35, 0x8000FF00, 2)) << "the back colour too";
    }
  }
}

}  // namespace
