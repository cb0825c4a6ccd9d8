// A game put down and picked up again: a recording replayed silently and
// then played on is the same game as one played in a single run.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "frame/frame.h"
#include "game/run_game.h"
#include "platform/files.h"
#include "platform/headless/headless_backend.h"
#include "platform/replay/autosave.h"
#include "platform/replay/key_script.h"
#include "platform/replay/recording.h"
#include "platform/replay/replay_backend.h"
#include "temp_folder.h"
#include "test_support.h"

namespace kel {
namespace {

// The pictures the player reacts to, as --frames keeps them.
class Pictures : public Backend {
 public:
  explicit Pictures(Backend& inner) : inner_(inner) {}
  double Now() override { return inner_.Now(); }
  double StartOfDay() override { return inner_.StartOfDay(); }
  void Present(const Screen& screen, PresentReason why) override {
    last_ = &screen;
    if (why == PresentReason::WaitKey || why == PresentReason::WaitLine) shots.push_back(screen);
    inner_.Present(screen, why);
  }
  void Sleep(double seconds) override { inner_.Sleep(seconds); }
  void Play(std::span<const ToneSegment> segments) override { inner_.Play(segments); }
  KeyResult WaitKey() override { return inner_.WaitKey(); }
  KeyResult PollKey() override {
    const KeyResult r = inner_.PollKey();
    if (r.status == KeyStatus::Key && last_) shots.push_back(*last_);
    return r;
  }
  void Finish(int code) override { inner_.Finish(code); }

  std::vector<Screen> shots;

