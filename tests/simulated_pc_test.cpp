#include "pc/simulated_pc.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/frame.h"
#include "frame/services.h"
#include "test_support.h"

namespace kel {
namespace {

using test::Row;

TEST(SimulatedPcStart, TheColdStartScreenRowByRow) {
  const test::Run run = test::RunRoutine(SimulatedPc, "exit{enter}");
  ASSERT_EQ(run.exitCode, -1);
  EXPECT_EQ(run.next, Room::ComputerRoom);
  EXPECT_EQ(run.screen.mode, Text80);
  const std::vector<std::string> want = {
      "FLONKAR-BIOS 80686 DX8 - 999 MHZ",
      "",
      " 16384 KB Memory Okay",  // digits in 2-6, a blank in 7, the text from 8
      " Starten von WumbliDos...",
      "",
      " FLOMEM.SYS testet den erweiterten Speicher...beendet.",
      R"( C:\DOS\KEYB GR,,C\DOS\KEYBOARD.SYS)",
      R"( C:\DOS\SMARTDRV /X)",
      " ver",
      "",
      " WumbliDos V1.0",
      " Folgende Befehle sind gültig:",
      "  CD       um Verzeichnisse zu wechseln",
      "  DIR      zeigt das aktuelle Directory an",
      "  KEYB     Tastenbelegung ändern",
      "  SMARTDRV Cache-Verwaltung",
      "  Programme starten... Namen der EXE-, COM- oder BAT-Datei eingeben",
      "  EXIT     erzielt die gleiche Wirkung wie ein Stromausfall",
      " Wildcats wie * oder ? sind verboten!",
      " KEYB und SMARTDRV funktionieren nur in der AUTOEXEC.BAT!",
      R"(C:\>exit)",
  };
  // The 21 expected rows end with the prompt; rows 22 to 24 must be blank.
  for (int row = 1; row <= 24; ++row) {
    EXPECT_EQ(Row(run.screen, row), row <= int(want.size()) ? want[row - 1] : "") << "row " << row;
  }
  // Everything in white, the driver's "beendet." included.
  for (const Cell& c : run.screen.cells) {
    // Blanks are skipped because their foreground colour cannot be seen.
    if (c.ch != ' ') {
      EXPECT_EQ(c.fg, 15) << char(c.ch);
    }
  }
}

TEST(SimulatedPcStart, TheCountAndTheDriverArePacedByPausesAlone) {
  const test::Run run = test::RunRoutine(SimulatedPc, "exit{enter}");
  std::vector<std::string> want = {
      "mode\tCgaHires",
      "mode\tText80",
      test::TextLine(1, 1, 15, "FLONKAR-BIOS 80686 DX8 - 999 MHZ"),
      test::TextLine(3, 8, 15, "KB Memory Okay"),
  };
  // Doubling from 64 to 16384 gives nine steps. Each number is printed over the last with a blank
  // on both sides, so the widest fills columns 1 to 7 and stops just short of the text at column
  // 8.
  for (int kb = 64; kb <= 16384; kb *= 2) {
    want.push_back(test::TextLine(3, 1, 15, " " + std::to_string(kb) + " "));
    want.push_back("pause\t1000");
  }
  const std::vector<std::string> rest = {
      test::TextLine(4, 2, 15, "Starten von WumbliDos..."),
      test::TextLine(6, 2, 15, "FLOMEM.SYS testet den erweiterten Speicher..."),
      // The underscore blinks black on black, then "beendet." takes its place.
      test::TextLine(6, 47, 16, "_"),
      "pause\t100000",
      test::TextLine(6, 47, 15, "beendet."),
      "beep\t",
  };
  want.insert(want.end(), rest.begin(), rest.end());
  // Without this check a shorter trace would make the range below run past its end.
  ASSERT_GE(run.trace.size(), want.size());
  EXPECT_EQ(std::vector<std::string>(run.trace.begin(), run.trace.begin() + want.size()), want);
  // Nine for the memory count and one for the driver, so nothing after the compared part pauses.
  EXPECT_EQ(run.Events("pause").size(), 10u);
}

// All three calls share one run, because what one call leaves for the next is the thing under
// test. Each line of the key script serves one call.
TEST(SimulatedPcStart, OnlyTheReturnFromTheMiniGameSkipsTheStartUpAndOnlyOnce) {
  // No call is expected to give Room::End, so a call that never happened fails the checks below.
  Room first = Room::End, back = Room::End, again = Room::End;
  Screen afterGame;
  const test::Run run = test::RunRoutine(
      [&] {
        first = SimulatedPc();  // cold; into FLATZO and the mini-game
        back = SimulatedPc();   // as the mini-game hands back
        // Copied now, since the cold start of the third call replaces the screen.
        afterGame = CurrentScreen();
        again = SimulatedPc();  // from the computer room: cold again, in the root
        return Room::End;
      },
      "cd flatzo{enter}flatzosp{enter}"
      R"(cd \{enter}cd wword{enter}exit{enter})"
      "exit{enter}");
  ASSERT_EQ(run.exitCode, -1);
  EXPECT_EQ(first, Room::BatHunt);
  EXPECT_EQ(back, Room::ComputerRoom);
  EXPECT_EQ(again, Room::ComputerRoom);
  EXPECT_EQ(run.Events("flag"), (std::vector<std::string>{"returnToShell 1", "returnToShell 0"}));
  // One for each cold start, the first and third calls; the return from the game adds none.
  EXPECT_EQ(run.Count("pause\t100000"), 2);

  // Back from the game: a clear screen with the FLATZO prompt on row 1.
  EXPECT_EQ(Row(afterGame, 1), R"(C:\FLATZO\>cd \)");
  EXPECT_EQ(Row(afterGame, 2), R"(C:\>cd wword)");
  EXPECT_EQ(Row(afterGame, 3), R"(C:\WWORD\>exit)");
  for (int row = 4; row <= 25; ++row) EXPECT_EQ(Row(afterGame, row), "") << row;

  // The next switch-on starts from the firmware in the root, not in WWORD.
  EXPECT_EQ(Row(run.screen, 1), "FLONKAR-BIOS 80686 DX8 - 999 MHZ");
  EXPECT_EQ(Row(run.screen, 21), R"(C:\>exit)");
}

// Switched off and on, the PC recalls nothing typed before; back from the
// mini-game (no start-up) it still does.
TEST(SimulatedPcStart, ASwitchOnForgetsTheLinesTypedBefore) {
  std::vector<Room> next;
  const test::Run run = test::RunRoutine(
      [&] {
        for (int i = 0; i < 4; ++i) next.push_back(SimulatedPc());
        return Room::End;
      },
      "dir{enter}exit{enter}"            // cold
      "{up}{enter}exit{enter}"           // cold again: up finds nothing
      "cd flatzo{enter}flatzosp{enter}"  // cold, into the mini-game
      "{up}{enter}");                    // back from it: up recalls it
  ASSERT_EQ(run.exitCode, -1);
  EXPECT_EQ(next, (std::vector<Room>{Room::ComputerRoom, Room::ComputerRoom, Room::BatHunt,
                                     Room::BatHunt}));
  EXPECT_EQ(run.Events("input"),
            (std::vector<std::string>{"\"dir\"", "\"exit\"", "\"\"", "\"exit\"", "\"cd flatzo\"",
                                      "\"flatzosp\"", "\"flatzosp\""}));
}

TEST(SimulatedPcStart, AutoexecClearsAndRepeatsTheSecondHalfInTheRootOnly) {
  const test::Run run = test::RunRoutine(SimulatedPc, "autoexec.bat{enter}exit{enter}");
  // The second half runs twice, at switch-on and for the command, while the memory count stays at
  // its nine pauses from switch-on.
  EXPECT_EQ(run.Count("pause\t100000"), 2);
  EXPECT_EQ(run.Count("pause\t1000"), 9);
  for (int row = 1; row <= 5; ++row) EXPECT_EQ(Row(run.screen, row), "") << row;
  EXPECT_EQ(Row(run.screen, 6), " FLOMEM.SYS testet den erweiterten Speicher...beendet.");
  EXPECT_EQ(Row(run.screen, 20), " KEYB und SMARTDRV funktionieren nur in der AUTOEXEC.BAT!");
  EXPECT_EQ(Row(run.screen, 21), R"(C:\>exit)");

  const test::Run elsewhere =
      test::RunRoutine(SimulatedPc, "cd dos{enter}autoexec{enter}exit{enter}");
  EXPECT_EQ(elsewhere.Count("pause\t100000"), 1);
  // The message first appears on row 23, below cd dos on 21 and autoexec on 22. Exit is then typed
  // on row 24, and its line end scrolls everything up by one.
  EXPECT_EQ(Row(elsewhere.screen, 22), "Befehl oder Dateiname nicht gefunden");
}

}  // namespace
}  // namespace kel
