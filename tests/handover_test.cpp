/*
 * Runs small routines in the test frame and compares the events and texts they leave in the trace.
 * The routines cover the loop that moves from room to room, the flags that record their
 * assignments, and the helpers for menus, speech boxes and prompts. Each routine returns Room::End
 * to finish its run.
 */
#include <gtest/gtest.h>

#include "frame/game_state.h"
#include "frame/present.h"
#include "frame/services.h"
#include "test_support.h"

namespace kel {
namespace {

int visits = 0;

// The first visit is to EditorsRoom; after that MusicRoom hands over to itself until visit 100000
// returns End.
Room PingPong() { return ++visits < 100000 ? Room::MusicRoom : Room::End; }
constexpr RoomEntry kPingPong[] = {{Room::EditorsRoom, "EditorsRoom", PingPong},
                                   {Room::MusicRoom, "MusicRoom", PingPong}};

// A hand-over returns to the loop, so any number of them runs at a flat stack.
TEST(HandOver, HundredThousandHandOversRunFlat) {
  // The counter is global, so a repeated test in the same process would otherwise go on from the
  // old count.
  visits = 0;
  auto run = test::RunRoutine(
      [] {
        RunRooms(Room::EditorsRoom, kPingPong);
        return Room::End;
      },
      "");
  EXPECT_EQ(visits, 100000);
  EXPECT_EQ(run.Events("room").size(), 100000u);
}

TEST(HandOver, FlagsTraceEveryAssignment) {
  auto run = test::RunRoutine(
      [] {
        game.hasMagazine = 1;
        game.hasMagazine = 0;
        return Room::End;
      },
      "");
  EXPECT_EQ(run.Events("flag"), (std::vector<std::string>{"hasMagazine 1", "hasMagazine 0"}));
  EXPECT_EQ(game.hasMagazine, 0);

  auto copy = test::RunRoutine(
      [] {
        game.gaveMagazine = 1;
        game.hasMagazine = game.gaveMagazine;
        return Room::End;
      },
      "");
  EXPECT_EQ(copy.Events("flag"), (std::vector<std::string>{"gaveMagazine 1", "hasMagazine 1"}));
  // Assigning one flag to another copies the value only; the target keeps the name it is traced
  // under.
  EXPECT_STREQ(game.hasMagazine.Name(), "hasMagazine");
}

TEST(Present, MenuLineColoursAndKeys) {
  static constexpr MenuEntry kMenu[] = {{"O", "BEN "}, {"R", "ECHTS "}, {"E", "NDE"}};
  std::string match = "?", none = "?";
  auto run = test::RunRoutine(
      [&] {
        ShowMenu(kMenu);
        // The typed key matches in either case, but the result is spelled as in the table; a key
        // outside the table gives an empty string.
        match = MenuChoice(kMenu, "r");
        none = MenuChoice(kMenu, "1");
        return Room::End;
      },
      "");
  // Each piece starts where the one before ended: "O" at 1, "BEN " at 2 to 5, "R" at 6.
  EXPECT_EQ(run.Texts(), (std::vector<test::Printed>{{23, 1, 14, "O"},
                                                     {23, 2, 4, "BEN "},
                                                     {23, 6, 14, "R"},
                                                     {23, 7, 4, "ECHTS "},
                                                     {23, 13, 14, "E"},
                                                     {23, 14, 4, "NDE"}}));
  EXPECT_EQ(match, "R");
  EXPECT_EQ(none, "");
  EXPECT_EQ(run.cursorRow, 24);
}

TEST(Present, SpeechBoxesPadWaitAndWipe) {
  auto run = test::RunRoutine(
      [] {
        // Box fills rows 3 and 4 and Line3 only row 3, each padded to its width and followed by
        // one key. The wipes print spaces and take no key, so "ab" is enough.
        Say({Box(kOtherLeft, 10, "Hallo", "du"), Line3(kHeroRight, 8, "Ja?"),
             Wipe(2, 10, Rows::Row4), Wipe(10, 8, Rows::Row3, 14)});
        return Room::End;
      },
      "ab");
  EXPECT_EQ(run.trace,
            (std::vector<std::string>{
                test::TextLine(3, 2, 14, "Hallo     "), test::TextLine(4, 2, 14, "du        "),
                "key\ta", test::TextLine(3, 10, 3, "Ja?     "), "key\tb",
                test::TextLine(4, 2, 3, "          "), test::TextLine(3, 10, 14, "        ")}));
}

TEST(Present, Prompts) {
  auto run = test::RunRoutine(
      [] {
        // The text has 31 characters, so 7 spaces follow; ü counts as one.
        ShowCutScenePrompt({.row = 23, .padTo = 38});
        ShowCutScenePrompt({.row = 23, .capitals = true});
        ShowChoicePrompt();
        return Room::End;
      },
      "");
  EXPECT_EQ(run.Texts(),
            (std::vector<test::Printed>{{23, 1, 4, "ZWISCHENSEQUENZ. Taste drücken!       "},
                                        {23, 1, 4, "ZWISCHENSEQUENZ. TASTE DRÜCKEN!"},
                                        {23, 1, 4, "Eine von den gegebenen Tasten drücken!"}}));
}

}  // namespace
}  // namespace kel
