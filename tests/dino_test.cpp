#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ranges>
#include <sstream>
#include <string>
#include <vector>

#include "frame/services.h"
#include "stage/figures.h"
#include "test_support.h"

namespace kel {
namespace {

using test::Extent;
using test::Lit;
using test::Picture;

// The hero standing at (50, 100) in tests/fixtures/hero.txt: one line per
// pixel row from 86 to 138, columns 0 to 100, '#' lit and '.' dark.
constexpr int kArtLeft = 0, kArtTop = 86, kArtWidth = 101, kArtHeight = 53;

const std::vector<std::string>& HeroArt() {
  static const std::vector<std::string> art = [] {
    std::vector<std::string> lines;
    std::istringstream in(test::Fixture("hero.txt"));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }();
  return art;
}

// The art of a picture's box at (left, kArtTop), '?' off the screen.
std::vector<std::string> Art(const Screen& s, int left) {
  std::vector<std::string> lines;
  for (int y = kArtTop; y < kArtTop + kArtHeight; ++y) {
    std::string line;
    for (int x = left; x < left + kArtWidth; ++x) {
      const int p = test::PixelAt(s, x, y);
      line += p < 0 ? '?' : p ? '#' : '.';
    }
    lines.push_back(line);
  }
  return lines;
}

TEST(DrawDino, TheHeroAsInHisPicture) {
  ASSERT_EQ(HeroArt().size(), std::size_t(kArtHeight));
  const Screen s = Picture([] { DrawDino(50, 100); });
  EXPECT_EQ(Art(s, kArtLeft), HeroArt());
  EXPECT_EQ(Lit(s).count, int(std::ranges::count(HeroArt() | std::views::join, '#')));
}

// Lit at (x, y) in the hero of hero.txt moved to stand at `at` (on row 100).
bool HeroLit(int at, int x, int y) {
  const int col = x - (at - 50) - kArtLeft, row = y - kArtTop;
  return col >= 0 && col < kArtWidth && row >= 0 && row < kArtHeight && HeroArt()[row][col] == '#';
}

TEST(DrawDino, DrawsTheSameOutlineWhereverItStands) {
  struct Case {
    double x, y;
    Extent want;  // the lit area
  } cases[] = {
      {50, 100, {0, 100, 86, 138}},     {160, 100, {110, 210, 86, 138}},
      {100, 20, {50, 150, 20, 138}},     // tail root raised: lines 1 and 26 run up to it
      {1, 100, {0, 51, 86, 138}},        // tail cut at the left edge
      {340, 100, {290, 319, 108, 120}},  // only the tail reaches onto the screen
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "at " << c.x << "," << c.y);
    const Screen got = Picture([&] { DrawDino(c.x, c.y); });
    const Extent e = Lit(got);
    EXPECT_EQ(e.minX, c.want.minX);
    EXPECT_EQ(e.maxX, c.want.maxX);
    EXPECT_EQ(e.minY, c.want.minY);
    EXPECT_EQ(e.maxY, c.want.maxY);
    if (c.y != 100) continue;
    // Moved sideways the figure is the one of hero.txt, cut where it leaves the screen.
    int wrong = 0;
    for (int y = 0; y < got.height; ++y) {
      for (int x = 0; x < got.width; ++x) {
        wrong += (got.Pixel(x, y) != 0) != HeroLit(int(c.x), x, y);
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

TEST(DrawDino, OnlyTheTailRootFollowsY) {
  // Away from lines 1 and 26 the raised figure is the usual one.
  const Screen usual = Picture([] { DrawDino(100, 100); });
  const Screen raised = Picture([] { DrawDino(100, 20); });
  EXPECT_EQ(test::PixelAt(raised, 100, 20), 15);
  EXPECT_EQ(test::PixelAt(usual, 100, 20), 0);
  for (int y = 100; y <= 138; ++y) {
    for (int x = 102; x <= 150; ++x) {
      EXPECT_EQ(test::PixelAt(raised, x, y), test::PixelAt(usual, x, y)) << x << "," << y;
    }
  }
}

TEST(DrawDino, KeepsThePictureInGraphicsAndSwitchesFromText) {
  const Screen over = Picture([] {
    DrawCircle(250, 100, 40);
    SetColor(3);
    DrawDino(50, 100);
  });
  EXPECT_EQ(test::PixelAt(over, 290, 100), 15);  // the circle stays
  EXPECT_EQ(test::PixelAt(over, 50, 100), 3);    // the figure in the colour set

  const Screen fromText = Picture(
      [] {
        Locate(1, 1);
        PrintText("hello");
        DrawDino(50, 100);
      },
      Text80);
  EXPECT_EQ(fromText.mode, VgaGraphics);
  EXPECT_EQ(fromText.pixels, Picture([] { DrawDino(50, 100); }).pixels);
}

TEST(DrawDino, InBlackCutsTheOutlineOutOfWhatLiesBelow) {
  const Screen s = Picture([] {
    SetColor(4);
    for (int y = 80; y <= 140; ++y) DrawLine(0, y, 120, y);
    SetColor(0);
    DrawDino(50, 100);
  });
  for (int y = 80; y <= 140; ++y) {
    for (int x = 0; x <= 120; ++x) {
      ASSERT_EQ(s.Pixel(x, y), HeroLit(50, x, y) ? 0 : 4) << x << "," << y;
    }
  }
}

TEST(DrawDino, IsOnePointAndTwentySixLines) {
  const test::Run run = test::RunShots(
      [] {
        DrawDino(50, 100);
        return Room::End;
      },
      "");
  EXPECT_EQ(run.drawCalls, 27);
}

}  // namespace
}  // namespace kel
