/*
 * Draws shapes into a picture and compares the resulting pixels with results worked out by hand.
 * Lit reduces a picture to the bounds and number of its lit pixels, which is enough for most
 * shapes; where exact pixels matter, they are read singly or whole screens are compared. The
 * drawing calls run inside the lambda given to Picture. The pace test uses RunRoutine instead,
 * because it needs the run's clock.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "frame/services.h"
#include "test_support.h"

namespace kel {
namespace {

using test::PixelAt;
using test::RunRoutine;

using test::Extent;
using test::Lit;
using test::Picture;

// The radius holds for x and is shrunk for y. In VgaGraphics 88 becomes 88 * 5 / 6 = 73.3, so rows
// 26.7 and 173.3 round to 27 and 173. Radius 0 still lights the centre.
TEST(Draw, CircleExtremesFollowTheAspect) {
  struct Case {
    ScreenMode mode;
    double cx, cy, r;
    Extent want;
  } cases[] = {
      {VgaGraphics, 100, 100, 88, {12, 188, 27, 173}},
      {VgaGraphics, 88, 90, 40, {48, 128, 57, 123}},   // ry = 33.3
      {CgaHires, 320, 100, 100, {220, 420, 58, 142}},  // ry = 41.8
      {VgaGraphics, 50, 50, 0, {50, 50, 50, 50}},
  };
  for (const Case& c : cases) {
    const Extent e = Lit(Picture([&] { DrawCircle(c.cx, c.cy, c.r); }, c.mode));
    EXPECT_EQ(e.minX, c.want.minX) << c.r;
    EXPECT_EQ(e.maxX, c.want.maxX) << c.r;
    EXPECT_EQ(e.minY, c.want.minY) << c.r;
    EXPECT_EQ(e.maxY, c.want.maxY) << c.r;
  }
}

TEST(Draw, CircleOutlineHasNoGaps) {
  const Screen s = Picture([] { DrawCircle(160, 100, 88); });
  // Every column between the extremes has a lit pixel in the top half.
  for (int x = 72; x <= 248; ++x) {
    bool any = false;
    for (int y = 0; y <= 100; ++y) any = any || s.Pixel(x, y) != 0;
    EXPECT_TRUE(any) << x;
  }
}

TEST(Draw, LinesIncludeBothEndsAndClip) {
  struct Case {
    const char* name;
    double x1, y1, x2, y2;
    // With nothing lit, Lit reports minima of 1 << 30 and maxima of -1. Doubles near 1e17 lie 16
    // apart, so a clip that rebuilds the near end from the far one would miss column 10.
    Extent want;
  } cases[] = {
      {"top row to 321", 0, 0, 321, 0, {0, 319, 0, 0, 320}},
      {"reals rounded", 10.4, 20.6, 12.5, 20.6, {10, 13, 21, 21, 4}},
      {"one point", 5, 5, 5, 5, {5, 5, 5, 5, 1}},
      {"diagonal", 0, 0, 9, 9, {0, 9, 0, 9, 10}},
      {"far left in", -1000, 100, 10, 100, {0, 10, 100, 100, 11}},
      {"ends far off", 100, 140, 100000, 140, {100, 319, 140, 140, 220}},
      {"steep off both", 50, -5000, 50, 5000, {50, 50, 0, 199, 200}},
      {"all off", -10, -10, -100, -50, {1 << 30, -1, 1 << 30, -1, 0}},
      {"starts unimaginably far off", -1e17, 100, 10, 100, {0, 10, 100, 100, 11}},
  };
  for (const Case& c : cases) {
    const Extent e = Lit(Picture([&] { DrawLine(c.x1, c.y1, c.x2, c.y2); }));
    EXPECT_EQ(e.count, c.want.count) << c.name;
    EXPECT_EQ(e.minX, c.want.minX) << c.name;
    EXPECT_EQ(e.maxX, c.want.maxX) << c.name;
    EXPECT_EQ(e.minY, c.want.minY) << c.name;
    EXPECT_EQ(e.maxY, c.want.maxY) << c.name;
  }
}

TEST(Draw, ClippedLineMatchesTheVisiblePartOfTheWholeLine) {
  // The pixels chosen on screen do not depend on how far off the line ends.
  const Screen clipped = Picture([] { DrawLine(-300, -77, 500, 260); });
  const Screen big = [] {
    Screen s = Picture([] {});
    // Same line walked by hand over its whole length.
    const double steps = 800;
    // One pixel per column, since x spans 800 and y only 337. At i = 400, x is 100 and y exactly
    // 91.5, which lround takes to 92; the clipped line must break that tie the same way.
    for (int i = 0; i <= 800; ++i) {
      const int x = -300 + i, y = static_cast<int>(std::lround(-77 + 337.0 * i / steps));
      if (x >= 0 && x < 320 && y >= 0 && y < 200) s.Pixel(x, y) = 15;
    }
    return s;
  }();
  EXPECT_EQ(clipped.pixels, big.pixels);
}

TEST(Draw, HugeLinesCostNothing) {
  const auto t0 = std::chrono::steady_clock::now();
  Picture([] {
    // The ends stay on rows 0 to 199, so the lines cross the screen and cannot be dropped as
    // wholly outside.
    for (int i = 0; i < 1000; ++i) DrawLine(-1e9, i % 200, 1e9, 199 - i % 200);
  });
  // Generous: walking the whole lines would take minutes.
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(), 5.0);
}

TEST(Draw, FarOffPointsAndCirclesStayOff) {
  const Screen s = Picture([] {
    // This is 2^32 + 50: cut to 32 bits it would wrap to column 50 and light a pixel. The first
    // circle's centre, 2^32 + 100, is the same trap.
    PlotPoint(4294967346.0, 10);
    PlotPoint(1e30, 20);
    PlotPoint(-1e300, 30);
    DrawCircle(4294967396.0, 100, 10);
    DrawCircle(160, -1e12, 5);
  });
  EXPECT_EQ(Lit(s).count, 0);
}

TEST(Draw, StyledLineAndColour) {
  const Screen s = Picture([] {
    SetColor(2);
    DrawLine(0, 0, 31, 0, 12, 0xFF00);
  });
  // The mask is used from its high bit down: 8 pixels lit, 8 left dark, then again. The line's own
  // colour 12 wins over the 2 that was set.
  for (int x = 0; x < 32; ++x) EXPECT_EQ(s.Pixel(x, 0), (x % 16) < 8 ? 12 : 0) << x;
}

TEST(Draw, BoxPointAndTextPaintsWholeCells) {
  const Screen s = Picture([] {
    DrawBox(20, 30, 10, 40);
    PlotPoint(200.6, 100.4);
    DrawLine(0, 8, 100, 8);
    Locate(2, 1);
    PrintInline(" ");
  });
  // The box outline is 11 by 11, so 40 pixels; the point is 1; the line has 101, less the 8 under
  // the blank cell at columns 0 to 7.
  EXPECT_EQ(Lit(s).count, 40 + 1 + 93);
  EXPECT_EQ(PixelAt(s, 10, 35), 15);
  EXPECT_EQ(PixelAt(s, 20, 35), 15);
  EXPECT_EQ(PixelAt(s, 15, 30), 15);
  EXPECT_EQ(PixelAt(s, 201, 100), 15);
  EXPECT_EQ(PixelAt(s, 7, 8), 0);  // the blank cell wiped the line
  EXPECT_EQ(PixelAt(s, 8, 8), 15);
}

// The point is kept as given, neither rounded nor clipped: 300.5 and (-5, 500) come back
// unchanged. An earlier shape in two cases shows that the newest call wins.
TEST(Draw, RemembersTheLastPoint) {
  struct Case {
    const char* name;
    std::function<void()> draw;
    Point want;
  } cases[] = {
      {"line: its second end", [] { DrawLine(1, 2, 300.5, 4); }, {300.5, 4}},
      {"circle: its centre", [] { DrawLine(1, 2, 3, 4), DrawCircle(77, 66, 10); }, {77, 66}},
      {"point", [] { DrawCircle(77, 66, 10), PlotPoint(-5, 500); }, {-5, 500}},
  };
  for (const Case& c : cases) {
    Point got{};
    Picture([&] {
      c.draw();
      got = LastPoint();
    });
    EXPECT_EQ(got.x, c.want.x) << c.name;
    EXPECT_EQ(got.y, c.want.y) << c.name;
  }
}

// Drawing has a period pace: each call costs time on the clock, scaled by
// the speed option, so pause-free sweeps take visible time on every backend.
TEST(Draw, DrawingCallsCostTheirPaceOnTheClock) {
  struct Case {
    // The expected time is 1000 * pace * oldSpeed / speed, for example 1000 * 150e-6 * 2 / 1 = 0.3
    // seconds.
    double pace, speed, oldSpeed, seconds;
  } cases[] = {{150e-6, 1, 1, 0.15}, {150e-6, 2, 1, 0.075}, {150e-6, 1, 2, 0.3}, {0, 1, 1, 0}};
  for (const Case& c : cases) {
    test::RunSetup setup;
    setup.frame.drawPace = c.pace;
    setup.frame.speed = c.speed;
    setup.frame.oldSpeed = c.oldSpeed;
    auto run = RunRoutine(
        [] {
          for (int i = 0; i < 1000; ++i) DrawLine(0, 0, 10, 10);
          Pause(0);  // the rest of the debt is paid before the next wait
          return Room::End;
        },
        "", setup);
    EXPECT_NEAR(run.seconds, c.seconds, 1e-6)
        << c.pace << " x" << c.speed << " old x" << c.oldSpeed;
  }
}

}  // namespace
}  // namespace kel
