// The start as one decision: every way of starting against the kept games
// there are.
#include "launch/choose_start.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kel {
namespace {

KeptGame Game(int number, double lastPlayed, bool finished = false, bool busy = false,
              std::string name = "") {
  KeptGame g;
  g.number = number;
  g.path = "/s/game" + std::to_string(number) + ".keys";
  g.lastPlayed = lastPlayed;
  g.finished = finished;
  g.busy = busy;
  g.name = std::move(name);
  return g;
}

enum Kept { kNone, kSome, kNewestBusy, kFull, kOnlyFinished };

std::vector<KeptGame> Games(Kept k) {
  switch (k) {
    case kNone:
      return {};
    case kSome:
      return {Game(3, 300, false, false, "Lena"), Game(1, 200), Game(5, 100, true)};
    case kNewestBusy:
      return {Game(3, 300, false, true), Game(1, 200)};
    case kFull: {
      std::vector<KeptGame> all;
      for (int n = 1; n <= kKeptGames; ++n) all.push_back(Game(n, 1000 - n, n == 7));
      return all;
    }
    case kOnlyFinished:
      return {Game(2, 50, true)};
  }
  return {};
}

std::string G(int n) { return "/s/game" + std::to_string(n) + ".keys"; }

TEST(ChooseStart, EveryWayOfStarting) {
  struct Case {
    std::vector<std::string> args;
    Kept kept;
    Play play;
    bool ask;
    int number;  // StartChoice::kept
    std::string source, target;
    bool busy = false;
    std::string error = {};  // the start of it
  } cases[] = {
      // The window with nothing asked: the list when there is a game to go on with.
      {{}, kNone, Play::NewGame, false, 1, "", G(1)},
      {{}, kSome, Play::NewGame, true, 2, "", G(2)},
      {{}, kNewestBusy, Play::NewGame, true, 2, "", G(2)},
      {{}, kOnlyFinished, Play::NewGame, false, 1, "", G(1)},
      // All nine used: the finished one gives way, else the oldest.
      {{}, kFull, Play::NewGame, true, 7, "", G(7)},
      {{"--new-game"}, kFull, Play::NewGame, false, 7, "", G(7)},
      {{"--new-game"}, kSome, Play::NewGame, false, 2, "", G(2)},
      // --continue alone: the newest not finished, written where it is.
      {{"--continue"}, kSome, Play::KeptGame, false, 3, G(3), G(3)},
      {{"--continue"}, kOnlyFinished, Play::NewGame, false, 1, "", G(1)},
      {{"--continue"}, kNone, Play::NewGame, false, 1, "", G(1)},
      // ... held by another window: the list, with a word on it.
      {{"--continue"}, kNewestBusy, Play::KeptGame, true, 0, G(3), G(3), true},
      // By number or name; a path that is a kept game's is that game.
      {{"--continue", "1"}, kSome, Play::KeptGame, false, 1, G(1), G(1)},
      {{"--continue", "lena"}, kSome, Play::KeptGame, false, 3, G(3), G(3)},
      {{"--continue", G(1)}, kSome, Play::KeptGame, false, 1, G(1), G(1)},
      {{"--continue", "1"}, kNewestBusy, Play::KeptGame, false, 1, G(1), G(1)},
      {{"--continue", "5"}, kSome, Play::NewGame, false, 0, "", "", false, "kept game 5 was"},
      {{"--continue", "4"}, kSome, Play::NewGame, false, 0, "", "", false, "no kept game 4"},
      // Any other recording goes on into a new kept game.
      {{"--continue", "old.keys"}, kSome, Play::Continue, false, 2, "old.keys", G(2)},
      {{"--continue", "old.keys"}, kFull, Play::Continue, false, 7, "old.keys", G(7)},
      // --record takes the kept game's place; --no-autosave writes nothing.
      {{"--record", "r.keys"}, kSome, Play::NewGame, false, 0, "", "r.keys"},
      {{"--no-autosave"}, kSome, Play::NewGame, false, 0, "", ""},
      {{"--continue", "--record", "r.keys"}, kSome, Play::KeptGame, false, 3, G(3), "r.keys"},
      {{"--continue", "--no-autosave"}, kSome, Play::KeptGame, false, 3, G(3), ""},
      {{"--continue", "--no-autosave"}, kNewestBusy, Play::KeptGame, false, 3, G(3), ""},
      {{"--continue", "old.keys", "--no-autosave"},
       kSome,
       Play::Continue,
       false,
       0,
       "old.keys",
       ""},
      // The window's --keys: watched, then kept as a new game.
      {{"--keys", "w.keys"}, kSome, Play::Watch, false, 2, "w.keys", G(2)},
      {{"--keys", "w.keys", "--record", "r.keys"},
       kSome,
       Play::Watch,
       false,
       0,
       "w.keys",
       "r.keys"},
      {{"--keys", "w.keys", "--no-autosave"}, kSome, Play::Watch, false, 0, "w.keys", ""},
      // Headless: never asks, never writes a kept game.
      {{"--headless", "--keys", "k"}, kSome, Play::Script, false, 0, "k", ""},
      {{"--headless", "--keys", "k", "--record", "r"}, kSome, Play::Script, false, 0, "k", "r"},
      {{"--headless", "--continue", "c.keys"}, kSome, Play::Continue, false, 0, "c.keys", ""},
      {{"--headless", "--continue", "c.keys", "--record", "r"},
       kSome,
       Play::Continue,
       false,
       0,
       "c.keys",
       "r"},
      {{"--headless", "--continue", "--keys", "k"}, kSome, Play::Continue, false, 3, G(3), ""},
      {{"--headless", "--continue", "2"},
       kNewestBusy,
       Play::NewGame,
       false,
       0,
       "",
       "",
       false,
       "no kept game 2"},
      {{"--headless", "--continue", "1"}, kNewestBusy, Play::Continue, false, 1, G(1), ""},
      {{"--headless", "--continue"},
       kNone,
       Play::NewGame,
       false,
       0,
       "",
       "",
       false,
       "--continue: no kept game"},
      // Options that do not go together.
      {{"--headless"},
       kSome,
       Play::NewGame,
       false,
       0,
       "",
       "",
       false,
       "--headless needs --keys or --continue"},
      {{"--wav", "x.wav"},
       kSome,
       Play::NewGame,
       false,
       0,
       "",
       "",
       false,
       "--wav goes with --headless"},
      {{"--continue", "--new-game"},
       kSome,
       Play::NewGame,
       false,
       0,
       "",
       "",
       false,
       "--continue and --new-game exclude each other"},
      {{"--continue", "x", "--keys", "k"},
       kSome,
       Play::NewGame,
       false,
       0,
       "",
       "",
       false,
       "--continue and --keys go together with --headless"},
      {{"--games", "--headless"}, kSome, Play::ListGames, false, 0, "", ""},
  };
  const KeptGames store("/s");
  for (const Case& k : cases) {
    std::string line;
    for (const std::string& a : k.args) line += a + " ";
    line += "/ kept " + std::to_string(k.kept);
    Command c;
    ASSERT_EQ(ParseCommand(k.args, &c).what, Parsed::Run) << line;
    const StartChoice s = ChooseStart(c, store, Games(k.kept));
    EXPECT_EQ(s.error.substr(0, k.error.size()), k.error) << line;
    EXPECT_EQ(s.error.empty(), k.error.empty()) << line << ": " << s.error;
    if (!k.error.empty()) continue;
    EXPECT_EQ(s.play, k.play) << line;
    EXPECT_EQ(s.ask, k.ask) << line;
    EXPECT_EQ(s.busy, k.busy) << line;
    if (s.ask && !s.busy) continue;  // what is played is the list's
    EXPECT_EQ(s.kept, k.number) << line;
    EXPECT_EQ(s.source, k.source) << line;
    EXPECT_EQ(s.target, k.target) << line;
  }
}

TEST(ChooseStart, AfterTheList) {
  const KeptGames store("/s");
  const std::vector<KeptGame> games = Games(kFull);
  Command c;
  // A kept game picked goes on where it is; a new one takes the place that gives way.
  StartChoice s = ChosenOnList(c, store, games, &games[1]);
  EXPECT_EQ(s.play, Play::KeptGame);
  EXPECT_EQ(s.source, G(2));
  EXPECT_EQ(s.target, G(2));
  s = ChosenOnList(c, store, games, nullptr);
  EXPECT_EQ(s.play, Play::NewGame);
  EXPECT_EQ(s.kept, 7);
  EXPECT_EQ(s.target, G(7));
  // All nine held by other windows: a game that is not kept, said so.
  std::vector<KeptGame> busy = games;
  for (KeptGame& g : busy) g.busy = true;
  s = ChosenOnList(c, store, busy, nullptr);
  EXPECT_EQ(s.target, "");
  EXPECT_FALSE(s.note.empty());
}

}  // namespace
}  // namespace kel
