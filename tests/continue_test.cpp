// A game put down and picked up again: a recording replayed silently and
// then played on is the same game as one played in a single run.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "frame/frame.h"
#include "game/run_game.h"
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
  EXPECT_EQ(ReadRecording(text, "1.0", &rec, &why), RecordingCheck::Fine) << why;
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
  struct Case {
    const char* what;
    const char* recording;
    bool endsInLine;
  };
  const Case cases[] = {
      // The intro's keys run out at a key wait, but the file says a line
      // was being typed.
      {"a line expected, a key wait found", "{space}", true},
      // The game ends (ENDE in the first menu) before the script is used up.
      {"the game ends during the replay", "{space*60}1{space*10}e{space}", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Recording rec;
    rec.items = Items(c.recording);
    rec.endsInLine = c.endsInLine;
    HeadlessBackend live(Items("{space}"), {});
    ReplayOptions options;
    bool wentLive = false;
    options.endsInLine = c.endsInLine;
    options.onLive = [&](const VirtualClock&) { wentLive = true; };
    ReplayBackend run(live, rec.items, options);
    RunGame(run, FrameOptions{});
    EXPECT_TRUE(run.Failed());
    EXPECT_FALSE(run.Live());
    EXPECT_FALSE(wentLive);
  }
}

TEST(Continue, ARecordingCutOffMidLineGoesOnFromItsLastWholeKey) {
  struct Case {
    const char* what;
    std::string text;
    std::string kept;  // what is continued
    bool endsInLine;
    RecordingCheck check = RecordingCheck::Fine;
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
      {"another version", "# kelmoro 0.9: a recorded game.\na\n", "", false,
       RecordingCheck::OtherVersion},
      {"a line that does not parse", head + "{nokey}\na\n", "", false, RecordingCheck::BadLine},
      {"broken inside the last line", head + "a\n{nokey}b", "", false, RecordingCheck::BadLine},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Recording rec;
    std::string why;
    ASSERT_EQ(ReadRecording(c.text, "1.0", &rec, &why), c.check);
    if (c.check != RecordingCheck::Fine) {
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

  const std::string old = "# kelmoro 0.0.1: a recorded game.\n{space*60}1\n";
  Write("old.keys", old);
  EXPECT_EQ(Kelmoro("--continue " + Path("old.keys") + " --record " + Path("old.keys")), 2);
  EXPECT_NE(Read("stderr.txt").find("recorded by kelmoro 0.0.1"), std::string::npos);
  EXPECT_EQ(Read("old.keys"), old);
}

using AutosaveTest = test::TempFolderTest;

TEST_F(AutosaveTest, TheFileGoesOnACutOffKeyAtATime) {
  // Cut in the middle of a key name: cut back to the last whole key, then
  // written on from there.
  Write("autosave.keys", "# head\nab{wai");
  std::vector<std::string> problems;
  auto file = AppendFile::Open(Path("autosave.keys"), "", 9,
                               [&](const std::string& p) { problems.push_back(p); });
  file->Stream() << "{wait 1}c\n" << std::flush;
  EXPECT_EQ(Read("autosave.keys"), "# head\nab{wait 1}c\n");
  file->Stream() << "E\n" << std::flush;
  file->CutTo(file->LastWriteAt());  // the key that ended the game
  file->Sync();
  EXPECT_EQ(Read("autosave.keys"), "# head\nab{wait 1}c\n");
  EXPECT_TRUE(problems.empty());
  EXPECT_FALSE(file->Broken());
}

TEST_F(AutosaveTest, AFolderThatCannotBeWrittenIsSaidOnceAndTheGamePlaysOn) {
  Write("blocked", "a file where the folder should be");
  std::vector<std::string> problems;
  auto file = AppendFile::Open(Path("blocked/kelmoro/autosave.keys"), "# head\n", -1,
                               [&](const std::string& p) { problems.push_back(p); });
  for (int i = 0; i < 3; ++i) file->Stream() << "a\n" << std::flush;
  EXPECT_TRUE(file->Stream().good());  // the game sees no trouble
  EXPECT_TRUE(file->Broken());
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("blocked/kelmoro/autosave.keys"), std::string::npos);
}

TEST_F(AutosaveTest, ANewGameKeepsTheOldOneStepBackAndAFinishedOneIsPutAway) {
  const AutosavePaths paths = AutosaveIn(Path("state"));
  Write("state/autosave.keys", "old game\n");
  std::string error;
  ASSERT_TRUE(KeepOneBack(paths, &error)) << error;
  EXPECT_EQ(Read("state/autosave.prev.keys"), "old game\n");
  EXPECT_FALSE(std::filesystem::exists(paths.current));
  Write("state/autosave.keys", "won game\n");
  ASSERT_TRUE(MarkFinished(paths, &error)) << error;
  EXPECT_EQ(Read("state/finished.keys"), "won game\n");
  EXPECT_FALSE(std::filesystem::exists(paths.current));
  EXPECT_TRUE(KeepOneBack(paths, &error));  // nothing to keep
  EXPECT_EQ(Read("state/autosave.prev.keys"), "old game\n");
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
