// Kept games through updates, closes and full disks: the checkpoints in
// every recording, the flow that goes on where a changed game last matched,
// the file writer, and the rules a recording was made under.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "frame/frame.h"
#include "launch/continue_flow.h"
#include "launch/kept_file.h"
#include "platform/headless/headless_backend.h"
#include "platform/realtime/messages.h"
#include "platform/replay/key_script.h"
#include "platform/replay/recording.h"
#include "temp_folder.h"
#include "test_support.h"

namespace kel {
namespace {

std::vector<ScriptItem> Items(std::string_view script) {
  std::vector<ScriptItem> items;
  ScriptError error;
  EXPECT_TRUE(ParseKeyScript(script, &items, &error)) << error.line << ": " << error.message;
  return items;
}

// Keeps the game in a string, as the page's store does.
class StringWriter : public GameWriter {
 public:
  std::ostream& Begin(const std::string& text, bool goesOn) override {
    wentOn = goesOn;
    began = text;
    out.str(text);
    out.seekp(0, std::ios::end);
    return out;
  }
  void End(Ending how) override { ended = how; }
  bool Broken() const override { return false; }

  std::ostringstream out;
  std::string began;
  bool wentOn = false;
  std::optional<Ending> ended;
};

// The live game: keys from a script, the notes it is given kept.
class Live : public HeadlessBackend {
 public:
  explicit Live(std::string_view keys) : HeadlessBackend(Items(keys), {}) {}
  void Tell(const std::string& text, double) override { notes.push_back(text); }
  std::vector<std::string> notes;
};

struct Outcome {
  GameOutcome outcome;
  std::string trace;
  std::string kept;  // what the writer holds
  StringWriter writer;
  std::vector<std::string> notes;
};

// Plays `keys` live, after replaying `kept` when it holds keys.
void Play(const std::string& kept, std::string_view keys, Outcome* o) {
  Live live(keys);
  std::ostringstream trace;
  GamePlan plan;
  plan.frame.trace = &trace;
  Recording rec;
  std::string why;
  EXPECT_TRUE(ReadRecording(kept, &rec, &why)) << why;
  plan.kept = rec;
  plan.startOfDay = 12 * 3600;
  plan.head = "# a new game\n";
  plan.keep = true;
  plan.onLive = [&](const VirtualClock& clock) { live.ContinueClock(clock); };
  plan.onChanged = [&](std::string_view) { trace.str(""); };
  o->outcome = PlayOn(live, plan, &o->writer);
  o->trace = trace.str();
  o->kept = o->writer.out.str();
  o->notes = live.notes;
}

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The whole detours game, recorded as the window keeps it.
const std::string& Recorded() {
  static const std::string text = [] {
    Outcome o;
    Play("", test::Fixture("playthrough_detours.keys"), &o);
    return o.kept;
  }();
  return text;
}

TEST(KeptGame, EveryRoomEntryIsACheckpointWithTheFlags) {
  Outcome o;
  Play("", test::Fixture("playthrough_detours.keys"), &o);
  EXPECT_TRUE(o.outcome.end.finished);
  ASSERT_TRUE(o.writer.ended.has_value());
  EXPECT_EQ(*o.writer.ended, Ending::Finished);
  EXPECT_EQ(Count(o.kept, "\n# kelmoro-at: "), Count(o.trace, "\troom\t"));
  EXPECT_NE(o.kept.find("\n# kelmoro-at: Intro hasMagazine 0 gaveMagazine 0 hasDictaphone 0 "
                        "pieceRecorded 0 editorsRoomVisited 0 returnToShell 0\n"),
            std::string::npos);
  Recording rec;
  std::string why;
  ASSERT_TRUE(ReadRecording(o.kept, &rec, &why)) << why;
  ASSERT_FALSE(rec.checkpoints.empty());
  EXPECT_EQ(rec.checkpoints.front().keys, 0u);
  // Continued from any checkpoint, the game is the same game.
  Outcome again;
  Play(rec.UpTo(rec.checkpoints.size() / 2).text, "", &again);
  EXPECT_TRUE(again.outcome.changedAt.empty());
  EXPECT_EQ(again.outcome.end.code, 3);  // the live keys ran out
}

// A newer version plays a kept game differently from some point on: it goes
// on live at the first key wait of the last room entered as recorded.
TEST(KeptGame, AChangedGameGoesOnLiveInTheLastRoomThatMatched) {
  const std::string editors =
      "# kelmoro-at: EditorsRoom hasMagazine 0 gaveMagazine 0 hasDictaphone 0 pieceRecorded 0 "
      "editorsRoomVisited 1 returnToShell 0\n";
  const std::string computer =
      "# kelmoro-at: ComputerRoom hasMagazine 0 gaveMagazine 0 hasDictaphone 1 pieceRecorded 0 "
      "editorsRoomVisited 1 returnToShell 0\n";
  struct Case {
    const char* what;
    std::string from, to;  // the first `from` after the head becomes `to`
    std::string room, place;
    std::string lastMatched;  // the checkpoint line it goes on after
  };
  const Case cases[] = {
      {"a key after a room entry", editors + "r\n", editors + "l\n", "EditorsRoom",
       "in der Redaktion", editors},
      {"other flags at a room entry", computer,
       std::string(computer).replace(computer.find("hasDictaphone 1"), 15, "hasDictaphone 0"),
       "CorridorGuard", "im Flur", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string changed = Recorded();
    const std::size_t at = changed.find(c.from);
    ASSERT_NE(at, std::string::npos);
    changed.replace(at, c.from.size(), c.to);
    // The part kept: up to the end of the checkpoint it goes on from.
    const std::size_t cut = c.lastMatched.empty() ? changed.rfind("# kelmoro-at: " + c.room, at)
                                                  : changed.rfind(c.lastMatched, at);
    ASSERT_NE(cut, std::string::npos);
    const std::string upTo = changed.substr(0, changed.find('\n', cut) + 1);

    Outcome o;
    Play(changed, "{space}", &o);
    EXPECT_FALSE(o.outcome.unfit);
    EXPECT_TRUE(o.outcome.live);
    EXPECT_EQ(o.outcome.changedAt, c.room);
    EXPECT_EQ(o.notes, std::vector<std::string>{
                           "Kelmoro hat sich seit deinem letzten Spiel verändert. Es geht " +
                           c.place + " weiter."});
    // The trace of the run that went on: that room last entered, then the
    // word of the change, then the player's key.
    const std::size_t word = o.trace.find("\tchanged\t" + c.room + "\n");
    ASSERT_NE(word, std::string::npos) << o.trace.substr(o.trace.size() - 400);
    const std::size_t room = o.trace.rfind("\troom\t", word);
    EXPECT_EQ(o.trace.substr(room, 7 + c.room.size()), "\troom\t" + c.room + "\n");
    EXPECT_EQ(o.trace.find("\tkey\t", room), o.trace.find("\tkey\t", word));
    // The game goes on from the part that matched.
    EXPECT_TRUE(o.writer.wentOn);
    EXPECT_EQ(o.writer.began, upTo);
    EXPECT_EQ(o.kept.substr(0, upTo.size()), upTo);
    EXPECT_EQ(o.kept.substr(upTo.size()), "{space}\n");
  }
}

TEST(KeptGame, OneThatCannotGoOnAnywhereIsUnfitAndNothingIsWritten) {
  struct Case {
    const char* what;
    std::string text;
  };
  const Case cases[] = {
      // No checkpoints (made before there were any): checked as ever.
      {"without checkpoints", "{space*60}1{space*10}e{space}\n"},
      // The very first room differs: there is no room to go on in.
      {"the first room differs", "# kelmoro-at: Finale hasMagazine 1\n{space}\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Outcome o;
    Play(c.text, "{space}", &o);
    EXPECT_TRUE(o.outcome.unfit);
    EXPECT_FALSE(o.writer.ended.has_value());
    EXPECT_EQ(o.kept, "");
  }
}

// The window closed at a key wait some time after the last key.
class ClosedAfterAWhile : public HeadlessBackend {
 public:
  ClosedAfterAWhile() : HeadlessBackend(Items("{space*2}"), {}) {}
  KeyResult WaitKey() override {
    const KeyResult r = HeadlessBackend::WaitKey();
    if (r.status != KeyStatus::Exhausted) return r;
    Sleep(4.5);
    return {KeyStatus::Quit};
  }
};

TEST(KeptGame, AClosedWindowKeepsTheTimeSinceTheLastKey) {
  ClosedAfterAWhile live;
  StringWriter writer;
  GamePlan plan;
  plan.head = "# head\n";
  plan.keep = true;
  const GameOutcome o = PlayOn(live, plan, &writer);
  EXPECT_TRUE(o.quit);
  ASSERT_TRUE(writer.ended.has_value());
  EXPECT_EQ(*writer.ended, Ending::Stopped);  // kept as it is, nothing taken back
  const std::string kept = writer.out.str();
  EXPECT_TRUE(kept.ends_with("{space}\n{wait 4.500000}")) << kept;
}

using KeptFile = test::TempFolderTest;

// A new game takes a kept game's place only at its first key: one quit
// before it leaves the kept game, its name and mark as they were.
TEST_F(KeptFile, ANewGameReplacesTheKeptOneOnlyAtItsFirstKey) {
  const std::string target = Path("game1.keys");
  const std::string real = "# head\n# kelmoro-at: Intro\n{space}\n";
  int replaced = 0;
  KeptPlace place{true, [&] { ++replaced; }, nullptr};
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    Write("game1.keys", real);
    FileWriter writer(target, "", place, nullptr);
    std::ostream& out = writer.Begin("# new\n", false);
    out << "# kelmoro-at: Intro\n" << std::flush << "{wait 2.500000}" << std::flush;
    EXPECT_EQ(Read("game1.keys"), real);
    EXPECT_EQ(replaced, 0);
    if (round == 0) {
      writer.End(Ending::Stopped);
      EXPECT_EQ(Read("game1.keys"), real);
      continue;
    }
    out << "{space}\n" << std::flush;
    EXPECT_EQ(replaced, 1);
    EXPECT_EQ(Read("game1.keys"), "# new\n# kelmoro-at: Intro\n{wait 2.500000}{space}\n");
    out << "x\n" << std::flush;
    writer.End(Ending::Stopped);
    EXPECT_EQ(Read("game1.keys"), "# new\n# kelmoro-at: Intro\n{wait 2.500000}{space}\nx\n");
  }
  Write("game1.keys", "# head\n{wait 2.5}");
  EXPECT_TRUE(EmptyGame(target));
  Write("game1.keys", "# head\n{nokey}\n");
  EXPECT_FALSE(EmptyGame(target));  // unreadable: it says so, it is not dropped
}

TEST_F(KeptFile, LeftWithEndeItGoesOnBeforeThatKeyAndFinishedItIsMarked) {
  const std::string target = Path("game1.keys");
  int finished = 0;
  KeptPlace place{true, nullptr, [&] { ++finished; }};
  {
    // The first key is the last write too: "ENDE" right after it takes it back.
    FileWriter writer(target, "", place, nullptr);
    writer.Begin("# head\n", false) << "{space}\n" << std::flush;
    writer.End(Ending::Left);
  }
  EXPECT_EQ(Read("game1.keys"), "# head\n");
  {
    FileWriter writer(target, "", place, nullptr);
    writer.Begin("# head\n", false) << "{space}\n" << std::flush << "E\n" << std::flush;
    writer.End(Ending::Left);
  }
  EXPECT_EQ(Read("game1.keys"), "# head\n{space}\n");
  EXPECT_EQ(finished, 0);
  {
    FileWriter writer(target, target, place, nullptr);
    writer.Begin("# head\n{space}\n", true) << "x\n" << std::flush;
    writer.End(Ending::Finished);
  }
  EXPECT_EQ(Read("game1.keys"), "# head\n{space}\nx\n");
  EXPECT_EQ(finished, 1);
}

TEST_F(KeptFile, AFileThatCannotBeWrittenIsSaidOnceInEveryWay) {
  Write("blocked", "a file where the folder should be");
  std::vector<FileTrouble> said;
  FileWriter writer(Path("blocked/game1.keys"), "", KeptPlace{true, nullptr, nullptr},
                    [&](const FileTrouble& t) { said.push_back(t); });
  std::ostream& out = writer.Begin("# head\n", false);
  for (int i = 0; i < 3; ++i) out << "a\n" << std::flush;
  writer.End(Ending::Stopped);
  EXPECT_TRUE(writer.Broken());
  ASSERT_EQ(said.size(), 1u);
  EXPECT_EQ(Why(said[0]),
            "Ordner " + Path("blocked") + " läßt sich nicht anlegen (" + Reason(ENOTDIR) + ")");
}

// Every error a player can meet has words of its own, none of them the
// system's English.
TEST(KeptGameWords, EveryFileErrorAPlayerMeetsHasGermanWords) {
  const std::string fallback = Reason(EXDEV);
  for (int error : {EFBIG, ENOSPC, EDQUOT, EROFS, EACCES, EPERM, ENOENT, EISDIR, ENOTDIR, EIO,
                    ENAMETOOLONG, ELOOP, EMFILE, ENFILE, ENXIO, ENODEV, EBUSY, ETXTBSY, ENOMEM}) {
    SCOPED_TRACE(std::strerror(error));
    const std::string words = Reason(error);
    EXPECT_NE(words, fallback);
    EXPECT_EQ(words.find(std::strerror(error)), std::string::npos);
    EXPECT_EQ(words.find("Nummer"), std::string::npos);
  }
  EXPECT_EQ(fallback.find("Nummer"), std::string::npos);
  EXPECT_EQ(Message(Say::KeptUnreadable, Reason(EACCES)),
            "Spielstand läßt sich nicht lesen: keine Erlaubnis");
}

// The detours game up to the PC's first prompt.
std::string ToThePc() {
  const std::string keys = test::Fixture("playthrough_detours.keys");
  return keys.substr(0, keys.find("u r c\n") + 6);
}

class KeptGameRuns : public test::TempFolderTest {
 protected:
  int Kelmoro(const std::string& args) {
    const std::string cmd = std::string(KELMORO_BINARY) + " --headless " + args + " >" +
                            Path("out") + " 2>" + Path("err");
    const int status = std::system(cmd.c_str());
    err_ = Read("err");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string err_;
};

// A recording typed before the line editor (its head as any other) replays
// under those rules when asked: by the option or by a head line.
TEST_F(KeptGameRuns, ARecordingOfTheOldLineRulesReplaysAsItWasMade) {
  const std::string old = std::string(KELMORO_SOURCE_DIR) + "/tests/fixtures/old_rules";
  const std::string trace = test::Fixture("old_rules.trace");
  ASSERT_EQ(Kelmoro("--input-rules 1 --keys " + old + ".keys --trace " + Path("a.trace")), 3)
      << err_;
  EXPECT_EQ(Read("a.trace"), trace);
  std::string keys = test::Fixture("old_rules.keys");
  keys.insert(keys.find("--skip-intro") + 12, " --input-rules 1");
  Write("marked.keys", keys);
  ASSERT_EQ(Kelmoro("--keys " + Path("marked.keys") + " --trace " + Path("b.trace")), 3) << err_;
  EXPECT_EQ(Read("b.trace"), trace);
  // Today's rules read another game from the same keys; a recording of it
  // names the rules it was made under.
  ASSERT_EQ(Kelmoro("--keys " + old + ".keys --trace " + Path("c.trace")), 3) << err_;
  EXPECT_NE(Read("c.trace"), trace);
  ASSERT_EQ(Kelmoro("--input-rules 1 --keys " + old + ".keys --record " + Path("again.keys")), 3);
  EXPECT_NE(Read("again.keys").find("--input-rules 1"), std::string::npos);
  ASSERT_EQ(Kelmoro("--keys " + Path("again.keys") + " --trace " + Path("d.trace")), 3);
  EXPECT_EQ(Read("d.trace"), trace);
}

// The time since the last key goes into the recording at the end, so the
// game goes on from where it was left, not from its last key; a time of any
// length reads back.
TEST_F(KeptGameRuns, TheTimeSinceTheLastKeyIsKept) {
  struct Case {
    const char* what;
    std::string keys, ends;
  };
  const Case cases[] = {
      {"at a key wait", "{space*2}{wait 2.5}", "{space}\n{wait 2.500000}"},
      {"in a typed line", ToThePc() + "di{wait 0.25}", "di{wait 0.250000}"},
      // Longer than a key script's longest wait: written as several.
      {"two days before a key", "{space*2}{wait 86400}{wait 86400}{wait 3.25}{space}{wait 1}",
       "{wait 86400.000000}{wait 86400.000000}{wait 3.250000}{space}\n{wait 1.000000}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Write("keys.txt", c.keys);
    ASSERT_EQ(Kelmoro("--keys " + Path("keys.txt") + " --record " + Path("game.keys")), 3);
    const std::string game = Read("game.keys");
    ASSERT_GE(game.size(), c.ends.size());
    EXPECT_EQ(game.substr(game.size() - c.ends.size()), c.ends);
    // Continued, the game's clock goes on from there.
    Write("none.txt", "");
    ASSERT_EQ(Kelmoro("--continue " + Path("game.keys") + " --keys " + Path("none.txt") +
                      " --trace " + Path("on.trace")),
              3);
    ASSERT_EQ(Kelmoro("--keys " + Path("keys.txt") + " --trace " + Path("once.trace")), 3);
    EXPECT_EQ(Read("on.trace"), Read("once.trace"));
  }
}

TEST_F(KeptGameRuns, AKeptGameThatIsAlsoAnOutputIsRefused) {
  Write("game.keys", "{space}\n");
  for (const char* option : {"--trace", "--wav"}) {
    SCOPED_TRACE(option);
    EXPECT_EQ(Kelmoro("--continue " + Path("game.keys") + " " + option + " " + Path("game.keys")),
              2);
    EXPECT_NE(err_.find("names the same file as --continue"), std::string::npos) << err_;
    EXPECT_EQ(Read("game.keys"), "{space}\n");
  }
  ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0600), 0);
  EXPECT_EQ(Kelmoro("--continue " + Path("fifo")), 2);  // at once, not waiting for a writer
  EXPECT_NE(err_.find("not a regular file"), std::string::npos) << err_;
}

}  // namespace
}  // namespace kel
