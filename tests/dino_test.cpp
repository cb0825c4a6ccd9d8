#include <gtest/gtest.h>

#include <functional>

#include "frame/services.h"
#include "intro/figures.h"
#include "test_support.h"

namespace kel {
namespace {

// The hero's outline as the design sheet gives it, point by point:
// (x + dx, row); kRoot marks the tail root (x, y).
constexpr double kRoot = -1;
struct Pt {
  double dx, row;
};
constexpr Pt kOutline[26][2] = {
    {{0, kRoot}, {-50, 120}}, {{-50, 120}, {-2, 110}}, {{-2, 110}, {-6, 136}},
    {{-6, 136}, {-4, 138}},   {{-4, 138}, {4, 138}},   {{4, 138}, {6, 110}},
    {{4, 116}, {10, 138}},    {{10, 138}, {16, 138}},  {{16, 138}, {14, 134}},
    {{14, 134}, {15, 110}},   {{15, 110}, {18, 106}},  {{18, 106}, {20, 100}},
    {{20, 101}, {30, 110}},   {{30, 110}, {29, 108}},  {{29, 108}, {24, 100}},
    {{25, 101}, {34, 98}},    {{34, 98}, {40, 97}},    {{40, 97}, {50, 96}},
    {{50, 96}, {42, 88}},     {{43, 89}, {36, 88}},    {{36, 88}, {34, 86}},
    {{34, 86}, {20, 87}},     {{20, 87}, {14, 90}},    {{14, 90}, {10, 94}},
    {{10, 94}, {2, 106}},     {{0, kRoot}, {10, 96}},
};

void DrawOutline(double x, double y) {
  auto px = [&](Pt p) { return x + p.dx; };
  auto py = [&](Pt p) { return p.row == kRoot ? y : p.row; };
  PlotPoint(x, y);
  for (const auto& l : kOutline) DrawLine(px(l[0]), py(l[0]), px(l[1]), py(l[1]));
}

Screen Picture(const std::function<void()>& draw, ScreenMode mode = VgaGraphics) {
  test::RunSetup setup;
  setup.mode = mode;
  return test::RunRoutine(
             [&] {
               draw();
               return Room::End;
             },
             "", setup)
      .screen;
}

using test::Extent;
using test::Lit;

TEST(DrawDino, DrawsExactlyTheOutlineWhereverItStands) {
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
    const Screen got = Picture([&] { DrawDino(c.x, c.y); });
    const Screen want = Picture([&] { DrawOutline(c.x, c.y); });
    EXPECT_EQ(got.pixels, want.pixels) << c.x << "," << c.y;
    const Extent e = Lit(got);
    EXPECT_EQ(e.minX, c.want.minX) << c.x << "," << c.y;
    EXPECT_EQ(e.maxX, c.want.maxX) << c.x << "," << c.y;
    EXPECT_EQ(e.minY, c.want.minY) << c.x << "," << c.y;
    EXPECT_EQ(e.maxY, c.want.maxY) << c.x << "," << c.y;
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
  EXPECT_EQ(fromText.pixels, Picture([] { DrawOutline(50, 100); }).pixels);
}

TEST(DrawDino, InBlackCutsTheOutlineOutOfWhatLiesBelow) {
  const Screen s = Picture([] {
    SetColor(4);
    for (int y = 80; y <= 140; ++y) DrawLine(0, y, 120, y);
    SetColor(0);
    DrawDino(50, 100);
  });
  const Screen outline = Picture([] { DrawOutline(50, 100); });
  for (int y = 80; y <= 140; ++y) {
    for (int x = 0; x <= 120; ++x) {
      ASSERT_EQ(s.Pixel(x, y), outline.Pixel(x, y) ? 0 : 4) << x << "," << y;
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
