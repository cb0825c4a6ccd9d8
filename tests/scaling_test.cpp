// The picture scaled to the window: where it goes and how much of the
// window each of its pixels takes.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "frame/screen.h"
#include "platform/scaler.h"

namespace kel {
namespace {

// The screen rows source row `row` covers, in all: a picture one pixel wide,
// white in that row only, scaled to a column of `out`.
double RowWeight(Scaler& scaler, int in, int out, int row, Scaling scaling) {
  std::vector<std::uint32_t> src(in, 0), dst(out);
  src[row] = 0xFFFFFF;
  scaler.Scale(src.data(), 1, in, dst.data(), 1, out, 1, scaling);
  double weight = 0;
  for (std::uint32_t p : dst) weight += (p & 0xFF) / 255.0;
  return weight;
}

TEST(Scaling, SharpGivesEveryPixelTheSameWeight) {
  // Up and down, whole and not: the 4:3 picture in the first window, the
  // text screen's 640 columns into 960 and into 336, the screenshot's 960.
  struct Case {
    int in, out;
  } cases[] = {{200, 720}, {200, 600}, {640, 960}, {640, 336}, {200, 960}, {200, 217}};
  Scaler scaler;
  for (const Case& c : cases) {
    const double each = double(c.out) / c.in;
    for (int row = 0; row < c.in; ++row) {
      ASSERT_NEAR(RowWeight(scaler, c.in, c.out, row, Scaling::Sharp), each, 0.02)
          << c.in << " to " << c.out << ", row " << row;
    }
  }
}

TEST(Scaling, NearestRowsComeOutUneven) {
  Scaler scaler;
  double least = 1e9, most = 0;
  for (int row = 0; row < 200; ++row) {
    const double w = RowWeight(scaler, 200, 720, row, Scaling::Nearest);
    EXPECT_EQ(w, int(w)) << "row " << row;  // whole rows, no blending
    least = std::min(least, w);
    most = std::max(most, w);
  }
  EXPECT_EQ(least, 3);
  EXPECT_EQ(most, 4);
}

TEST(Scaling, SharpBlendsOnlyWhereAPixelIsCutAndKeepsColoursApart) {
  // Two columns, red and blue, three times as wide: no blend at all; at 2.5
  // times one column in the middle mixes them, half and half.
  const std::uint32_t src[] = {0xAA0000, 0x0000AA};
  std::uint32_t out[6];
  Scaler scaler;
  scaler.Scale(src, 2, 1, out, 6, 1, 6, Scaling::Sharp);
  EXPECT_EQ(
      std::vector<std::uint32_t>(out, out + 6),
      (std::vector<std::uint32_t>{0xAA0000, 0xAA0000, 0xAA0000, 0x0000AA, 0x0000AA, 0x0000AA}));
  scaler.Scale(src, 2, 1, out, 5, 1, 5, Scaling::Sharp);
  EXPECT_EQ(std::vector<std::uint32_t>(out, out + 5),
            (std::vector<std::uint32_t>{0xAA0000, 0xAA0000, 0x550055, 0x0000AA, 0x0000AA}));
}

// The window packs the picture itself; the cursor goes over it as in Render.
TEST(Scaling, PackedPictureShowsTheCursorAsRenderDoes) {
  for (ScreenMode mode : {VgaGraphics, CgaHires, Text80}) {
    Screen screen;
    screen.mode = mode;
    screen.width = mode == Text80 ? 0 : screen.ImageWidth();
    screen.height = mode == Text80 ? 0 : 200;
    screen.pixels.assign(std::size_t(screen.width) * screen.height, 2);
    screen.cursor = {true, 25, static_cast<std::uint8_t>(screen.Columns()), 14};
    for (bool blinkOff : {false, true}) {
      std::vector<std::uint32_t> packed;
      PackPicture(screen, blinkOff, &packed);
      const std::vector<Rgb> rgb = screen.Render(blinkOff);
      ASSERT_EQ(packed.size(), rgb.size());
      std::size_t differ = 0;
      for (std::size_t i = 0; i < rgb.size(); ++i) {
        differ += packed[i] != ((std::uint32_t(rgb[i].r) << 16) | (rgb[i].g << 8) | rgb[i].b);
      }
      EXPECT_EQ(differ, 0u) << ModeName(mode) << (blinkOff ? " dark" : " lit");
      // The last cell's bottom row: yellow while lit.
      EXPECT_EQ(packed.back() == 0xFFFF55, !blinkOff) << ModeName(mode);
    }
  }
}

TEST(Scaling, Layouts) {
  struct Case {
    int w, h;
    bool aspect;
    Scaling scaling;
    Rect frame, picture;
  } cases[] = {
      // The first window on a 1280 x 1024 desktop, and one made wide.
      {1008, 768, true, Scaling::Sharp, {0, 0, 1008, 768}, {24, 24, 960, 720}},
      {1200, 600, true, Scaling::Nearest, {206, 0, 788, 601}, {225, 19, 750, 563}},
      // Square pixels: 320 x 200 in a border of 8.
      {672, 432, false, Scaling::Sharp, {0, 0, 672, 432}, {16, 16, 640, 400}},
      // Whole factors: 3 across and, as 4 down does not fit, 3.
      {1008, 768, true, Scaling::Integer, {0, 60, 1008, 648}, {24, 84, 960, 600}},
      // 5 across, 6 down: exactly 4:3.
      {1700, 1300, true, Scaling::Integer, {10, 10, 1680, 1280}, {50, 50, 1600, 1200}},
      // Too small for anything but 1.
      {400, 300, true, Scaling::Integer, {32, 42, 336, 216}, {40, 50, 320, 200}},
      {1008, 768, false, Scaling::Integer, {0, 60, 1008, 648}, {24, 84, 960, 600}},
  };
  for (const Case& c : cases) {
    const Layout l = FitPicture(c.w, c.h, c.aspect, c.scaling);
    auto text = [](const Rect& r) {
      return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.w) + "x" +
             std::to_string(r.h);
    };
    const std::string what = std::to_string(c.w) + "x" + std::to_string(c.h) + " " +
                             ScalingName(c.scaling) + (c.aspect ? " 4:3" : " square");
    EXPECT_EQ(text(l.frame), text(c.frame)) << what;
    EXPECT_EQ(text(l.picture), text(c.picture)) << what;
  }
}

}  // namespace
}  // namespace kel
