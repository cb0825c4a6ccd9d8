/*
 * Pins down what PlayEffect does for each effect number tried here, by running it inside a small
 * routine that then ends the room. What the run recorded (pauses, printed texts, draw calls, final
 * screen) is compared with expected values, and expected pictures are built by calling the same
 * drawing routines through Picture. RunEffect serves the tests that need only the end state and
 * the event list; RunShots also keeps the screen at each pause, for checking animation frame by
 * frame.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "frame/services.h"
#include "stage/figures.h"
#include "test_support.h"

namespace kel {
namespace {

// The colour is set before the effect starts because the figures and text come out in the current
// colour.
test::Run RunEffect(double number, int colour = 15) {
  return test::RunRoutine(
      [&] {
        SetColor(colour);
        PlayEffect(number);
        return Room::End;
      },
      "");
}

using test::Picture;

std::vector<std::string> Repeat(int n, const std::string& s) { return std::vector(n, s); }
std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

bool Empty(const Screen& s) {
  for (std::uint8_t p : s.pixels) {
    if (p != 0) return false;
  }
  return true;
}

TEST(PlayEffect, LoopsPauseAndEndAsWritten) {
  struct Case {
    double number;
    std::vector<std::string> pauses;
    // Drawn without SetColor, so the picture's starting colour has to match the 15 that RunEffect
    // uses by default.
    std::function<void()> lastFrame;  // nullptr: the screen ends empty
  } cases[] = {
      {1, Repeat(30, "2000"), nullptr},
      {3,
       {},
       [] {
         // The sweep erases nothing, so the expected picture needs the figure at each of the 300
         // positions, not just the last.
         for (int x = 1; x <= 300; ++x) DrawDino(x, 100);
       }},
      {4,
       {},
       [] {
         for (int x = 1; x <= 300; ++x) DrawDino(x, 100);
       }},
      {5,
       {},
       [] {
         for (int x = 200; x <= 300; ++x) DrawDino(x, 100);
       }},
      {10, {"10000"}, [] { DrawDino(50, 100); }},
      {14, Join({Repeat(23, "1000"), Repeat(20, "100")}), nullptr},
      {16,
       Join(
           {{"2000"}, Repeat(53, "100"), {"2000"}, Repeat(35, "100"), {"2000"}, Repeat(17, "100")}),
       [] {
         DrawDino(270, 100);
         DrawDino(180, 100);
         DrawDino(340, 300);
         DrawDino(90, 100);
       }},
  };
  for (const Case& c : cases) {
    // Effect 14, for example, must give 23 pauses of "1000" and then 20 of "100", 43 in all and in
    // that order.
    const test::Run run = RunEffect(c.number);
    EXPECT_EQ(run.Events("pause"), c.pauses) << "effect " << c.number;
    if (c.lastFrame) {
      EXPECT_EQ(run.screen.pixels, Picture(c.lastFrame).pixels) << "effect " << c.number;
    } else {
      EXPECT_TRUE(Empty(run.screen)) << "effect " << c.number;
    }
    EXPECT_EQ(run.colour, 15) << "effect " << c.number;
    EXPECT_EQ(run.music, MusicState{}) << "effect " << c.number;
  }
}

// Frame by frame: the picture each pause holds.
TEST(PlayEffect, WalkAcrossEndsAtTwoNinetyOne) {
  const test::Run run = test::RunShots(
      [] {
        SetColor(3);
        PlayEffect(1);
        return Room::End;
      },
      "");
  // An ASSERT, since the loop below indexes 30 shots and must not run on a shorter list.
  ASSERT_EQ(run.shots.size(), 30u);
  for (int k = 0; k < 30; ++k) {
    // Frame 0 stands at x = 1 and frame 29 at 1 + 10 * 29 = 291.
    const int x = 1 + 10 * k;
    EXPECT_EQ(run.shots[k].screen.pixels, Picture([&] {
                                            SetColor(3);
                                            DrawDino(x, 100);
                                          }).pixels)
        << "frame " << k;
  }
  EXPECT_TRUE(Empty(run.screen));
}

TEST(PlayEffect, SlideUpClimbsThenScrollsOut) {
  const test::Run run = test::RunShots(
      [] {
        PlayEffect(14);
        return Room::End;
      },
      "");
  // 23 climbing frames (0 to 22, from y = 100 up to -10) plus 20 scrolling ones.
  ASSERT_EQ(run.shots.size(), 43u);
  EXPECT_EQ(run.shots[0].screen.pixels, Picture([] { DrawDino(1, 100); }).pixels);
  EXPECT_EQ(run.shots[22].screen.pixels, Picture([] { DrawDino(1, -10); }).pixels);
  // Each line end on row 24 lifts the figure by a text row.
  const Screen& firstScroll = run.shots[23].screen;
  EXPECT_EQ(test::PixelAt(firstScroll, 5, 130), 15);  // the hind sole, 138 - 8
  // The sole's old place must be dark, which shows the figure moved and was not drawn twice.
  EXPECT_EQ(test::PixelAt(firstScroll, 5, 138), 0);
  EXPECT_TRUE(Empty(run.screen));
}

// The drawing calls of the sweeps that run without a pause.
TEST(PlayEffect, SmearsDrawTheirFigures) {
  struct Case {
    double number;
    int figures;
  } cases[] = {{3, 300}, {4, 100 + 200 + 300}, {5, 3 * 101}};
  // Effects 3 and 4 end on the same picture, so only the count tells them apart: 300 * 27 = 8100
  // calls against 600 * 27 = 16200.
  for (const Case& c : cases) {
    const test::Run run = test::RunShots(
        [&] {
          PlayEffect(c.number);
          return Room::End;
        },
        "");
    EXPECT_EQ(run.drawCalls, 27 * c.figures) << "effect " << c.number;
  }
}

TEST(PlayEffect, TitleCardPrintsMiddleTopBottom) {
  // Colour 14 differs from the default 15, so a text or figure that ignored the current colour
  // would show.
  const test::Run run = RunEffect(12, 14);
  EXPECT_EQ(run.Texts(), (std::vector<test::Printed>{
                             {9, 15, 14, "| GAME ON! |"},
                             {8, 15, 14, "____________"},
                             {10, 15, 14, "------------"},
                         }));
  EXPECT_EQ(test::RowText(run.screen, 8, 15, 12), "____________");
  EXPECT_EQ(test::RowText(run.screen, 9, 15, 12), "| GAME ON! |");
  EXPECT_EQ(test::RowText(run.screen, 10, 15, 12), "------------");
  EXPECT_EQ(run.Events("pause"), std::vector<std::string>{"10000"});
  EXPECT_EQ(test::PixelAt(run.screen, 160, 100), 14);  // the hero's tail root
  EXPECT_EQ(run.colour, 14);
}

TEST(PlayEffect, NumbersRoundAndUnknownOnesDoNothing) {
  // 2.4 rounds to the unused 2. 1e12 and NaN don't fit an int, and converting them directly is
  // undefined in C++, so they must count as unknown numbers too.
  const double nothing[] = {0, 2, 2.4, 6, 19, -1, 1e12, std::numeric_limits<double>::quiet_NaN()};
  for (double n : nothing) {
    const test::Run run = test::RunRoutine(
        [&] {
          // A lit point beforehand reveals an effect that clears the screen, which an already
          // empty screen would hide.
          PlotPoint(7, 7);
          PlayEffect(n);
          return Room::End;
        },
        "");
    EXPECT_TRUE(run.trace.empty()) << n;
    EXPECT_EQ(test::PixelAt(run.screen, 7, 7), 15) << n;
  }
  EXPECT_EQ(RunEffect(9.6).Events("pause"), std::vector<std::string>{"10000"});  // effect 10
  EXPECT_EQ(RunEffect(2.6).screen.pixels, RunEffect(3).screen.pixels);
}

}  // namespace
}  // namespace kel
