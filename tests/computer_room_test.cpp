/*
 * Runs the ComputerRoom routine on scripted keys and checks what it leaves behind: the next room,
 * the exit code, the traced texts and keys, and the screen. An exit code of -1 means the routine
 * returned a room, 3 that the script ran out while it still waited for a key. Whole pictures are
 * compared with those of a second run, mostly one with an empty script, which stops at the first
 * key wait; single dots are pinned down only in the last test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "frame/game_state.h"
#include "frame/services.h"
#include "speech_checks.h"
#include "test_support.h"

namespace kel {
namespace {

using test::PixelAt;
using test::RowText;
using test::RunRoutine;

// With 0 the flag is left as the run starts it, so only a nonzero argument changes the state the
// routine sees.
test::RunSetup HandedOver(int gaveMagazine) {
  test::RunSetup setup;
  setup.before = [=] {
    if (gaveMagazine) game.gaveMagazine = 1;
  };
  return setup;
}

// Counts menu printings by the piece "NDE" at row 23, column 29. ENDE starts at column 28 and its
// first letter is printed separately, so this piece turns up once per printing.
int MenusShown(const test::Run& run) {
  int n = 0;
  for (const std::string& t : run.TextsAt(23, 29)) n += t == "NDE";
  return n;
}

// Both lines are 29 characters wide; the second is padded with 26 blanks after "an!".
const std::string kRefusal1 = test::TextLine(3, 2, 3, "Ich rühre keine fremden Dinge");
const std::string kRefusal2 = test::TextLine(4, 2, 3, "an!                          ");

TEST(ComputerRoom, TheComputerWaitsForTheHandOver) {
  struct Case {
    int gaveMagazine;
    std::string keys;
    Room next;
    bool refused;
  } cases[] = {
      {0, "cx", Room::ComputerRoom, true},
      {0, "Cx", Room::ComputerRoom, true},
      {1, "c", Room::SimulatedPc, false},
      {1, "C", Room::SimulatedPc, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    const test::Run run = RunRoutine(ComputerRoom, c.keys, HandedOver(c.gaveMagazine));
    ASSERT_EQ(run.exitCode, -1);
    EXPECT_EQ(run.next, c.next);
    // All keys must be used up: when refused, "c" brings up the box and "x" dismisses it, while
    // after the hand-over "c" alone leaves the room.
    EXPECT_EQ(run.Events("key").size(), c.keys.size());
    EXPECT_EQ(run.Has(kRefusal1), c.refused);
    EXPECT_EQ(run.Has(kRefusal2), c.refused);
  }

  // The refusal stands over the picture until a key; then the room is drawn
  // afresh, as on a first entry.
  const test::Run first = RunRoutine(ComputerRoom, "");
  // No second key follows, so the run stops with the box still up.
  const test::Run refused = RunRoutine(ComputerRoom, "c");
  ASSERT_EQ(refused.exitCode, 3);
  EXPECT_EQ(RowText(refused.screen, 3, 2, 29), "Ich rühre keine fremden Dinge");
  EXPECT_EQ(RowText(refused.screen, 4, 2, 29), "an!" + std::string(26, ' '));
  EXPECT_EQ(PixelAt(refused.screen, 0, 81), 14);  // the picture stays below the box
  const test::Run again = test::RunFrom(Room::ComputerRoom, "cx");
  ASSERT_EQ(again.exitCode, 3);
  EXPECT_EQ(again.Events("room"), (std::vector<std::string>{"ComputerRoom", "ComputerRoom"}));
  // Equal pixels show that nothing of the box survives the second entry.
  EXPECT_EQ(again.screen.pixels, first.screen.pixels);
}

TEST(ComputerRoom, HotKeysInEitherCaseOtherKeysOnlyTheMenu) {
  struct Case {
    std::string keys;
    Room next;
    int exitCode;
    // The menu is printed before each key is read: six keys without effect and the final "o" make
    // 7.
    int menus;
  } cases[] = {
      {"l", Room::EditorsRoom, -1, 1},
      {"L", Room::EditorsRoom, -1, 1},
      {"o", Room::TeachersDesk, -1, 1},
      {"O", Room::TeachersDesk, -1, 1},
      {"r", Room::BackExit, -1, 1},
      {"R", Room::BackExit, -1, 1},
      {"e", Room::End, 0, 1},
      {"E", Room::End, 0, 1},
      // Digits, umlauts, Enter and a key without a character: one pass each.
      {"15xä{enter}{up}o", Room::TeachersDesk, -1, 7},
  };
  const test::Run direct = RunRoutine(ComputerRoom, "o");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    const test::Run run = RunRoutine(ComputerRoom, c.keys);
    EXPECT_EQ(run.exitCode, c.exitCode);
    // ENDE finishes the run with code 0 instead of handing over to a room, so next is not
    // compared.
    if (c.exitCode == -1) {
      EXPECT_EQ(run.next, c.next);
    }
    EXPECT_EQ(MenusShown(run), c.menus);
    EXPECT_EQ(run.drawCalls, direct.drawCalls);  // never drawn again
  }
}

TEST(ComputerRoom, LeftClearsRightLeavesThePictureInRed) {
  const test::Run left = RunRoutine(ComputerRoom, "l");
  EXPECT_TRUE(std::all_of(left.screen.pixels.begin(), left.screen.pixels.end(),
                          [](std::uint8_t p) { return p == 0; }));
  EXPECT_EQ(left.colour, 15);

  const test::Run right = RunRoutine(ComputerRoom, "r");
  const test::Run waiting = RunRoutine(ComputerRoom, "");
  EXPECT_EQ(right.screen.pixels, waiting.screen.pixels);
  EXPECT_EQ(right.colour, 4);
}

TEST(ComputerRoom, BackFromThePcsTextScreenInGraphics) {
  test::RunSetup fromPc;
  // Starts the run in text mode, so the routine has to switch to graphics itself.
  fromPc.mode = Text80;
  const test::Run run = RunRoutine(ComputerRoom, "", fromPc);
  const test::Run usual = RunRoutine(ComputerRoom, "");
  EXPECT_EQ(run.screen.mode, VgaGraphics);
  EXPECT_EQ(run.screen.pixels, usual.screen.pixels);
}

TEST(ComputerRoom, ThePicture) {
  const test::Run run = RunRoutine(ComputerRoom, "");
  // Each entry is x, y and expected colour. Neighbouring dots fix an edge: at x 0 the colour
  // changes from 15 to 14 between y 80 and 81.
  const test::Dot dots[] = {
      // The left shape's outline ends and starts again five pixels higher.
      {70, 115, 15},
      {70, 114, 0},
      {70, 113, 0},
      {70, 111, 0},
      {70, 110, 15},
      // The fans' last lines; the lower fan goes on over the upper one.
      {0, 80, 15},
      {0, 81, 14},
      {0, 98, 14},
      {0, 99, 12},
      {0, 167, 12},
      {0, 168, 0},
      // Nested frames, lamp and rays, monitor, keys with gaps, slot.
      {250, 180, 7},
      {319, 160, 7},
      {100, 3, 7},
      {90, 104, 14},
      {146, 104, 14},
      {245, 5, 15},
      {198, 83, 15},
      {199, 83, 0},
      {201, 83, 15},
      {222, 86, 15},
      {220, 73, 15},
      // The hero at x 100: the tip of his snout.
      {150, 96, 15},
  };
  test::ExpectDots(run.screen, dots);
  // Read back as one row, the separately printed pieces must join without gaps or overlaps.
  EXPECT_EQ(RowText(run.screen, 23, 1, 31), "LINKS OBEN RECHTS COMPUTER ENDE");
}

}  // namespace
}  // namespace kel
