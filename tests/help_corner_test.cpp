// The window's help corner: where it goes beside the picture and how it
// is drawn.
#include "platform/sdl/help_corner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "frame/screen.h"

namespace kel {
namespace {

bool Overlap(const Rect& a, const Rect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// At every window size, aspect and scaling: in the window's top right
// corner, never over the picture, and there at all.
TEST(HelpCorner, StaysBesideThePictureAtEverySize) {
  for (bool aspect : {true, false}) {
    for (Scaling s : {Scaling::Sharp, Scaling::Nearest, Scaling::Integer}) {
      for (int w = kFrameUnitsW; w <= 2600; w += 37) {
        for (int h = FrameUnitsH(aspect); h <= 1700; h += 29) {
          const Layout l = FitPicture(w, h, aspect, s);
          const Rect c = HelpCornerPlace(l, w, h);
          const std::string what = std::to_string(w) + "x" + std::to_string(h) + " " +
                                   ScalingName(s) + (aspect ? " 4:3" : " square");
          ASSERT_GE(c.w, 8) << what;
          ASSERT_EQ(c.h, c.w) << what;
          ASSERT_LE(c.w, kHelpCornerMost) << what;
          ASSERT_EQ(c.x + c.w, w) << what;
          ASSERT_EQ(c.y, 0) << what;
          ASSERT_FALSE(Overlap(c, l.picture)) << what;
        }
      }
    }
  }
  // The first window on a 1280 x 1024 desktop: the border's width.
  const Rect first = HelpCornerPlace(FitPicture(1008, 768, true, Scaling::Sharp), 1008, 768);
  EXPECT_EQ(std::vector<int>({first.x, first.y, first.w}), std::vector<int>({984, 0, 24}));
  // A picture up to the window's top leaves no room.
  Layout none;
  none.picture = {20, 0, 300, 200};
  EXPECT_EQ(HelpCornerPlace(none, 400, 300).w, 0);
}

// The drawing painted into a grid of palette colours (-1: untouched).
std::vector<int> Paint(int side, bool lit) {
  std::vector<int> grid(std::size_t(side) * side, -1);
  for (const Fill& f : HelpCornerDrawing(side, lit)) {
    EXPECT_TRUE(f.r.x >= 0 && f.r.y >= 0 && f.r.w > 0 && f.r.h > 0 && f.r.x + f.r.w <= side &&
                f.r.y + f.r.h <= side)
        << "side " << side;
    for (int y = f.r.y; y < f.r.y + f.r.h; ++y) {
      for (int x = f.r.x; x < f.r.x + f.r.w; ++x) grid[std::size_t(y) * side + x] = f.colour;
    }
  }
  return grid;
}

// The pixels of one colour are exactly the font's "?" at a whole scale,
// on paper of another colour all round; returns its height (0: not so).
int WholeGlyph(const std::vector<int>& grid, int side, int ink, int paper) {
  int x0 = side, y0 = side, x1 = -1, y1 = -1;
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      if (grid[std::size_t(y) * side + x] != ink) continue;
      x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
  }
  if (x1 < 0) return 0;
  const std::uint8_t* glyph = kFont8x8[static_cast<unsigned char>('?')];
  // Its ink: 7 x 7 from the cell's top left.
  const int scale = (y1 - y0 + 1) / 7;
  if (scale < 1 || (x1 - x0 + 1) != 7 * scale || (y1 - y0 + 1) != 7 * scale) return 0;
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      const bool inked = glyph[(y - y0) / scale] & (0x80 >> ((x - x0) / scale));
      const int c = grid[std::size_t(y) * side + x];
      if (c != (inked ? ink : paper)) return 0;
    }
  }
  return y1 - y0 + 1;
}

TEST(HelpCorner, TheQuestionMarkIsWholeOnItsPaperAtEverySide) {
  for (int side = 8; side <= kHelpCornerMost; ++side) {
    const std::vector<int> shown = Paint(side, false), lit = Paint(side, true);
    const int tall = WholeGlyph(shown, side, 15, 1);
    ASSERT_GT(tall, 0) << "side " << side;
    EXPECT_GE(tall * 3, side) << "side " << side;  // not lost in its box
    const bool boxed = std::count(shown.begin(), shown.end(), 14) > 0;
    if (!boxed) {
      // The smallest: no room for an outline; lit, yellow on black.
      EXPECT_LT(side, 16);
      EXPECT_EQ(WholeGlyph(lit, side, 14, 0), tall) << "side " << side;
      continue;
    }
    // Lit: the same, with a white outline around the box, all of it
    // outside what was drawn before: a square's edge.
    int x0 = side, y0 = side, x1 = -1, y1 = -1, outline = 0;
    for (int i = 0; i < side * side; ++i) {
      if (lit[i] == shown[i]) continue;
      EXPECT_EQ(shown[i], -1) << "side " << side << " pixel " << i;
      EXPECT_EQ(lit[i], 15) << "side " << side << " pixel " << i;
      const int x = i % side, y = i / side;
      x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
      ++outline;
    }
    const int ring = x1 - x0 + 1;
    EXPECT_EQ(y1 - y0 + 1, ring) << "side " << side;
    EXPECT_EQ(outline, 4 * (ring - 1)) << "side " << side;
    for (int i = 0; i < side * side; ++i) {
      if (shown[i] < 0) continue;
      const int x = i % side, y = i / side;
      EXPECT_TRUE(x > x0 && x < x1 && y > y0 && y < y1) << "side " << side << " pixel " << i;
    }
  }
  EXPECT_TRUE(HelpCornerDrawing(7, true).empty());
}

}  // namespace
}  // namespace kel