 private:
  Backend& inner_;
  const Screen* last_ = nullptr;
};

bool SamePicture(const Screen& a, const Screen& b) {
  if (a.mode != b.mode || a.border != b.border || a.pixels != b.pixels) return false;
  for (std::size_t i = 0; i < a.cells.size(); ++i) {
    const Cell &x = a.cells[i], &y = b.cells[i];
    if (x.ch != y.ch || x.fg != y.fg || x.bg != y.bg) return false;
  }
  return true;
}

struct Played {
  int code = -1;
  std::string trace, recording;
  std::vector<Screen> shots;
  bool failed = false;
};

std::vector<ScriptItem> Items(std::string_view script) {
  std::vector<ScriptItem> items;
  ScriptError error;
  EXPECT_TRUE(ParseKeyScript(script, &items, &error)) << error.line << ": " << error.message;
  return items;
}

// Plays `keys`, after replaying `from` when given; records what is played
// on (after a copy of what was replayed).
Played Play(const std::vector<ScriptItem>& keys, const Recording* from = nullptr) {
  HeadlessBackend headless(keys, {});
  Pictures pictures(headless);
  std::ostringstream trace, recording;
  FrameOptions frame;
  frame.trace = &trace;
  ReplayOptions replay;
  if (from) {
    recording << from->text;
    replay.startOfDay = 12 * 3600;
    replay.endsInLine = from->endsInLine;
    replay.onLive = [&](const VirtualClock& clock) {
      headless.ContinueClock(clock);
      ContinueRecording(&recording, clock);
    };
  } else {
    frame.record = &recording;
  }
  ReplayBackend run(pictures, from ? from->items : std::vector<ScriptItem>{}, replay);
  Played p;
  p.code = RunGame(run, frame);
  p.failed = run.Failed();
  p.trace = trace.str();
  p.recording = recording.str();
  p.shots = std::move(pictures.shots);
  return p;
}

Recording Read(const std::string& text) {
  Recording rec;
  std::string why;
  EXPECT_TRUE(ReadRecording(text, &rec, &why)) << why;
  return rec;
}

// The bat hunt with keys inside its waves: as the bat, then as the hunter.
std::string WithHunts() {
  const std::string detours = test::Fixture("playthrough_detours.keys");
  const std::string upToFlatzo = detours.substr(0, detours.find("flatzosp{enter}"));
  return upToFlatzo +
         "flatzosp{enter}1\n3{enter}{wait 0.7}6{wait 0.4}6{wait 0.9}5{wait 0.3}-{wait 1.2}."
         "{wait 0.5}6{wait 1}e\n"
         "flatzosp{enter}x\n5{enter}{wait 0.6}6{wait 0.5}-{wait 0.5}5{wait 0.8}-{wait 1}e\n"
         "exit{enter}\n";
}

// The key items before the cut: all keys up to the `after`-th key following
// the first trace line that holds `marker`, with the waits before them.
std::size_t CutAt(const std::vector<ScriptItem>& items, const std::string& trace,
                  const std::string& marker, int after) {
  const std::size_t at = trace.find(marker);
  EXPECT_NE(at, std::string::npos) << marker;
  int keys = after;
  for (std::size_t p = trace.find("\tkey\t"); p < at; p = trace.find("\tkey\t", p + 1)) ++keys;
  std::size_t i = 0;
  for (int seen = 0; i < items.size() && seen < keys; ++i) seen += !items[i].IsWait();
  return i;
}

TEST(Continue, PlayingOnFromAnyCutIsTheSameGame) {
  struct Case {
    const char* what;
    bool hunts;          // WithHunts() instead of the detours playthrough
    const char* marker;  // trace text the cut follows
    int after;           // keys after it
    bool atKeyWait;      // the cut leaves the game at a key or line wait
  };
  const Case cases[] = {
      {"a talk", false, "\troom\tCorridorGuard", 2, true},
      {"a menu", false, "\"NDE\"", 0, true},
      {"the shell inside a directory", false, "\tinput\t\"cd dos\"", 0, true},
      {"a typed line, half typed", false, "\tinput\t\"cd dos\"", 2, false},
      {"the word processor's question", false, "(ohne .DOC)?", 0, true},
      {"bat mode inside a wave", true, "\tinput\t\"3\"", 3, false},
      {"hunter mode", true, "\tinput\t\"5\"", 2, false},
      {"the back exit's code entry", false, "Bitte gib deinen Vorschlag ein.", 3, false},
      {"just before the finale", false, "\troom\tFinale", 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<ScriptItem> all =
        Items(c.hunts ? WithHunts() : test::Fixture("playthrough_detours.keys"));
    const Played once = Play(all);
    ASSERT_EQ(once.code, c.hunts ? 3 : 0);
    const std::size_t cut = CutAt(all, once.trace, c.marker, c.after);
    ASSERT_GT(cut, 0u);
    ASSERT_LT(cut, all.size());
    const std::vector<ScriptItem> a(all.begin(), all.begin() + long(cut));
    const std::vector<ScriptItem> b(all.begin() + long(cut), all.end());

    const Played first = Play(a);
    ASSERT_EQ(first.code, 3);
    const Recording rec = Read(first.recording);
    EXPECT_EQ(rec.endsInLine, !c.atKeyWait && !c.hunts);
    const Played second = Play(b, &rec);
    EXPECT_FALSE(second.failed);
    EXPECT_EQ(second.code, once.code);
    EXPECT_EQ(second.trace, once.trace);  // the clock's stamps too

    // Not one picture of the replay; then the one-run game's pictures from
    // the key wait it stopped at (the first run's last picture is its end).
    ASSERT_FALSE(second.shots.empty());
    ASSERT_GE(once.shots.size(), second.shots.size());
    const std::size_t from = once.shots.size() - second.shots.size();
    EXPECT_EQ(from, first.shots.size() - (c.atKeyWait ? 1 : 0));
    for (std::size_t i = 0; i < second.shots.size(); ++i) {
      EXPECT_TRUE(SamePicture(second.shots[i], once.shots[from + i])) << i;
    }
    if (c.atKeyWait) {
      EXPECT_TRUE(SamePicture(second.shots.front(), first.shots.back()));
    }
    // The recording goes on where it stopped: as a whole, it is the game.
    EXPECT_EQ(Play(Items(second.recording)).trace, once.trace);
  }
}

TEST(Continue, AReplayThatDoesNotComeOutAsRecordedFails) {
  const std::string none =
      " hasMagazine 0 gaveMagazine 0 hasDictaphone 0 pieceRecorded 0 editorsRoomVisited 0 "
      "returnToShell 0";
  struct Case {
    const char* what;
    const char* recording;
    std::vector<Checkpoint> checkpoints;
    int lastMatched;  // where it could go on
  };
  const Case cases[] = {
      // The game ends (ENDE in the first menu) before the script is used up.
      {"the game ends during the replay", "{space*60}1{space*10}e{space}", {}, -1},
      {"another room entered", "{space}", {{0, "MusicRoom" + none}}, -1},
      {"the intro entered after another key", "{space}", {{1, "Intro" + none}}, -1},
      {"other flags", "{space}", {{0, "Intro hasMagazine 1"}}, -1},
      {"a room after the first that differs",
       "{space*60}1{space*10}e{space}",
       {{0, "Intro" + none}, {71, "MusicRoom" + none}},
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HeadlessBackend live(Items("{space}"), {});
    ReplayOptions options;
    bool wentLive = false;
    options.checkpoints = c.checkpoints;
    options.onLive = [&](const VirtualClock&) { wentLive = true; };
    ReplayBackend run(live, Items(c.recording), options);
    RunGame(run, FrameOptions{});
    EXPECT_TRUE(run.Failed());
    EXPECT_FALSE(run.Live());
    EXPECT_FALSE(wentLive);
    EXPECT_EQ(run.LastMatched(), c.lastMatched);
  }
}

TEST(Continue, ARecordingCutOffMidLineGoesOnFromItsLastWholeKey) {
  struct Case {
    const char* what;
    std::string text;
    std::string kept;  // what is continued
    bool endsInLine;
    bool reads = true;
  };
  const std::string head = "# kelmoro 1.0: a recorded game.\n# kelmoro-options: --clock 12:00:00\n";
  const Case cases[] = {
      {"whole lines", head + "a\n{wait 0.5}b\n", head + "a\n{wait 0.5}b\n", false},
      {"inside a typed line", head + "a\ncd d", head + "a\ncd d", true},
      {"inside a key name", head + "a\ncd{ent", head + "a\ncd", true},
      {"inside a wait", head + "a\n{wait 0.12", head + "a\n", false},
      {"inside a character", head + "a\nm\xC3", head + "a\nm", true},
      {"after a brace", head + "a\nx{{", head + "a\nx{{", true},
      {"only a wait on the last line", head + "a\n{wait 1.5}", head + "a\n{wait 1.5}", false},
      {"inside the header", "# kelmoro 1.0: a rec", "", false},
      // A version alone refuses nothing: the checkpoints say what changed.
      {"another version", "# kelmoro 0.9: a recorded game.\na\n",
       "# kelmoro 0.9: a recorded game.\na\n", false},
      {"inside a checkpoint", head + "a\n# kelmoro-at: Mus", head + "a\n", false},
      {"a line that does not parse", head + "{nokey}\na\n", "", false, false},
      {"broken inside the last line", head + "a\n{nokey}b", "", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Recording rec;
    std::string why;
    ASSERT_EQ(ReadRecording(c.text, &rec, &why), c.reads);
    if (!c.reads) {
      EXPECT_FALSE(why.empty());
      continue;
    }
    EXPECT_EQ(rec.text, c.kept);
    EXPECT_EQ(rec.endsInLine, c.endsInLine);
  }
  EXPECT_EQ(RecordedVersion(head), "1.0");
  EXPECT_EQ(RecordedVersion("a\n"), "");
}

// The program itself: --continue with --record going on in the same file.
class ContinueRunner : public test::TempFolderTest {
 protected:
  int Kelmoro(const std::string& args) { return RunProgram("--headless " + args); }
};

TEST_F(ContinueRunner, ARecordingGoesOnInItsOwnFileTimeAfterTime) {
  const std::string keys = test::Fixture("playthrough_detours.keys");
  std::size_t half = 0;
  for (int line = 0; line < 30; ++line) half = keys.find('\n', half) + 1;
  Write("a.keys", keys.substr(0, half));
  Write("b.keys", keys.substr(half));
  Write("all.keys", keys);
  ASSERT_EQ(Kelmoro("--keys " + Path("all.keys") + " --trace " + Path("once.trace")), 0);
  ASSERT_EQ(Kelmoro("--keys " + Path("a.keys") + " --record " + Path("game.keys")), 3);
  // The window was closed while a {wait} was being written.
  Write("game.keys", Read("game.keys") + "{wai");
  ASSERT_EQ(Kelmoro("--continue " + Path("game.keys") + " --keys " + Path("b.keys") + " --record " +
                    Path("game.keys") + " --trace " + Path("continued.trace")),
            0)
      << Read("stderr.txt");
  EXPECT_EQ(Read("continued.trace"), Read("once.trace"));
  ASSERT_EQ(Kelmoro("--keys " + Path("game.keys") + " --trace " + Path("whole.trace")), 0);
  EXPECT_EQ(Read("whole.trace"), Read("once.trace"));
  EXPECT_EQ(Read("game.keys").find("{wai\n"), std::string::npos);

  // Another version's recording without checkpoints plays on as it did.
  const std::string old = "# kelmoro 0.0.1: a recorded game.\n{space*60}1\n";
  Write("old.keys", old);
  Write("space.keys", "{space}\n");
  EXPECT_EQ(Kelmoro("--continue " + Path("old.keys") + " --keys " + Path("space.keys") +
                    " --record " + Path("old.keys")),
            3)
      << Read("stderr.txt");
  EXPECT_EQ(Read("old.keys").substr(0, old.size()), old);
  EXPECT_NE(Read("old.keys").find("{space}\n", old.size()), std::string::npos);
}

using AutosaveTest = test::TempFolderTest;

TEST_F(AutosaveTest, TheFileGoesOnACutOffKeyAtATime) {
  // Cut in the middle of a key name: cut back to the last whole key, then
  // written on from there.
  Write("autosave.keys", "# head\nab{wai");
  std::vector<FileTrouble> problems;
  OutputFile file;
  file.OnProblem([&](const FileTrouble& t) { problems.push_back(t); });
  ASSERT_TRUE(file.OpenToAppend(Path("autosave.keys"), 9));
  file.Stream() << "{wait 1}c\n" << std::flush;
  EXPECT_EQ(Read("autosave.keys"), "# head\nab{wait 1}c\n");
  file.Stream() << "E\n" << std::flush;
  EXPECT_TRUE(file.CutTo(file.LastWriteAt()));  // the key that ended the game
  EXPECT_TRUE(file.Sync());
  EXPECT_EQ(Read("autosave.keys"), "# head\nab{wait 1}c\n");
  file.Stream() << "d\n" << std::flush;
  EXPECT_TRUE(file.Close());
  EXPECT_EQ(Read("autosave.keys"), "# head\nab{wait 1}c\nd\n");
  EXPECT_TRUE(problems.empty());
}

TEST_F(AutosaveTest, WhatCannotBeAKeptGameIsRefusedWithoutWaiting) {
  Write("blocked", "a file where the folder should be");
  ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0600), 0);
  struct Case {
    const char* what;
    std::string path;
    FileTrouble::Step step;
    int error;
  };
  const Case cases[] = {
      {"a file in the folder's place", Path("blocked/kelmoro/autosave.keys"),
       FileTrouble::Step::MakeFolder, ENOTDIR},
      {"a FIFO", Path("fifo"), FileTrouble::Step::NotAFile, 0},
      {"a device", "/dev/null", FileTrouble::Step::NotAFile, 0},
      {"a folder", Path(""), FileTrouble::Step::Write, EISDIR},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OutputFile file;
    EXPECT_FALSE(file.OpenToAppend(c.path, 0));
    EXPECT_EQ(file.Trouble().step, c.step);
    if (c.error) {
      EXPECT_EQ(file.Trouble().error, c.error);
    }
    file.Stream() << "a\n" << std::flush;  // taken, kept nowhere
    EXPECT_TRUE(file.Broken());
  }
  // Read back: a FIFO answers at once instead of waiting for a writer.
  std::string text, error;
  FileTrouble trouble;
  EXPECT_FALSE(ReadWholeFile(Path("fifo"), 1 << 20, &text, &error, &trouble, true));
  EXPECT_EQ(trouble.step, FileTrouble::Step::NotAFile);
  EXPECT_FALSE(ReadWholeFile(Path("missing"), 1 << 20, &text, &error, &trouble, true));
  EXPECT_EQ(trouble.step, FileTrouble::Step::Read);
  EXPECT_EQ(trouble.error, ENOENT);
}

// The kept games from the command line: listed, taken over from the files
// of the earlier version, and gone on with by number, name or as the newest.
TEST_F(ContinueRunner, KeptGamesByNumberNameOrTheNewest) {
  auto run = [&](const std::string& args) {
    return RunProgram(args, "export XDG_STATE_HOME=" + Path("state") + " &&");
  };
  const std::string head = "# kelmoro-options: --clock 12:00:00.000000\n";
  Write("state/kelmoro/finished.keys", head + test::Fixture("playthrough_detours.keys"));
  Write("state/kelmoro/autosave.prev.keys", head + "{space*60}1\n");
  Write("state/kelmoro/autosave.keys", head + "{space*60}2\n");
  ASSERT_EQ(run("--games"), 0) << Read("stderr.txt");
  const std::string list = Read("stdout.txt");
  EXPECT_EQ(std::count(list.begin(), list.end(), '\n'), 3) << list;
  EXPECT_NE(list.find("1  -                geschafft!"), std::string::npos) << list;
  EXPECT_FALSE(std::filesystem::exists(Path("state/kelmoro/autosave.keys")));
  EXPECT_EQ(Read("state/kelmoro/game3.keys"), head + "{space*60}2\n");

  Write("one.keys", "{space*40}");
  Write("state/kelmoro/game2.name", "Lena\n");
  struct Case {
    std::string args;
    int status;
    std::string chose;  // in the trace: the intro's choice
  } cases[] = {
      {"--continue 2", 3, "key\t1"}, {"--continue lena", 3, "key\t1"},
      {"--continue", 3, "key\t2"},  // the newest not finished
      {"--continue 1", 2, ""},      // played to its end
      {"--continue 4", 2, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(
        run("--headless " + c.args + " --keys " + Path("one.keys") + " --trace " + Path("t.trace")),
        c.status)
        << c.args << ": " << Read("stderr.txt");
    if (!c.chose.empty()) {
      EXPECT_NE(Read("t.trace").find(c.chose), std::string::npos) << c.args;
    }
    std::filesystem::remove(Path("t.trace"));
  }
  // Read, never written: the kept game is as it was.
  EXPECT_EQ(Read("state/kelmoro/game3.keys"), head + "{space*60}2\n");
}

}  // namespace
}  // namespace kel
