/*
 * Plays the back exit with scripted keys and checks what it leaves behind: the traced events, the
 * text rows, single pixels and the room it hands over to. RunRoutine drives one routine alone,
 * while RunFrom starts in a room and follows the hand-overs. In a script each plain character is
 * one key and a name in braces is a special key. A script that runs out stops the run at that
 * wait, which lets a test look at the screen halfway.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/text.h"
#include "speech_checks.h"
#include "test_support.h"

namespace kel {
namespace {

using test::PixelAt;
using test::RowText;
using test::RunRoutine;

const test::Printed kQuestion{2, 2, 3, "Soll ich da 'rein oder zurück (1/2)?"};
// Both messages are 39 characters long, this one with its own trailing blank; the tests add one
// more to fill the 40 columns of a row.
const std::string kWrong = "Es rührt sich nichts! Ich gehe zurück. ";
const std::string kRight = "Hurra! Es klappt! Was wird mich wohl im";

// The code has 25 letters. The cases with 24 and 26 show that neither a shortened nor a lengthened
// code opens the door.
TEST(BackExit, TheCodeOpensInAnyCaseButNotWithABlank) {
  struct Case {
    std::string typed;  // key script
    // Differs from the script where a named key acts: {space} becomes a blank, and {backspace}
    // takes the X away before the final A.
    std::string line;   // as read
    bool opens;
  } cases[] = {
      {"GABBAGFACEGABBAGFACEDABBA", "GABBAGFACEGABBAGFACEDABBA", true},
      {"gabbagfacegabbagfacedabba", "gabbagfacegabbagfacedabba", true},
      {"GabbaGfaceGABBAgfaceDabbA", "GabbaGfaceGABBAgfaceDabbA", true},
      {"{space}GABBAGFACEGABBAGFACEDABBA", " GABBAGFACEGABBAGFACEDABBA", false},
      {"GABBAGFACEGABBAGFACEDABBA{space}", "GABBAGFACEGABBAGFACEDABBA ", false},
      {"GABBA GFACE GABBA GFACE DABBA", "GABBA GFACE GABBA GFACE DABBA", false},
      {"", "", false},
      {"GABBAGFACEGABBAGFACEDABB", "GABBAGFACEGABBAGFACEDABB", false},
      {"GABBAGFACEGABBAGFACEDABBAA", "GABBAGFACEGABBAGFACEDABBAA", false},
      {"GABBAGFACEGABBAGFACEDABBX{backspace}A", "GABBAGFACEGABBAGFACEDABBA", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // The 1 chooses to go in, the first k leaves the hint about the code, and the last k leaves
    // the message about the result.
    const test::Run run = RunRoutine(BackExit, "1k" + c.typed + "{enter}k");
    ASSERT_EQ(run.exitCode, -1);
    // The line is traced with its case and blanks kept, so ignoring case belongs to the comparison
    // and not to the reading.
    EXPECT_EQ(run.Events("input"), std::vector<std::string>{"\"" + c.line + "\""});
    EXPECT_EQ(run.next, c.opens ? Room::Schoolyard : Room::ComputerRoom);
    if (c.opens) {
      EXPECT_EQ(RowText(run.screen, 1), kRight + " ");
      EXPECT_EQ(RowText(run.screen, 2), "Schulhof erwarten?" + std::string(22, ' '));
    } else {
      EXPECT_EQ(RowText(run.screen, 1), kWrong + " ");
      // A blank row 2 also proves that the typed proposal was wiped.
      EXPECT_EQ(RowText(run.screen, 2), std::string(40, ' '));
    }
  }
}

TEST(BackExit, TheCodeIsAskedForOnTheTopRows) {
  // With no key left after the 1, the hint is still on the screen.
  const test::Run told = RunRoutine(BackExit, "1");
  EXPECT_EQ(RowText(told.screen, 1), "Ich muß einen Code, der aus Musiknoten  ");
  EXPECT_EQ(RowText(told.screen, 2), "besteht, eingeben!" + std::string(22, ' '));
  // The proposal echoes on row 2 from column 1.
  const test::Run typing = RunRoutine(BackExit, "1kgab");
  EXPECT_EQ(RowText(typing.screen, 1), "Bitte gib deinen Vorschlag ein.         ");
  EXPECT_EQ(RowText(typing.screen, 2), "gab" + std::string(37, ' '));
}

// A long proposal stays on row 2: what does not fit beeps, and after the
// wrong-code message row 3 shows the door as before.
TEST(BackExit, ALongProposalNeverRunsPastItsRow) {
  // Of the 53 letters the row takes 39, and the other 14 beep once each.
  const std::string typed(53, 'g');
  const test::Run longOne = RunRoutine(BackExit, "1k" + typed + "{enter}k");
  const test::Run shortOne = RunRoutine(BackExit, "1kg{enter}k");
  ASSERT_EQ(longOne.next, Room::ComputerRoom);
  EXPECT_EQ(longOne.Events("input"), std::vector<std::string>{"\"" + typed.substr(0, 39) + "\""});
  EXPECT_EQ(longOne.Events("beep").size(), 14u);
  EXPECT_EQ(RowText(longOne.screen, 1), kWrong + " ");
  // Pixel rows 16 to 23 are text row 3, compared with a run whose proposal was too short to reach
  // it.
  for (int y = 16; y < 24; ++y) {
    for (int x = 0; x < 320; ++x) {
      ASSERT_EQ(PixelAt(longOne.screen, x, y), PixelAt(shortOne.screen, x, y)) << x << "," << y;
    }
  }
  // Guards against both runs having lost the door there, which the comparison alone would accept.
  EXPECT_EQ(PixelAt(longOne.screen, 100, 22), 6);  // the leaf under row 3
}

TEST(BackExit, OtherKeysAskAgainTwoGoesBackAtOnce) {
  const test::Run run = RunRoutine(BackExit, "a{enter}30{up}A2");
  ASSERT_EQ(run.exitCode, -1);
  EXPECT_EQ(run.next, Room::ComputerRoom);
  // A question before each of the seven keys; nothing after the "2".
  std::vector<test::Printed> afterSign;
  // The door's sign is printed on rows 5 to 9; leaving those out keeps just the questions.
  for (const test::Printed& t : run.Texts()) {
    if (t.row < 5 || t.row > 9) afterSign.push_back(t);
  }
  EXPECT_EQ(afterSign, std::vector<test::Printed>(7, kQuestion));
  EXPECT_EQ(run.trace.back(), "key\t2");
}

TEST(BackExit, TheDoorOverTheComputerRoom) {
  // Both routines run on one screen, because the door is drawn over the picture the computer room
  // left. The r is used up by the computer room, so the back exit stops at its question.
  const test::Run run = RunRoutine(
      [] {
        EXPECT_EQ(ComputerRoom(), Room::BackExit);
        return BackExit();
      },
      "r");
  ASSERT_EQ(run.exitCode, 3);  // at the question
  const test::Dot dots[] = {
      // The frame in the menu's red, the leaf brown, the handle black.
      {40, 20, 4},
      {40, 199, 4},
      {280, 150, 4},
      {160, 20, 4},
      {41, 21, 6},
      {279, 199, 6},
      {200, 80, 6},  // over the keyboard
      {279, 100, 0},
      {241, 106, 0},
      {250, 99, 6},
      {250, 107, 6},
      {230, 98, 0},
      {235, 108, 0},
      {235, 109, 6},
      {229, 103, 6},
      // The computer room around it.
      {0, 81, 14},
      {319, 115, 7},
      {110, 3, 7},
      {220, 5, 15},
  };
  test::ExpectDots(run.screen, dots);
  EXPECT_EQ(RowText(run.screen, 6, 13, 15), "    HINTER-    ");
  EXPECT_EQ(RowText(run.screen, 8, 13, 15), " A U S G A N G ");
  // Text column c starts at pixel 8 * (c - 1), and rows count the same way. The sign spans columns
  // 13 to 27 and rows 5 to 9, so its corners are (96, 32) and (215, 71), and x 216 is leaf again.
  EXPECT_EQ(PixelAt(run.screen, 8 * 12, 8 * 4), 0);  // the sign's black cells
  EXPECT_EQ(PixelAt(run.screen, 8 * 27 - 1, 8 * 9 - 1), 0);
  EXPECT_EQ(PixelAt(run.screen, 8 * 27, 8 * 9 - 1), 6);
  EXPECT_EQ(RowText(run.screen, 23, 1, 5), "LINKS");
  EXPECT_EQ(RowText(run.screen, 2, 2, 36), "Soll ich da 'rein oder zurück (1/2)?");
}

TEST(BackExit, ThroughTheDoorOrBackToTheComputerRoom) {
  // The schoolyard reads no key, so the x is left for the finale, which ends the program with exit
  // code 0.
  const test::Run out = test::RunFrom(Room::ComputerRoom, "r1kgabbagfacegabbagfacedabba{enter}kx");
  EXPECT_EQ(out.exitCode, 0);
  EXPECT_EQ(out.Events("room"),
            (std::vector<std::string>{"ComputerRoom", "BackExit", "Schoolyard", "Finale"}));
  // A wrong code returns to the computer room, r opens the door again, 2 goes back without a
  // further key, and e ends the game.
  const test::Run back = test::RunFrom(Room::ComputerRoom, "r1kgabba{enter}kr2e");
  EXPECT_EQ(back.exitCode, 0);
  EXPECT_EQ(back.Events("room"),
            (std::vector<std::string>{"ComputerRoom", "BackExit", "ComputerRoom", "BackExit",
                                      "ComputerRoom"}));
}

}  // namespace
}  // namespace kel
