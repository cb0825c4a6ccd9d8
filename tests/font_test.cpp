/*
 * Tests the font table by character code: which glyphs are empty, whether two drawn ones coincide,
 * and the exact rows of a few shapes. A glyph is eight bytes, one for each pixel row, and the
 * codes above 127 used here follow code page 437.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>

#include "frame/screen.h"

namespace kel {
namespace {

bool Blank(int code) {
  return std::all_of(std::begin(kFont8x8[code]), std::end(kFont8x8[code]),
                     [](std::uint8_t row) { return row == 0; });
}

bool Same(int a, int b) { return std::memcmp(kFont8x8[a], kFont8x8[b], 8) == 0; }

TEST(Font, BlanksAreEmptyAndEveryOtherGlyphIsDrawn) {
  for (int code = 0; code < 256; ++code) {
    // The comparison works both ways: a drawn glyph at 0, 32 or 255 fails, and so does an empty
    // one at another code.
    bool blank = code == 0 || code == ' ' || code == 255;
    EXPECT_EQ(Blank(code), blank) << "code " << code;
  }
}

// A stand-in (one glyph reused for another character) shows as two equal glyphs.
TEST(Font, NoTwoDrawnGlyphsAreEqual) {
  for (int a = 1; a < 255; ++a) {
    // Starting at a + 1 meets each pair once and never compares a glyph with itself.
    for (int b = a + 1; b < 255; ++b) {
      if (a == ' ' || b == ' ') continue;
      EXPECT_FALSE(Same(a, b)) << "codes " << a << " and " << b;
    }
  }
}

TEST(Font, KnownShapes) {
  const std::uint8_t kA[8] = {0x38, 0x6C, 0xC6, 0xFE, 0xC6, 0xC6, 0xC6, 0x00};
  EXPECT_EQ(std::memcmp(kFont8x8['A'], kA, 8), 0);

  const std::uint8_t kFullBlock[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(std::memcmp(kFont8x8[219], kFullBlock, 8), 0);

  // Box lines must reach both cell edges to join up.
  EXPECT_NE(std::count(std::begin(kFont8x8[196]), std::end(kFont8x8[196]), 0xFF), 0);  // ─
  EXPECT_EQ(std::count(std::begin(kFont8x8[205]), std::end(kFont8x8[205]), 0xFF), 2);  // ═
  // 0x18 sets the two middle pixels.
  for (std::uint8_t row : kFont8x8[179]) EXPECT_EQ(row, 0x18);                         // │

  EXPECT_FALSE(Same(132, 'a'));  // ä
  EXPECT_FALSE(Same(148, 'o'));  // ö
}

}  // namespace
}  // namespace kel
