/*
 * Plays the bat hunt from key scripts and checks what it leaves behind: the trace of events, the
 * same trace with times, and screens kept at pauses or during a tune. Some tests run the whole
 * routine from its title to the room it returns, others call ShowTitle alone or step BatPass on a
 * BatGame filled in by hand. Much of the checking goes by passes, cut at Pause(1000), and a pass
 * prints its status line before the game can end. A run that stops waiting for more input has exit
 * code 3; a routine that returned has -1 and its room in `next`.
 */
#include "bathunt/bat_hunt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "bat_hunt_checks.h"
#include "bathunt/bat_hunt_game.h"
#include "bathunt/bat_hunt_texts.h"
#include "frame/services.h"
#include "platform/headless/headless_backend.h"
#include "platform/replay/key_script.h"
#include "test_support.h"

namespace kel {
namespace {

using namespace test;
using namespace bathunt;

// Seconds since midnight, 43200. Runs that aren't about midnight start here, half a day away from
// the change of day.
constexpr double kNoon = 12 * 3600;

// The whole game from the shell's start, on a clock started at `startOfDay`,
// with a "flush" event where typed-ahead keys are dropped.
test::Run RunHunt(std::string_view keys, double startOfDay = kNoon) {
  RunSetup setup;
  setup.mode = Text80;
  setup.startOfDay = startOfDay;
  setup.traceFlushes = true;
  return RunRoutine(BatHunt, keys, setup);
}

// Pass true where a test reads Pictures or WhilePlaying. The final screen is there either way.
RunSetup OnTextScreen(bool keepShots = false) {
  RunSetup setup;
  setup.mode = Text80;
  setup.keepShots = keepShots;
  return setup;
}

// The complete trace line, so a match also fixes the place (row 14, column 38) and the colour
// (16), not just the words.
const std::string kGameOver = test::TextLine(14, 38, 16, "Game over!");

// The counterpart of Run::IndexOf, searching from the end. The index is unsigned, so the test `i--
// > 0` lowers it before the body runs: the body sees size - 1 down to 0, and an empty trace goes
// straight to -1.
int LastIndexOf(const test::Run& run, std::string_view line) {
  for (std::size_t i = run.trace.size(); i-- > 0;) {
    if (run.trace[i] == line) return static_cast<int>(i);
  }
  return -1;
}

// ---- Title ----

TEST(BatHuntTitle, PictureCreditAndTune) {
  const test::Run run = RunRoutine(
      [] {
        // ShowTitle names no next room, so the wrapper supplies one to fit RunRoutine.
        ShowTitle();
        return Room::End;
      },
      "", OnTextScreen(true));
  EXPECT_EQ(run.Tunes(), std::vector<std::string>{std::string(kTitleTune)});
  // Taken during the tune because the picture doesn't last: the motto is later written over the
  // credit on row 13.
  const Screen& s = run.WhilePlaying(0);
  ASSERT_EQ(s.mode, CgaHires);
  EXPECT_EQ(RowText(s, 13, 32, 18), kCredit);
  // The credit fills columns 32 to 49, so a blank on both sides shows that its place and width are
  // exact.
  EXPECT_EQ(RowText(s, 13, 31, 1), " ");
  EXPECT_EQ(RowText(s, 13, 50, 1), " ");
  // Both circles are flattened by the same factor: radius 200 across gives 84 upwards (100 - 84 =
  // 16), and radius 100 gives 42 (100 - 42 = 58). The last dot is their common centre, which has
  // to stay dark because they are outlines.
  const test::Dot dots[] = {
      {120, 100, 15}, {520, 100, 15}, {320, 16, 15},  // outer circle, vertical radius 84
      {220, 100, 15}, {420, 100, 15}, {320, 58, 15},  // inner circle, same centre
      {110, 70, 15},  {190, 120, 15}, {150, 70, 15},  // box
      {3, 2, 15},     {11, 7, 0},     {17, 11, 15},   // dashes of eight, gaps of eight
      {320, 100, 0},
  };
  test::ExpectDots(s, dots);
}

TEST(BatHuntTitle, BatCrossesRow15ThenLeavesTheMottoOnRow13) {
  const test::Run run = RunRoutine(
      [] {
        ShowTitle();
        return Room::End;
      },
      "", OnTextScreen(true));
  const std::vector<const Screen*> pauses = run.Pictures(PresentReason::Pause);
  // 77 steps along row 15, then 17 along row 13 for columns 32 to 48.
  ASSERT_EQ(pauses.size(), 77u + 17u);
  for (int i = 1; i <= 77; ++i) {
    // In step i the bat starts at column i, so i - 1 blanks and three characters make i + 2. In
    // step 77 it ends at column 79, still inside the row.
    const Screen& s = *pauses[i - 1];
    // Its blanks wipe the picture behind it.
    EXPECT_EQ(RowText(s, 15, 1, i + 2), std::string(i - 1, ' ') + "<X>") << i;
    EXPECT_EQ(RowText(s, 14, 31, 18), kSubtitle);
  }
  // Behind the bat the motto, up to the column it stands in.
  for (int i = 32; i <= 48; ++i) {
    // Column 32 belongs to picture 77, the first after the crossing, and column 48 to picture 93,
    // the last one.
    const Screen& s = *pauses[77 + i - 32];
    // At column 32 no letter is out yet and the bat stands alone; at column 40 eight letters stand
    // before it.
    EXPECT_EQ(RowText(s, 13, 32, i - 32 + 3), std::string(kMotto.substr(0, i - 32)) + "<X>") << i;
  }
  // The closing `>` is what remains of the bat. It last stood on columns 48 to 50, and the full
  // motto of 18 letters ends at column 49, covering all but its last character.
  EXPECT_EQ(RowText(run.screen, 13, 31, 21), " The super game!!!!> ");
  EXPECT_EQ(RowText(run.screen, 15), std::string(80, ' '));
}

// ---- Introduction and choice ----

TEST(BatHunt, IntroductionThenTheKeyChoosesTheMode) {
  struct Case {
    const char* key;
    std::string_view controls;
  };
  // Key 1 chooses bat mode. The 2 is no special case: a letter, a function key or Enter leads to
  // hunter mode just the same.
  const Case cases[] = {
      {"1", kBatControls[2]},       {"2", kHunterControls[2]},       {"x", kHunterControls[2]},
      {"{f1}", kHunterControls[2]}, {"{enter}", kHunterControls[2]},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    const test::Run run = RunRoutine(BatHunt, c.key, OnTextScreen());
    EXPECT_EQ(run.exitCode, 3);  // waiting for the number
    const Screen& s = run.screen;
    // RowText is compared as UTF-8, so the game's own texts are converted first. The width comes
    // from Length, which gives screen columns.
    EXPECT_EQ(RowText(s, 1, 1, Length(kRights)), Utf8(kRights));
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(RowText(s, 2 + i, 1, Length(kIntroduction[i])), Utf8(kIntroduction[i]));
    }
    EXPECT_EQ(RowText(s, 5, 1, Length(kQuestion)), Utf8(kQuestion));
    EXPECT_EQ(RowText(s, 6), std::string(80, ' '));  // no echo of the key
    EXPECT_EQ(RowText(s, 7, 1, 14), "Die Steuerung:");
    EXPECT_EQ(RowText(s, 8, 1, Length(c.controls)), Utf8(c.controls));
  }
}

TEST(BatHunt, OwnTextsFitTheirLines) {
  EXPECT_EQ(Length(kCredit), 18);
  // Stopping at column 79 keeps a line from filling its row. The introduction is expected on rows
  // 2 to 4 with the question on row 5, so a line that ran over would push the rest down.
  for (std::string_view line : {kRights, kIntroduction[0], kIntroduction[1], kIntroduction[2]}) {
    EXPECT_LE(Length(line), 79) << Utf8(line);
  }
}

// ---- Set-up answers and game over ----

TEST(BatHunt, AnswerOfZeroOrLessEndsInTheFirstPassAfterOneStatusLine) {
  struct Case {
    const char* keys;
    int statusRow;
    bool refused;
  };
  // The first character is the mode key and the rest is the answer: "10" means bat mode with 0
  // lives, not ten. An empty answer counts as 0 and isn't refused, while letters are refused and
  // the number is asked for again.
  const Case cases[] = {
      {"1{enter}", 25, false},     {"10{enter}", 25, false},
      {"1-3{enter}", 25, false},   {"1drei{enter}0{enter}", 25, true},
      {"j{enter}", 24, false},     {"j0{enter}", 24, false},
      {"j-0.5{enter}", 24, false}, {"jzehn{enter}{enter}", 24, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    const test::Run run = RunRoutine(BatHunt, c.keys, OnTextScreen());
    EXPECT_EQ(run.exitCode, -1);
    EXPECT_EQ(run.next, Room::SimulatedPc);
    // Exactly one status line, on row 25 in bat mode and row 24 in hunter mode: the pass prints it
    // first and then finds that the game is over.
    EXPECT_EQ(std::ranges::count(run.Texts(), test::Printed{c.statusRow, 1, 4, "ZEIT:"}), 1);
    EXPECT_EQ(std::ranges::any_of(
                  run.Texts(),
                  [](const test::Printed& p) { return p.text == "Korrigieren Sie die Eingabe"; }),
              c.refused);
    const int over = run.IndexOf(kGameOver);
    ASSERT_GE(over, 0);
    // One pause for each border colour from 0 to 7. The pass itself never gets to its own
    // Pause(1000).
    EXPECT_EQ(std::count(run.trace.begin() + over, run.trace.end(), "pause\t2000"), 8);
    EXPECT_EQ(run.IndexOf("pause\t1000"), -1);
  }
}

TEST(BatHunt, GameOverBlinksThenCyclesTheBorderAndLeavesItBlack) {
  struct Case {
    const char* keys;
    int background;  // of the game, under "Game over!"
  };
  for (const Case& c : {Case{"10{enter}", 1}, Case{"j0{enter}", 2}}) {
    SCOPED_TRACE(c.keys);
    const test::Run run = RunRoutine(BatHunt, c.keys, OnTextScreen(true));
    const std::vector<const Screen*> pauses = run.Pictures(PresentReason::Pause);
    ASSERT_GE(pauses.size(), 8u);
    for (int b = 0; b < 8; ++b) {
      // Counted from the end, because the title and the set-up have pauses of their own before
      // these eight.
      const Screen& s = *pauses[pauses.size() - 8 + b];
      EXPECT_EQ(s.border, b);
      EXPECT_EQ(RowText(s, 14, 38, 10), "Game over!");
      EXPECT_EQ(s.At(14, 38).fg, 16);
      EXPECT_EQ(s.At(14, 38).bg, c.background);
    }
    EXPECT_EQ(run.screen.border, 0);
  }
}

TEST(BatHunt, KeysWaitingAreDroppedBeforeTheQuestionAndAfterGameOver) {
  const test::Run run = RunHunt("10{enter}");
  // Positions in the trace stand for order in time: the title's last step, then the flush, then
  // the mode key. A flush any later would swallow the key that chooses the mode.
  const int flush = run.IndexOf("flush\t-");
  EXPECT_GT(flush, LastIndexOf(run, "pause\t300"));  // the title's last step
  EXPECT_LT(flush, run.IndexOf("key\t1"));
  // The second flush has to be the very next event after the last border pause.
  EXPECT_EQ(run.IndexOf("flush\t-", flush + 1), LastIndexOf(run, "pause\t2000") + 1);
  EXPECT_EQ(run.next, Room::SimulatedPc);
}

// ---- Time ----

TEST(BatHunt, ElapsedSecondsCountOnAcrossMidnight) {
  struct Case {
    double start, now;
    float elapsed;
  };
  // Whole seconds, rounded down: 43200.38 to 43400.37 is 199.99 and gives 199. A `now` below
  // `start` is taken as the next day, so 86390 to 10 is 10 - 86390 + 86400 = 20, and a clock just
  // 0.01 behind its start gives 86399.
  const Case cases[] = {
      {100, 100, 0},
      {100, 100.99, 0},
      {100, 101, 1},
      {43200.37, 43400.37, 200},
      {43200.38, 43400.37, 199},
      {86390, 10, 20},
      {86399.5, 0.2, 0},
      {86399.99, 0, 0},
      {86399.99, 0.01, 0},
      {50000, 49999.99, 86399},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Elapsed(c.start, c.now), c.elapsed) << c.start << " to " << c.now;
  }
}

TEST(BatHunt, PlayGoesOnAcrossMidnight) {
  // Hunter mode with 30 seconds from 23:59:50: play starts before midnight
  // and ends after 30 seconds.
  const test::Run hunter = RunHunt("j30{enter}{wait 100}", 23 * 3600 + 59 * 60 + 50);
  EXPECT_EQ(hunter.next, Room::SimulatedPc);
  std::vector<double> shown;
  double first = -1, over = -1;
  for (const std::string& line : hunter.timedTrace) {
    // Timed lines begin with the time, and stod stops at the tab behind it.
    const double t = std::stod(line);
    if (line.ends_with("\"ZEIT:\"") && first < 0) first = t;
    if (line.ends_with("\"Game over!\"")) over = t;
  }
  for (const auto& pass : Passes(hunter)) shown.push_back(StatusValue(pass, "ZEIT:"));
  ASSERT_GE(first, 0);
  ASSERT_GE(over, 0);
  EXPECT_NEAR(over - first, 30, 1e-6);
  // The pass that ends the game has no pause but is still in the list, so the last value is the
  // one that ended it.
  EXPECT_EQ(shown.back(), 30);
  EXPECT_TRUE(std::ranges::is_sorted(shown));
  EXPECT_EQ(shown.front(), 0);

  // Bat mode from 23:59:40: the clock shown rises through midnight.
  const test::Run bat = RunHunt("1100{enter}{wait 20}e", 23 * 3600 + 59 * 60 + 40);
  EXPECT_EQ(bat.next, Room::SimulatedPc);
  shown.clear();
  for (const auto& pass : Passes(bat)) shown.push_back(StatusValue(pass, "ZEIT:"));
  ASSERT_GT(shown.size(), 2u);
  EXPECT_EQ(shown.front(), 0);
  EXPECT_EQ(shown.back(), 20);
  EXPECT_TRUE(std::ranges::is_sorted(shown));
}

TEST(BatHunt, APassTakesItsPauseAndNoMore) {
  // 100 passes without a key take 10 seconds; the key comes in the next pass.
  for (const char* mode : {"1100{enter}", "j1000{enter}"}) {
    SCOPED_TRACE(mode);
    const test::Run run = RunRoutine(BatHunt, std::string(mode) + "{wait 10}e", OnTextScreen());
    std::vector<double> pauses;
    for (const std::string& line : run.timedTrace) {
      if (line.ends_with("\tpause\t1000")) pauses.push_back(std::stod(line));
    }
    // At 0.1 seconds a pass, the key arrives in pass 101, which leaves before its pause.
    EXPECT_EQ(pauses.size(), 100u);
    for (std::size_t i = 1; i < pauses.size(); ++i) {
      EXPECT_NEAR(pauses[i] - pauses[i - 1], 0.1, 1e-9) << i;
    }
    EXPECT_EQ(run.next, Room::SimulatedPc);
  }
}

TEST(BatHunt, EndsAtTheFlatzoPromptWithABlackBorder) {
  for (const char* keys : {"10{enter}", "1100{enter}{wait 1}e", "j0{enter}", "j9{enter}e"}) {
    SCOPED_TRACE(keys);
    RunSetup setup = OnTextScreen();
    setup.before = [] { game.returnToShell = 1; };  // as the shell sets it
    // RunFrom carries on into the room that follows, so the prompt checked below is the one the
    // shell itself draws after the game.
    const test::Run run = RunFrom(Room::BatHunt, keys, setup);
    EXPECT_EQ(run.exitCode, 3);  // the shell waits for a command
    EXPECT_EQ(RowText(run.screen, 1, 1, 11), "C:\\FLATZO\\>");
    EXPECT_EQ(RowText(run.screen, 2), std::string(80, ' '));
    EXPECT_EQ(run.screen.border, 0);
  }
}

// ---- Bat mode ----

BatGame Game(float lives, float batColumn, std::array<float, 8> rows,
             std::array<float, 8> columns) {
  // Speed keeps its default of 1, and startTime is left for the caller to set before the first
  // pass. Entry i of both arrays belongs to shot i + 1.
  BatGame g;
  g.lives = lives;
  g.batColumn = batColumn;
  g.row = rows;
  g.column = columns;
  return g;
}

// Used as columns: no bat in the tests that use it covers column 70, so a shot may reach row 1
// without costing a life.
constexpr std::array<float, 8> kFar{70, 70, 70, 70, 70, 70, 70, 70};
// Used as start rows. Shots 1 to 4 climb one row a pass and are still on row 1 in pass 20, so no
// new wave disturbs a test of up to twenty passes.
constexpr std::array<float, 8> kLow{20, 20, 20, 20, 19, 18, 17, 16};

// Up to `passes` passes of bat mode on `g`, `played` seconds into the game.
test::Run BatPasses(BatGame& g, std::string_view keys, int passes, double played = 0,
                    const RunSetup& setup = OnTextScreen()) {
  return RunRoutine(
      [&] {
        // Moving the start back makes the first pass show `played` seconds without waiting for
        // them.
        g.startTime = Seconds() - played;
        SetColor(7, 1, 1);  // as the mode's set-up leaves it
        for (int i = 0; i < passes; ++i) {
          // A room means the game has ended, so the run stops there. Room::End as the result
          // therefore says that all the passes were played.
          if (std::optional<Room> next = BatPass(g)) return *next;
        }
        return Room::End;
      },
      keys, setup);
}

TEST(BatMode, ShotRowsOverAWholeWave) {
  BatGame g = Game(1000, 1, {}, {});
  const test::Run run = RunRoutine(
      [&] {
        g.startTime = Seconds();
        NewWave(g);
        for (int i = 0; i < 25; ++i) BatPass(g);
        return Room::End;
      },
      std::string(25, 'x'), OnTextScreen());
  const auto passes = Passes(run);
  // The 25th pause opens one more group, which stays empty.
  ASSERT_EQ(passes.size(), 26u);
  std::vector<Printed> first;
  for (int p = 1; p <= 25; ++p) {
    SCOPED_TRACE(p);
    std::vector<Printed> shots;
    for (const Printed& t : passes[p - 1]) {
      if (t.colour == 3) shots.push_back(t);
    }
    ASSERT_EQ(shots.size(), 8u);
    // k is the number of moves made before this pass. Shot 6 goes 21, 18 and so on to 3, and
    // starts again at 21 when k is 7. It also proves that a new wave resets all the shots: in pass
    // 25 its own cycle would put it on 21 - 3 * (24 % 7) = 12, but it is back on 21.
    const int k = p - 1;
    // In the 25th pass shots 1-4 reached row 0: a new wave, all on their start rows.
    const std::array<int, 8> rows =
        p == 25
            ? std::array<int, 8>{24, 24, 24, 24, 23, 21, 24, 20}
            : std::array<int, 8>{
                  25 - p,           25 - p,           25 - p,          25 - p, 23 - 2 * (k % 12),
                  21 - 3 * (k % 7), 24 - 4 * (k % 6), 20 - 5 * (k % 4)};
    for (std::size_t i = 0; i < 8; ++i) {
      EXPECT_EQ(shots[i].row, rows[i]) << "shot " << i + 1;
      EXPECT_EQ(shots[i].text, Utf8(kShots[i].glyph));
      EXPECT_GE(shots[i].column, 1);
      EXPECT_LE(shots[i].column, 77);
      // A shot that starts again within the wave keeps its column. Pass 25 is left out because the
      // new wave may choose others.
      if (p > 1 && p < 25) {
        EXPECT_EQ(shots[i].column, first[i].column) << "shot " << i + 1;
      }
    }
    if (p == 1) first = shots;
  }
  EXPECT_EQ(g.lives, 1000);  // nothing reached the bat's columns 1-3
}

TEST(BatMode, EachGlyphScrollsWhatThePassPrintedBeforeIt) {
  BatGame g = Game(3, 33, {24, 24, 24, 24, 23, 21, 24, 20}, {10, 20, 30, 40, 50, 60, 70, 5});
  const test::Run run = BatPasses(g, "x", 1, 0, OnTextScreen(true));
  const std::vector<const Screen*> pauses = run.Pictures(PresentReason::Pause);
  ASSERT_EQ(pauses.size(), 1u);
  const Screen& s = *pauses[0];
  struct Seen {
    int row, column;
    const char* text;
  };
  // A glyph printed on row 24 scrolls rows 1 to 24 up by one, itself included. Shots 1, 2, 3, 4
  // and 7 do so, so shot 1 ends five rows up on 19 and shot 4 two rows up on 22. Shot 5, printed
  // on 23, is moved once by shot 7, while shot 8 comes after the last scroll and stays on 20. The
  // bat must follow the shots, or it would have been scrolled off row 1.
  const Seen seen[] = {
      {19, 10, "Ω"}, {20, 20, "┼"}, {21, 30, "╬"}, {22, 40, "@"},  {22, 50, "ƒ"},
      {20, 60, "ƒ"}, {23, 70, "ƒ"}, {20, 5, "ƒ"},  {1, 33, "<X>"},
  };
  for (const Seen& c : seen) {
    EXPECT_EQ(RowText(s, c.row, c.column, c.text == std::string("<X>") ? 3 : 1), c.text)
        << c.row << "," << c.column;
    EXPECT_EQ(s.At(c.row, c.column).fg, c.text == std::string("<X>") ? 0 : 3);
    EXPECT_EQ(s.At(c.row, c.column).bg, 1);
  }
  int printed = 0;
  for (int row = 1; row <= 24; ++row) {
    for (int column = 1; column <= 80; ++column) printed += s.At(row, column).ch != ' ';
  }
  // Eight glyphs and the three characters of the bat: nothing else may be left above the status
  // line.
  EXPECT_EQ(printed, 8 + 3);
  EXPECT_EQ(RowText(s, 25, 1, 18), "ZEIT: 0  LEBEN: 3 ");
  EXPECT_EQ(s.At(25, 1).fg, 4);
}

TEST(BatMode, ShotsOnTheBatsColumnsCostALifeEach) {
  struct Case {
    const char* name;
    std::array<float, 8> rows, columns;
    float lost;
  };
  // The bat at column 10 covers 10, 11 and 12, so 9 and 13 miss. Only shots printed on row 1
  // count: those on row 2 get there in the second pass at the earliest, after the status line that
  // is checked.
  const Case cases[] = {
      {"shots 1-4 under columns 10, 11, 12 and 13",
       {1, 1, 1, 1, 9, 9, 8, 7},
       {10, 11, 12, 13, 50, 50, 50, 50},
       3},
      {"one column left and three right of the bat",
       {1, 1, 1, 1, 9, 9, 8, 7},
       {9, 13, 9, 13, 50, 50, 50, 50},
       0},
      {"shot 5 under the bat", {10, 10, 10, 10, 1, 9, 8, 7}, {11, 11, 11, 11, 11, 11, 11, 11}, 1},
      {"row 2 is not the bat's row", {2, 2, 2, 2, 2, 9, 8, 7}, {10, 11, 12, 10, 11, 50, 50, 50}, 0},
      {"five shots in one pass", {1, 1, 1, 1, 1, 9, 8, 7}, {10, 10, 11, 12, 12, 50, 50, 50}, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BatGame g = Game(5, 10, c.rows, c.columns);
    const test::Run run = BatPasses(g, "xx", 2);
    const auto passes = Passes(run);
    ASSERT_GE(passes.size(), 2u);
    // Lives lost in one pass first show in the status line of the next.
    EXPECT_EQ(StatusValue(passes[1], " LEBEN:"), 5 - c.lost);
    // No lives left: game over in the next pass, after its status line.
    EXPECT_EQ(run.next, c.lost == 5 ? Room::SimulatedPc : Room::End);
    EXPECT_EQ(run.Has(kGameOver), c.lost == 5);
  }
}

TEST(BatMode, KeysMoveTheBatAndChangeItsSpeed) {
  struct Case {
    const char* name;
    float from;
    const char* keys;
    int column;  // where the bat is drawn after the keys
    float speed;
    Room next = Room::End;
  };
  // A step past an edge lands on the opposite edge and carries nothing over. Six `-` raise the
  // speed from 1 to 7, so 75 + 7 = 82 gives column 1, not 5, and 3 - 7 = -4 gives 77. Each `.`
  // lowers the speed by one, without stopping at 0.
  const Case cases[] = {
      {"right", 10, "6", 11, 1},
      {"left", 10, "5", 9, 1},
      {"right from 77", 77, "6", 1, 1},
      {"left from 1", 1, "5", 77, 1},
      {"faster, far past the right edge", 75, "------6", 1, 7},
      {"faster, far past the left edge", 3, "------5", 77, 7},
      {"speed 0 stands still", 10, ".65", 10, 0},
      {"negative speed: 6 goes left", 10, "..6", 9, -1},
      {"negative speed: 5 goes right", 10, "..5", 11, -1},
      {"E and other keys do nothing", 10, "E{f1}x{enter}", 10, 1},
      {"e leaves at once", 10, "6e", 11, 1, Room::SimulatedPc},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<ScriptItem> items;
    ScriptError err;
    ASSERT_TRUE(ParseKeyScript(c.keys, &items, &err));
    BatGame g = Game(5, c.from, kLow, kFar);
    // One pass for each key, counting {f1} as one, and one more to draw the bat where the last key
    // put it.
    const int passes = static_cast<int>(items.size()) + 1;
    const test::Run run = BatPasses(g, std::string(c.keys) + "x", passes);
    const auto printed = Passes(run);
    // After a normal run the last pause leaves an empty group at the end, so the last pass is the
    // one before it. Leaving by `e` skips that pause, and the last group is the pass itself.
    const std::size_t last = c.next == Room::End ? printed.size() - 2 : printed.size() - 1;
    const std::vector<Printed> bat = Find(printed[last], "<X>");
    ASSERT_EQ(bat.size(), 1u);
    EXPECT_EQ(bat[0].row, 1);
    EXPECT_EQ(bat[0].column, c.column);
    EXPECT_EQ(g.speed, c.speed);
    EXPECT_EQ(run.next, c.next);
    // "e" ends the game before the pause; the key after it is not taken.
    EXPECT_EQ(std::ranges::count(run.trace, "pause\t1000"),
              c.next == Room::End ? passes : passes - 2);
    EXPECT_EQ(run.Has("key\tx"), c.next == Room::End);
  }
}

TEST(BatMode, EveryPassDuringSecond200AddsALife) {
  BatGame g = Game(1, 1, kLow, kFar);
  // Starting at 199.5 with passes of 0.1 seconds, pass 6 falls on 200.0 and pass 15 on 200.9, so
  // ten passes lie within second 200.
  const test::Run run = BatPasses(g, std::string(20, 'x'), 20, 199.5);
  const auto passes = Passes(run);
  for (int p = 1; p <= 20; ++p) {
    const double seconds = p <= 5 ? 199 : p <= 15 ? 200 : 201;
    // Pass 6 already shows 2 lives, so the extra life is added before the status line is printed.
    // From pass 16 on the count stays at 11.
    const double lives = p <= 5 ? 1 : p <= 15 ? 1 + (p - 5) : 11;
    EXPECT_EQ(StatusValue(passes[p - 1], "ZEIT:"), seconds) << p;
    EXPECT_EQ(StatusValue(passes[p - 1], " LEBEN:"), lives) << p;
  }
}

}  // namespace
}  // namespace kel
