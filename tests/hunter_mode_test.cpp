/*
 * Plays the hunter mode of the bat hunt without a display and checks it through the trace and the
 * kept pictures. Some tests start BatHunt and type their way in; others prepare a HunterGame and
 * let HunterPasses run single passes on it. The trace is then split into passes, in which the bat,
 * the shot marks, the status line and the hunter's feet are looked up. A key takes effect after
 * its pass is drawn, so movement and hits are read from the next pass.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "bat_hunt_checks.h"
#include "bathunt/bat_hunt.h"
#include "bathunt/bat_hunt_game.h"
#include "bathunt/bat_hunt_texts.h"
#include "frame/services.h"
#include "test_support.h"

namespace kel {
namespace {

using namespace test;
using namespace bathunt;

RunSetup OnTextScreen(bool keepShots = false) {
  RunSetup setup;
  setup.mode = Text80;
  setup.keepShots = keepShots;
  return setup;
}

// The pictures at the pauses of play (not the title's).
std::vector<const Screen*> PausePictures(const test::Run& run) {
  // The pointers lead into run.shots, so the run must outlive the result.
  std::vector<const Screen*> out;
  for (const Shot& s : run.shots) {
    if (s.why == PresentReason::Pause && s.screen.mode == Text80) out.push_back(&s.screen);
  }
  return out;
}

// The bat's place (row, column) in each pass (the title's bat is white).
std::vector<std::pair<int, int>> BatPlaces(const test::Run& run) {
  std::vector<std::pair<int, int>> places;
  for (const auto& pass : Passes(run)) {
    for (const Printed& p : Find(pass, "<X>")) {
      if (p.colour == 0) places.emplace_back(p.row, p.column);
    }
  }
  return places;
}

// Up to `passes` passes of hunter mode on `g`.
test::Run HunterPasses(HunterGame& g, std::string_view keys, int passes) {
  // The game is taken by reference, so a test can read its fields after the run. The run ends with
  // the room a pass returns, or with End once all passes are done.
  return RunRoutine(
      [&] {
        g.timeLimit = 1000;
        // Taken inside the routine because Seconds() follows the clock of the run, which starts at
        // noon and not at 0.
        g.startTime = Seconds();
        SetColor(4, 2);  // as the mode's set-up leaves it
        for (int i = 0; i < passes; ++i) {
          if (std::optional<Room> next = HunterPass(g)) return *next;
        }
        return Room::End;
      },
      keys, OnTextScreen());
}

TEST(HunterMode, ControlsThenTheFirstPassesOnTheScreen) {
  // j picks the mode, 5 is the time, and each x is an idle key for one pass. The script is then
  // used up, which ends the run before a third pause.
  const test::Run run = RunRoutine(BatHunt, "j5{enter}xx", OnTextScreen(true));
  EXPECT_TRUE(run.Has(test::TextLine(7, 1, 7, "Die Steuerung:")));
  EXPECT_TRUE(run.Has(
      test::TextLine(8, 1, 7, "Taste <5>: nach links bewegen | Taste <6>: nach rechts fliegen")));
  EXPECT_TRUE(
      run.Has(test::TextLine(9, 1, 7, "Taste <e>: Ende               | Taste <->: schießen")));
  EXPECT_TRUE(run.Has(test::TextLine(10, 1, 7, "Zeit (in Sekunden)")));
  EXPECT_TRUE(run.Has("input\t\"5\""));

  const std::vector<const Screen*> pauses = PausePictures(run);
  ASSERT_EQ(pauses.size(), 2u);
  const std::pair<int, int> bat = BatPlaces(run).at(0);
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    const Screen& s = *pauses[pass];
    // The status line scrolled up to row 23; the hunter's feet stand on its first letter.
    EXPECT_EQ(RowText(s, 23, 1, 22), "╪EIT: 0  GETROFFEN: 0 ");
    // The feet cover only the first cell; the rest of the status line keeps its own colour.
    EXPECT_EQ(s.At(23, 2).fg, 4);
    EXPECT_EQ(RowText(s, 24), std::string(80, ' '));
    EXPECT_EQ(RowText(s, 21, 1, 1), "╓");
    EXPECT_EQ(RowText(s, 22, 1, 1), "╫");
    for (int row : {21, 22, 23}) EXPECT_EQ(s.At(row, 1).fg, 6);
    EXPECT_EQ(s.At(bat.first, bat.second).fg, 0);
    EXPECT_EQ(s.At(bat.first, bat.second).bg, 2);
    // The first clear still had the introduction's background; green from then on.
    EXPECT_EQ(s.At(12, 40).bg, pass == 0 ? 0 : 2);
  }
  EXPECT_EQ(RowText(*pauses[0], bat.first, bat.second, 3), "<X>");
  EXPECT_GE(bat.first, 1);
  // Row 19 is the lowest the bat may reach, which keeps it above the hunter in rows 21 to 23.
  EXPECT_LE(bat.first, 19);
}

TEST(HunterMode, TheBatWandersTheSameWayAfterEveryStart) {
  // The sequence as a fresh program start has it.
  std::vector<double> r;
  RunRoutine(
      [&] {
        for (int i = 0; i < 200; ++i) r.push_back(Random());
        return Room::End;
      },
      "");
  std::size_t next = 0;
  // Gives a whole number from offset to offset + n - 1, so draw(77, 1) lies in 1 to 77. Each call
  // uses up the next random number, so the order of the calls must match the game's. The 40 passes
  // need 2 + 40 * 4 = 162 of the 200 numbers.
  auto draw = [&](int n, int offset) { return std::floor(r.at(next++) * n + offset); };
  // Column then row; then per pass a, b, d, d; wrapped at the start of each pass.
  std::vector<std::pair<int, int>> expected;
  double column = draw(77, 1), row = draw(19, 1);
  for (int pass = 0; pass < 40; ++pass) {
    // The place is wrapped before it is recorded: a bat that moved from 77 to 78 is expected at 1.
    column = column < 1 ? 77 : column > 77 ? 1 : column;
    row = row < 1 ? 19 : row > 19 ? 1 : row;
    expected.emplace_back(static_cast<int>(row), static_cast<int>(column));
    const double a = draw(2, 0), b = draw(2, 0);
    // The direction is drawn even when a is 0 and the bat stays in its column; leaving out that
    // draw would shift all later ones.
    column += draw(2, 1) == 1 ? a : -a;
    row += draw(2, 1) == 1 ? b : -b;
  }

  // Another time of day at the start, and more time before the choice.
  for (const char* keys : {"j1000{enter}{wait 2.9}e", "{wait 7}j1000{enter}{wait 2.9}e"}) {
    SCOPED_TRACE(keys);
    const test::Run run = RunRoutine(BatHunt, keys, OnTextScreen());
    const std::vector<std::pair<int, int>> seen = BatPlaces(run);
    // A pass pauses for 0.1 s, so 2.9 s hold about 29 passes: more than the 20 wanted, and fewer
    // than the 40 computed, beyond which the range below would run past the end of expected.
    ASSERT_GE(seen.size(), 20u);
    EXPECT_EQ(seen, std::vector(expected.begin(), expected.begin() + seen.size()));
  }
}

TEST(HunterMode, OnlyAShotUnderTheBatHitsAndCountsOnce) {
  struct Case {
    float hunter;  // the bat covers columns 20-22
    float batRow;
    // A hit draws marks from row 20 up to the bat's row, 21 - batRow in all: 16 for row 5, 2 for
    // row 19. A miss draws none.
    int marks;
  };
  const Case cases[] = {
      {19, 5, 0}, {20, 5, 16}, {21, 5, 16}, {22, 5, 16}, {23, 5, 0}, {21, 19, 2}, {20, 1, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "hunter " << c.hunter << ", bat row " << c.batRow);
    HunterGame g;
    g.hunterColumn = c.hunter;
    g.batColumn = 20;
    g.batRow = c.batRow;
    // The shot falls in the first pass; the two idle passes after it show the count arriving in
    // the status line and then staying the same.
    const test::Run run = HunterPasses(g, "-xx", 3);
    const auto passes = Passes(run);
    ASSERT_GE(passes.size(), 3u);
    const std::vector<Printed> marks = Find(passes[0], Utf8(kDart));
    ASSERT_EQ(static_cast<int>(marks.size()), c.marks);
    for (std::size_t i = 0; i < marks.size(); ++i) {
      EXPECT_EQ(marks[i].row, 20 - static_cast<int>(i));
      EXPECT_EQ(marks[i].column, c.hunter);
      EXPECT_EQ(marks[i].colour, 3);
    }
    const double hit = c.marks > 0 ? 1 : 0;
    EXPECT_EQ(StatusValue(passes[1], " GETROFFEN:"), hit);
    EXPECT_EQ(StatusValue(passes[2], " GETROFFEN:"), hit);
    EXPECT_EQ(g.hits, hit);
    // One pause for each pass, with or without a shot.
    EXPECT_EQ(std::ranges::count(run.trace, "pause\t1000"), 3);
  }
}

TEST(HunterMode, KeysAndWrapping) {
  struct Case {
    const char* name;
    float hunter, batColumn, batRow;
    const char* key;              // in the first pass
    int hunterSeen;               // in the second pass
    std::pair<int, int> batSeen;  // (row, column) in the first pass
    Room next = Room::End;
  };
  // A place beyond an edge goes to the opposite edge however far out it is, with no remainder
  // taken: column 300 becomes 1 and row -3 becomes 19.
  const Case cases[] = {
      {"right", 10, 40, 10, "6", 11, {10, 40}},
      {"left", 10, 40, 10, "5", 9, {10, 40}},
      {"right from 77", 77, 40, 10, "6", 1, {10, 40}},
      {"left from 1", 1, 40, 10, "5", 77, {10, 40}},
      {"hunter far right", 200, 40, 10, "x", 1, {10, 40}},
      {"hunter far left", -40, 40, 10, "x", 77, {10, 40}},
      {"bat left of column 1", 10, 0, 0, "x", 10, {19, 77}},
      {"bat right of 77, below row 19", 10, 78, 20, "x", 10, {1, 1}},
      {"bat far out", 10, 300, -3, "x", 10, {19, 1}},
      {"bat far out the other way", 10, -5, 50, "x", 10, {1, 77}},
      {"E and other keys do nothing", 10, 40, 10, "E", 10, {10, 40}},
      {"an extended key does nothing", 10, 40, 10, "{left}", 10, {10, 40}},
      {"- beside the bat does nothing", 10, 40, 10, "-", 10, {10, 40}},
      {"e leaves at once", 10, 40, 10, "e", 0, {10, 40}, Room::SimulatedPc},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HunterGame g;
    g.hunterColumn = c.hunter;
    g.batColumn = c.batColumn;
    g.batRow = c.batRow;
    // The added x is the idle key of the second pass, where the hunter's new place shows.
    const test::Run run = HunterPasses(g, std::string(c.key) + "x", 2);
    const auto passes = Passes(run);
    EXPECT_EQ(run.next, c.next);
    ASSERT_FALSE(passes.empty());
    const std::vector<Printed> bat = Find(passes[0], "<X>");
    ASSERT_EQ(bat.size(), 1u);
    EXPECT_EQ(std::make_pair(bat[0].row, bat[0].column), c.batSeen);
    EXPECT_TRUE(Find(passes[0], Utf8(kDart)).empty());
    // Leaving with e skips the pause and the second pass, so there are no feet to look for.
    if (c.next != Room::End) {
      EXPECT_EQ(std::ranges::count(run.trace, "pause\t1000"), 0);
      continue;
    }
    ASSERT_GE(passes.size(), 2u);
    const std::vector<Printed> feet = Find(passes[1], "╪");
    ASSERT_EQ(feet.size(), 1u);
    EXPECT_EQ(feet[0].row, 23);
    EXPECT_EQ(feet[0].column, c.hunterSeen);
  }
}

}  // namespace
}  // namespace kel
