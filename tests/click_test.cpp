// Clicks on the picture: each presses the key of what it hits (a menu
// word's hot key, a choice's digit, Space where any key goes on), and a
// click on nothing is traced and does nothing.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "frame/key_names.h"
#include "frame/present.h"
#include "game/resume.h"
#include "platform/headless/headless_backend.h"
#include "platform/replay/key_script.h"
#include "rooms/room_routines.h"
#include "test_support.h"

namespace kel {
namespace {

std::string Clicks(int row, int col, int n = 1) {
  std::string s;
  for (int i = 0; i < n; ++i)
    s += "{click " + std::to_string(row) + " " + std::to_string(col) + "}";
  return s;
}

// Clicks in the middle of the picture through the talks, enough to reach
// the room's menu; the ones left over press nothing there.
const std::string kThroughTalks = Clicks(12, 40, 60);

// The key traced right after the click at (row, col); empty for none.
std::string KeyAfterClick(const test::Run& run, int row, int col) {
  const std::string click = "click\t" + std::to_string(row) + " " + std::to_string(col);
  int at = -1;
  for (int i = 0; i < int(run.trace.size()); ++i) {
    if (run.trace[i] == click) at = i;
  }
  if (at < 0) return {};
  for (std::size_t i = at + 1; i < run.trace.size(); ++i) {
    if (run.trace[i].starts_with("key\t")) return run.trace[i].substr(4);
  }
  return {};
}

// Every room with a menu: each hot-key letter's word, clicked on its last
// letter, presses that letter; a click between words presses nothing.
TEST(Clicks, EveryRoomsMenuWordsPressTheirHotKeys) {
  for (Room room : {Room::EditorsRoom, Room::MusicRoom, Room::ComputerRoom, Room::TeachersDesk}) {
    SCOPED_TRACE(int(room));
    const test::Run atMenu = test::RunFrom(room, kThroughTalks);
    ASSERT_EQ(atMenu.exitCode, 3);
    EXPECT_TRUE(atMenu.Has("click\t12 40 nothing"));
    // The words: a yellow hot key, then red letters up to a blank.
    const std::string row = test::RowText(atMenu.screen, 23);
    std::vector<int> hotKeys;
    for (int col = 1; col <= 80; ++col) {
      if (test::CellInk(atMenu.screen, 23, col) == 14) hotKeys.push_back(col);
    }
    ASSERT_GE(hotKeys.size(), 2u) << row;
    for (int key : hotKeys) {
      int last = key;
      while (last < 80 && test::CellInk(atMenu.screen, 23, last + 1) == 4) ++last;
      const test::Run run = test::RunFrom(room, kThroughTalks + Clicks(23, last));
      const std::string letter(
          1, static_cast<char>(std::tolower(test::RowText(atMenu.screen, 23, key, 1)[0])));
      EXPECT_EQ(KeyAfterClick(run, 23, last), letter) << row << " at " << last;
    }
    const test::Run between = test::RunFrom(room, kThroughTalks + Clicks(23, 80));
    EXPECT_TRUE(between.Has("click\t23 80 nothing")) << row;
  }
}

// A numbered choice: a click on an option presses its digit; its question
// is asked again after a click on nothing (which is no key).
TEST(Clicks, ANumberedChoicesOptionsPressTheirDigits) {
  struct Case {
    int row, col;
    const char* want;
  } cases[] = {
      {20, 10, "1"}, {21, 1, "2"}, {23, 30, "4"}, {19, 10, ""},  // above the options
  };
  for (const Case& c : cases) {
    const test::Run run = test::RunFrom(Room::CorridorGuard, kThroughTalks + Clicks(c.row, c.col));
    EXPECT_EQ(KeyAfterClick(run, c.row, c.col), c.want) << c.row << " " << c.col;
  }
}

// The intro's choice is one line of two options.
TEST(Clicks, TheIntrosChoiceOnOneLine) {
  int asked = 0;
  for (auto [col, want] : {std::pair{20, "1"}, {24, "1"}, {33, "2"}, {12, ""}}) {
    std::string got;
    test::RunRoutine(
        [&] {
          got = AskDigit("12", [&] {
            ++asked;
            PrintAt(4, 10, "sagen?    1=Wegrennen, 2=Sagen!", 31);
          });
          return Room::End;
        },
        Clicks(4, col) + "x");
    EXPECT_EQ(got, want) << col;
  }
}

// A talk goes on with a click anywhere; so does a narration.
TEST(Clicks, ATalkGoesOnWithAClickAnywhere) {
  const test::Run run = test::RunRoutine(
      [] {
        Say({Box(kOtherLeft, 10, "eins"), Box(kOtherLeft, 10, "zwei"),
             Box(kOtherLeft, 10, "drei")});
        return Room::End;
      },
      Clicks(1, 1) + Clicks(25, 80));
  EXPECT_EQ(run.exitCode, 3);
  EXPECT_EQ(test::RowText(run.screen, 3, 2, 4), "drei");
  EXPECT_EQ(run.Count("key\t{space}"), 2);
}

// Where nothing goes on with any key (a menu waits), a click on nothing is
// traced and the next key is the menu's.
TEST(Clicks, AClickOnNothingIsTracedAndDoesNothing) {
  static constexpr MenuEntry kMenu[] = {{"O", "BEN "}, {"R", "ECHTS "}, {"E", "NDE"}};
  std::string got;
  const test::Run run = test::RunRoutine(
      [&] {
        got = MenuKey(kMenu);
        return Room::End;
      },
      Clicks(5, 5) + Clicks(23, 7));
  EXPECT_TRUE(run.Has("click\t5 5 nothing"));
  EXPECT_EQ(got, "R");  // clicked as "r"
  EXPECT_TRUE(run.Has("key\tr"));
  // A word printed over no longer clicks.
  const test::Run over = test::RunRoutine(
      [&] {
        ShowMenu(kMenu);
        PrintAt(23, 1, "", 20);
        got = MenuChoice(kMenu, WaitOneKey());
        return Room::End;
      },
      Clicks(23, 2));
  EXPECT_TRUE(over.Has("click\t23 2 nothing"));
}

// The list of kept games: a click on a game's row goes on with it, one on a
// line below presses its key.
TEST(Clicks, TheKeptGamesList) {
  const std::vector<ListedGame> games{{3, "Lena", "MusicRoom", 4000, 0, false, false},
                                      {1, "", "", 60, 0, false, false}};
  const GameList list{games, 0, false, false, 0};
  struct Case {
    const char* keys;
    GameListAnswer::Kind kind;
    int number;
  } cases[] = {
      {"{click 6 40}", GameListAnswer::GoOn, 3},
      {"{click 7 5}", GameListAnswer::GoOn, 1},
      {"{click 19 40}", GameListAnswer::NewGame, 0},
      {"{click 21 40}n", GameListAnswer::Quit, 0},
      {"{click 11 40}{click 2 2}n", GameListAnswer::NewGame, 0},
  };
  for (const Case& c : cases) {
    std::vector<ScriptItem> items;
    ScriptError error;
    ASSERT_TRUE(ParseKeyScript(c.keys, &items, &error)) << error.message;
    HeadlessBackend backend(items, {});
    const GameListAnswer got = AskWhichGame(backend, list);
    EXPECT_EQ(got.kind, c.kind) << c.keys;
    if (c.kind == GameListAnswer::GoOn) {
      EXPECT_EQ(got.number, c.number) << c.keys;
    }
  }
}

TEST(Clicks, BadClicksInAKeyScript) {
  for (const char* bad : {"{click 0 1}", "{click 26 1}", "{click 1 81}", "{click 3}", "{click a b}",
                          "{click 3 4 5}"}) {
    std::vector<ScriptItem> items;
    ScriptError error;
    EXPECT_FALSE(ParseKeyScript(bad, &items, &error)) << bad;
  }
}

}  // namespace
}  // namespace kel
