// The kept games: what a recording tells, which game gives way, the list,
// names, the files of the earlier version taken over, and the lock.
#include "platform/replay/kept_games.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "temp_folder.h"

namespace kel {
namespace {

namespace fs = std::filesystem;

// Builds small folders of recorded games and checks what is read back from them. The plain tests
// call ReadKeptGameInfo, GivesWay and FindKeptGame on text or lists made in memory; the fixture's
// tests write real files in a temporary folder, set their times and go through KeptGames and
// GameLock. What List returns feeds GivesWay, so keys, file times and locks together decide which
// number a new game gets. kHead starts the recordings made here: both its lines begin with #, so
// alone they count as neither key nor wait.
constexpr const char* kHead =
    "# kelmoro 1.0.0: a recorded game. Replay: kelmoro --headless --keys FILE\n"
    "# kelmoro-options: --clock 12:00:00.000000\n";

// The time played is the sum of the waits, as in 3.5 + 1 = 4.5; keys add nothing to it. A last
// line cut short such as {wai is passed over without losing what came before it. A # line names a
// room only when kelmoro-at: is followed by a word, and the text after that word is not part of
// the room.
TEST(KeptGameInfo, ReadsKeysWaitsAndTheLastRoom) {
  struct Case {
    const char* name;
    std::string text;
    bool anyKey;
    std::string room;
    double played;
  } cases[] = {
      {"a head alone", kHead, false, "", 0},
      {"only waits", std::string(kHead) + "{wait 3.5}\n{wait 1}", false, "", 4.5},
      {"keys and waits", std::string(kHead) + "{wait 2}{space}\n{wait 0.5}1\n", true, "", 2.5},
      {"a last line cut short", std::string(kHead) + "{wait 1}{space}\n{wai", true, "", 1},
      {"checkpoints: the last room counts",
       std::string(kHead) + "# kelmoro-at: EditorsRoom editorsRoomVisited 1\n{space}\n"
                            "# kelmoro-at: MusicRoom editorsRoomVisited 1\n{wait 30.25}{space}\n",
       true, "MusicRoom", 30.25},
      {"a checkpoint without a key after it",
       std::string(kHead) + "{wait 5}k\n# kelmoro-at: BatHunt\n", true, "BatHunt", 5},
      {"other comments name no room", std::string(kHead) + "# room Intro\n# kelmoro-at:\nk\n", true,
       "", 0},
      {"a plain key script", "# comment\nabc\n", true, "", 0},
  };
  for (const Case& k : cases) {
    const KeptGameInfo info = ReadKeptGameInfo(k.text);
    EXPECT_EQ(info.anyKey, k.anyKey) << k.name;
    EXPECT_EQ(info.room, k.room) << k.name;
    EXPECT_DOUBLE_EQ(info.played, k.played) << k.name;
  }
}

// Sets just the fields that the choice in GivesWay is tested on; a test that needs a name adds it
// afterwards.
KeptGame Game(int number, double lastPlayed, bool finished = false, bool busy = false) {
  KeptGame g;
  g.number = number;
  g.lastPlayed = lastPlayed;
  g.finished = finished;
  g.busy = busy;
  return g;
}

// The order of choice is the lowest free number, then the oldest finished game, then the oldest of
// the others. Busy games are passed over in both of the later steps, and 0 says that none can give
// way.
TEST(KeptGames, WhichGivesWay) {
  std::vector<KeptGame> nine;
  // Times go up by 10 with the number, from 1010 for game 1, so a lower number is an older game.
  // The cases below change games by index: g[6] is game 7.
  for (int n = 1; n <= kKeptGames; ++n) nine.push_back(Game(n, 1000 + 10 * n));
  auto with = [&](auto change) {
    // Each change works on its own copy, so one case cannot affect the next.
    std::vector<KeptGame> games = nine;
    change(games);
    return games;
  };
  struct Case {
    const char* name;
    std::vector<KeptGame> games;
    int givesWay;
  } cases[] = {
      {"none kept", {}, 1},
      {"a free number between", {Game(1, 5), Game(3, 4)}, 2},
      {"all used: the oldest", nine, 1},
      {"all used, one finished: it, though newer", with([](auto& g) { g[6].finished = true; }), 7},
      {"two finished: the older of them",
       with([](auto& g) { g[6].finished = g[3].finished = true; }), 4},
      {"the oldest busy: the next oldest", with([](auto& g) { g[0].busy = true; }), 2},
      {"a busy finished one does not give way",
       with([](auto& g) { g[4].finished = g[4].busy = true; }), 1},
      {"all busy: none", with([](auto& g) {
         for (auto& one : g) one.busy = true;
       }),
       0},
  };
  for (const Case& k : cases) EXPECT_EQ(GivesWay(k.games), k.givesWay) << k.name;
}

// A name has to match whole but not in case. The text "7" finds game 5 by its name because no game
// in this list has the number 7. The results are compared by address: they point into the vector
// passed in and last no longer than it does.
TEST(KeptGames, FoundByNumberOrName) {
  std::vector<KeptGame> games{Game(2, 1), Game(5, 2)};
  games[0].name = "Lena";
  games[1].name = "7";  // a name that looks like a number: the number wins
  EXPECT_EQ(FindKeptGame(games, "2"), &games[0]);
  EXPECT_EQ(FindKeptGame(games, "lENA"), &games[0]);
  EXPECT_EQ(FindKeptGame(games, "5"), &games[1]);
  EXPECT_EQ(FindKeptGame(games, "7"), &games[1]);
  EXPECT_EQ(FindKeptGame(games, "1"), nullptr);
  EXPECT_EQ(FindKeptGame(games, "Len"), nullptr);
  EXPECT_EQ(FindKeptGame(games, ""), nullptr);
}

class KeptGamesFiles : public test::TempFolderTest {
 protected:
  // A recording with one key, last written `age` seconds ago.
  void Keep(const std::string& file, int age, const std::string& keys = "{space}\n") {
    Write(file, std::string(kHead) + keys);
    // Set after the write, since writing would bring the time back to now. Order by age therefore
    // does not depend on the order of the calls, and no test has to sleep.
    fs::last_write_time(Path(file), fs::file_time_type::clock::now() - std::chrono::seconds(age));
  }
  std::vector<int> Numbers(const std::vector<KeptGame>& games) {
    std::vector<int> out;
    for (const KeptGame& g : games) out.push_back(g.number);
    return out;
  }
};

TEST_F(KeptGamesFiles, ListsNewestFirstLeavingOutGamesWithoutAKey) {
  const KeptGames kept(dir_.string());
  // The same object lists nothing here and three games further down, so List has to look at the
  // folder on each call.
  EXPECT_TRUE(kept.List().empty());
  Keep("game1.keys", 300);
  Keep("game4.keys", 100, "# kelmoro-at: MusicRoom\n{wait 7}o\n");
  Keep("game2.keys", 200);
  Keep("game3.keys", 50, "{wait 9}\n");  // nothing pressed
  Write("game5.keys/x", "");             // not a file
  const std::vector<KeptGame> games = kept.List();
  // game3 is the newest file, at 50 seconds, but holds just a wait and is left out. The ages 100,
  // 200 and 300 then give 4, 2, 1.
  EXPECT_EQ(Numbers(games), (std::vector<int>{4, 2, 1}));
  EXPECT_EQ(games[0].room, "MusicRoom");
  EXPECT_DOUBLE_EQ(games[0].played, 7);
  EXPECT_EQ(games[0].path, Path("game4.keys"));
  EXPECT_GT(games[0].lastPlayed, games[1].lastPlayed);
  // The game without a key is as good as free.
  EXPECT_EQ(GivesWay(games), 3);
}

TEST_F(KeptGamesFiles, NamesAndFinishedMarksStayWithTheirNumberUntilCleared) {
  const KeptGames kept(dir_.string());
  Keep("game1.keys", 10);
  std::string error;
  ASSERT_TRUE(kept.Name(1, "Jule", &error)) << error;
  ASSERT_TRUE(kept.MarkFinished(1, &error)) << error;
  std::vector<KeptGame> games = kept.List();
  ASSERT_EQ(games.size(), 1u);
  EXPECT_EQ(games[0].name, "Jule");
  EXPECT_TRUE(games[0].finished);
  ASSERT_TRUE(kept.Name(1, "Jule Sommer", &error)) << error;
  EXPECT_EQ(kept.List()[0].name, "Jule Sommer");
  // Clear takes away the name and the finished mark but not the recording: the game is still found
  // at games[0] afterwards.
  ASSERT_TRUE(kept.Clear(1, &error)) << error;
  games = kept.List();
  EXPECT_EQ(games[0].name, "");
  EXPECT_FALSE(games[0].finished);
  ASSERT_TRUE(kept.Name(1, "Tim", &error));
  // An empty name is accepted and removes the one given before.
  ASSERT_TRUE(kept.Name(1, "", &error));
  EXPECT_EQ(kept.List()[0].name, "");
}

// finished.keys is placed first and autosave.keys last, so when numbers run short the finished
// game is the one that gets in. A file without a free number stays where it is, and that is no
// failure: the call still returns true.
TEST_F(KeptGamesFiles, TakesOverTheEarlierVersionsFilesLosingNothing) {
  struct Case {
    const char* name;
    std::vector<std::string> old;   // of autosave.keys, autosave.prev.keys, finished.keys
    std::vector<int> kept;          // games already kept
    std::vector<std::string> left;  // old files still there after
    int finished;                   // the number marked finished, or 0
    // Games in the list afterwards: those kept before plus the old files that found a number, 8 +
    // 1 = 9 in the last case.
    std::size_t listed;
  } cases[] = {
      {"nothing to take", {}, {}, {}, 0, 0},
      {"all three", {"autosave.keys", "autosave.prev.keys", "finished.keys"}, {}, {}, 1, 3},
      {"beside kept games", {"autosave.keys"}, {1, 2}, {}, 0, 3},
      {"no free number: they stay",
       {"autosave.keys", "finished.keys"},
       {1, 2, 3, 4, 5, 6, 7, 8, 9},
       {"autosave.keys", "finished.keys"},
       0,
       9},
      {"one free number: the finished game takes it, the rest stays",
       {"autosave.keys", "finished.keys"},
       {1, 2, 3, 4, 5, 6, 7, 8},
       {"autosave.keys"},
       9,
       9},
  };
  for (const Case& k : cases) {
    // All cases share the one folder of this test, so it is emptied before each.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    int age = 1000;
    // The old file's name is written into it as keys, a marker by which its content is recognised
    // under the new number. The ages are 900, 800 and 700 in the order of k.old.
    for (const std::string& old : k.old) Keep(old, age -= 100, "{space}" + old + "\n");
    for (int n : k.kept) Keep("game" + std::to_string(n) + ".keys", 5000 + n);
    const KeptGames kept(dir_.string());
    std::string error;
    ASSERT_TRUE(kept.TakeOverOldFiles(&error)) << k.name << ": " << error;
    for (const char* old : {"autosave.keys", "autosave.prev.keys", "finished.keys"}) {
      const bool left = std::find(k.left.begin(), k.left.end(), old) != k.left.end();
      EXPECT_EQ(fs::exists(Path(old)), left) << k.name << ": " << old;
    }
    const std::vector<KeptGame> games = kept.List();
    EXPECT_EQ(games.size(), k.listed) << k.name;
    // Each old game is kept whole, with its time.
    for (const std::string& old : k.old) {
      if (std::find(k.left.begin(), k.left.end(), old) != k.left.end()) continue;
      const auto it = std::find_if(games.begin(), games.end(), [&](const KeptGame& g) {
        // Looks for the marker inside the file, as the new number is not assumed here. None of the
        // three names is part of another, so a match is unambiguous.
        return Read(fs::path(g.path).filename().string()).find(old) != std::string::npos;
      });
      ASSERT_NE(it, games.end()) << k.name << ": " << old;
      EXPECT_EQ(it->finished, old == "finished.keys") << k.name << ": " << old;
      // Together with the line above: the game from finished.keys carries the mark and has the
      // expected number. Where 0 is expected no number equals it, so no game taken over may be
      // marked.
      EXPECT_EQ(it->finished, it->number == k.finished) << k.name << ": " << old;
    }
    // Taking over again changes nothing.
    ASSERT_TRUE(kept.TakeOverOldFiles(&error)) << k.name;
    // In the last case autosave.keys is still waiting, but all nine numbers are in use, so the
    // second call has nowhere to put it.
    EXPECT_EQ(kept.List().size(), k.listed) << k.name;
  }
  // The order they were played in survives: the autosave was the newest.
  fs::remove_all(dir_);
  fs::create_directories(dir_);
  // The ages 300, 200 and 100 become games 1, 2 and 3, so the list, newest first, begins with 3.
  Keep("finished.keys", 300);
  Keep("autosave.keys", 100);
  Keep("autosave.prev.keys", 200);
  const KeptGames kept(dir_.string());
  std::string error;
  ASSERT_TRUE(kept.TakeOverOldFiles(&error));
  const std::vector<KeptGame> games = kept.List();
  ASSERT_EQ(games.size(), 3u);
  EXPECT_EQ(games[0].number, 3);  // autosave.keys, taken over last
  EXPECT_EQ(games[2].number, 1);
  EXPECT_TRUE(games[2].finished);
}

TEST_F(KeptGamesFiles, AGameWithoutAKeyIsNotTakenOver) {
  // The empty last argument leaves a recording of the head alone. The call succeeds without moving
  // it, so no number is spent on it.
  Keep("autosave.keys", 10, "");
  const KeptGames kept(dir_.string());
  std::string error;
  ASSERT_TRUE(kept.TakeOverOldFiles(&error));
  EXPECT_TRUE(fs::exists(Path("autosave.keys")));
  EXPECT_FALSE(fs::exists(Path("game1.keys")));
}

TEST_F(KeptGamesFiles, OneLockPerGameHeldUntilReleasedOrTheProcessEnds) {
  const KeptGames kept(dir_.string());
  Keep("game1.keys", 10);
  Keep("game2.keys", 20);
  bool busy = false;
  std::string error;
  auto first = GameLock::Take(kept.LockPath(1), &busy, &error);
  ASSERT_TRUE(first) << error;
  // A second open of the same lock file, as a second window has it.
  EXPECT_FALSE(GameLock::Take(kept.LockPath(1), &busy, &error));
  EXPECT_TRUE(busy);
  auto other = GameLock::Take(kept.LockPath(2), &busy, &error);
  EXPECT_TRUE(other) << error;
  // Let go before the list is read, so that game 2 shows as not busy while game 1 is still held.
  other.reset();
  std::vector<KeptGame> games = kept.List();
  ASSERT_EQ(games.size(), 2u);
  EXPECT_TRUE(games[0].busy);
  EXPECT_FALSE(games[1].busy);
  EXPECT_EQ(GivesWay(games), 3);
  // A game just begun in another window, no key pressed yet: its place is taken.
  auto begun = GameLock::Take(kept.LockPath(3), &busy, &error);
  ASSERT_TRUE(begun);
  // Game 3 has a lock but no recording. It is listed all the same, at the end, so that GivesWay
  // goes on to 4 and two windows do not begin the same game.
  games = kept.List();
  ASSERT_EQ(games.size(), 3u);
  EXPECT_TRUE(games.back().number == 3 && games.back().busy);
  EXPECT_EQ(GivesWay(games), 4);
  begun.reset();
  EXPECT_EQ(kept.List().size(), 2u);
  first.reset();
  // The lock taken here is a temporary, let go at the end of the statement, so the child below can
  // take it.
  EXPECT_TRUE(GameLock::Take(kept.LockPath(1), &busy, &error));

  // Another process holds it; when it dies the lock goes with it.
  int ready[2], done[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(done), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child sends one letter instead of using test assertions, whose failures would be recorded
  // only in its own copy of the process. _exit keeps it from running on into the rest of the
  // tests.
  if (child == 0) {
    bool b = false;
    std::string e;
    auto held = GameLock::Take(kept.LockPath(1), &b, &e);
    const char word = held ? 'y' : 'n';
    [[maybe_unused]] const auto w = ::write(ready[1], &word, 1);
    char c;
    [[maybe_unused]] const auto r = ::read(done[0], &c, 1);  // killed while waiting here
    ::_exit(0);
  }
  char word = 0;
  // Blocks until the child has tried the lock, so the checks below do not race with it.
  ASSERT_EQ(::read(ready[0], &word, 1), 1);
  ASSERT_EQ(word, 'y');
  EXPECT_FALSE(GameLock::Take(kept.LockPath(1), &busy, &error));
  EXPECT_TRUE(busy);
  EXPECT_TRUE(kept.List()[0].number == 1 && kept.List()[0].busy);
  ::kill(child, SIGKILL);
  // SIGKILL gives the child no chance to release anything itself. The wait returns once it has
  // ended, so the lock is tried again only after that.
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(GameLock::Take(kept.LockPath(1), &busy, &error)) << error;
  for (int fd : {ready[0], ready[1], done[0], done[1]}) ::close(fd);
}

// Opening a fifo for reading normally blocks until someone opens it for writing, which nobody does
// here, so a listing that simply opened it would hang. It is left out although its name fits.
TEST_F(KeptGamesFiles, AFifoIsNotWaitedFor) {
  ASSERT_EQ(::mkfifo(Path("game1.keys").c_str(), 0644), 0);
  Keep("game2.keys", 10);
  const std::vector<KeptGame> games = KeptGames(dir_.string()).List();
  ASSERT_EQ(games.size(), 1u);
  EXPECT_EQ(games[0].number, 2);
}

}  // namespace
}  // namespace kel
