// The command line as people type it, and headless runs that cannot write
// what they were asked to: both stop before the game starts.
#include "options/options.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "frame/numbers.h"
#include "platform/realtime/controls.h"
#include "platform/scaler.h"
#include "temp_folder.h"

namespace kel {
namespace {

namespace fs = std::filesystem;

class OptionRuns : public test::TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    Write("keys.txt", "");
    Write("file", "");
  }

  // Runs kelmoro with the arguments; the exit status, stdout and stderr.
  int Kelmoro(const std::string& args) {
    const int status = RunProgram(args);
    out_ = Read("stdout.txt");
    err_ = Read("stderr.txt");
    return status;
  }
  std::string Headless(const std::string& more) {
    return "--headless --keys " + Path("keys.txt") + " " + more;
  }
  std::string out_, err_;
};

TEST_F(OptionRuns, ValuesAfterAnEqualsSignOrAsTheNextWord) {
  // An empty script runs out at the title: 3 once the game has started.
  for (const char* args : {"--speed=2", "--speed 2", "--clock=07:30:05", "--skip-intro",
                           "--speed=0.01", "--speed=100"}) {
    EXPECT_EQ(Kelmoro(Headless(args)), 3) << args << ": " << err_;
  }
  EXPECT_EQ(Kelmoro("--headless --keys=" + Path("keys.txt")), 3) << err_;
}

// In-process: the table's parser, --help and the man page.
ParseResult Parse(std::vector<std::string> args, Command* c = nullptr) {
  Command scratch;
  return ParseCommand(args, c ? c : &scratch);
}

TEST(OptionTable, ErrorsNameWhatIsValid) {
  struct Case {
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {{"--speed", "0"}, "--speed takes a factor from 0.01 to 100 (got '0')"},
      {{"--speed=101"}, "--speed takes a factor from 0.01 to 100 (got '101')"},
      {{"--speed=fast"}, "(got 'fast')"},
      {{"--speed", "0x10"}, "(got '0x10')"},
      {{"--speed", "1e1"}, "(got '1e1')"},
      {{"--speed", "+2"}, "(got '+2')"},
      {{"--speed", " 2"}, "(got ' 2')"},
      {{"--speed"}, "--speed takes a factor from 0.01 to 100"},
      {{"--scale=0"}, "--scale takes a whole number from 1 to 16 (got '0')"},
      {{"--scale", "2.5"}, "(got '2.5')"},
      {{"--scale", "+2"}, "(got '+2')"},
      {{"--volume=101"}, "--volume takes a whole number from 0 to 100 (got '101')"},
      {{"--volume=-0"}, "(got '-0')"},
      {{"--scaling=blurry"}, "--scaling takes sharp, nearest or integer (got 'blurry')"},
      {{"--aspect=4:3"}, "--aspect takes on or off (got '4:3')"},
      {{"--clock", "25:00:00"},
       "--clock takes a time of day, 00:00:00 to 23:59:59 (got '25:00:00')"},
      {{"--clock", "+1:+2:03"}, "(got '+1:+2:03')"},
      {{"--clock", "12:00:00.5e1"}, "(got '12:00:00.5e1')"},
      {{"--clock", "12:00:00."}, "(got '12:00:00.')"},
      {{"--clock", "12:00:60"}, "(got '12:00:60')"},
      {{"--clock", "7:30:00"}, "(got '7:30:00')"},
      {{"--mute=yes"}, "--mute takes no value"},
      {{"--skip-intro=1"}, "--skip-intro takes no value"},
      {{"--frobnicate"}, "unknown option --frobnicate"},
      {{"game.keys"}, "unknown option game.keys"},
      {{"--frames"}, "--frames needs a folder"},
      {{"--trace="}, "--trace needs a file"},
  };
  for (const Case& c : cases) {
    const ParseResult r = Parse(c.args);
    EXPECT_EQ(r.what, Parsed::Bad) << c.args[0];
    EXPECT_NE(r.message.find(c.says), std::string::npos) << c.args[0] << " says: " << r.message;
  }
}

TEST(OptionTable, ValuesAsTheNextWordOrAfterAnEqualsSign) {
  for (const auto& args : {std::vector<std::string>{"--speed", "2.5", "--clock", "07:30:05.25"},
                           std::vector<std::string>{"--speed=2.5", "--clock=07:30:05.25"}}) {
    Command c;
    ASSERT_EQ(Parse(args, &c).what, Parsed::Run);
    EXPECT_EQ(c.speed, 2.5);
    EXPECT_EQ(c.startOfDay, 7 * 3600 + 30 * 60 + 5.25);
  }
  Command c;
  ASSERT_EQ(Parse({"--scale=3", "--volume", "0", "--scaling", "integer", "--aspect=off", "--mute",
                   "--speed", ".5", "--keys", "-"},
                  &c)
                .what,
            Parsed::Run);
  EXPECT_EQ(c.scale, 3);
  EXPECT_EQ(c.volume, 0);
  EXPECT_EQ(c.scaling, "integer");
  EXPECT_FALSE(c.aspect);
  EXPECT_TRUE(c.mute);
  EXPECT_EQ(c.speed, 0.5);
  EXPECT_EQ(c.keys, "-");
  // --continue takes a file only when one follows it.
  struct Continue {
    std::vector<std::string> args;
    std::optional<std::string> from;
    bool mute;
  } continues[] = {
      {{"--continue"}, "", false},
      {{"--continue", "--mute"}, "", true},
      {{"--continue", "friend.keys", "--mute"}, "friend.keys", true},
      {{"--continue=-odd.keys"}, "-odd.keys", false},
      {{"--mute"}, std::nullopt, true},
  };
  for (const Continue& k : continues) {
    Command cc;
    ASSERT_EQ(Parse(k.args, &cc).what, Parsed::Run) << k.args[0];
    EXPECT_EQ(cc.continueFrom, k.from) << k.args[0];
    EXPECT_EQ(cc.mute, k.mute) << k.args[0];
  }
  EXPECT_EQ(Parse({"--continue="}).what, Parsed::Bad);
  // --help ends the parse wherever it stands, after what came before it.
  EXPECT_EQ(Parse({"--mute", "-h", "--frobnicate"}).what, Parsed::Help);
  EXPECT_EQ(Parse({"--frobnicate", "--help"}).what, Parsed::Bad);
  EXPECT_EQ(Parse({"--version"}).what, Parsed::Version);
}

TEST(OptionTable, ARecordingsHeaderGivesOnlyWhatTheCommandLineDoesNot) {
  Command c;
  ASSERT_EQ(Parse({"--speed", "3"}, &c).what, Parsed::Run);
  ASSERT_EQ(ApplyRecordedOptions(" --clock 08:00:00.500000 --speed 0.5 --skip-intro", &c).what,
            Parsed::Run);
  EXPECT_EQ(c.speed, 3);
  EXPECT_EQ(c.startOfDay, 8 * 3600 + 0.5);
  EXPECT_TRUE(c.skipIntro);
  // Only the options that change what happens when may stand there.
  const ParseResult r = ApplyRecordedOptions(" --trace x", &c);
  EXPECT_EQ(r.what, Parsed::Bad);
  EXPECT_EQ(r.message, "recorded unknown option --trace");
  EXPECT_EQ(ApplyRecordedOptions(" --clock", &c).what, Parsed::Bad);
}

TEST(OptionTable, TimesOfDayReadBackAsWritten) {
  for (const double t : {0.0, 1.5, 12 * 3600.0, 86399.999999, 45296.000001}) {
    double back = -1;
    ASSERT_TRUE(ParseTimeOfDay(TimeOfDayText(t), &back)) << TimeOfDayText(t);
    EXPECT_NEAR(back, t, 5e-7);
  }
  EXPECT_EQ(TimeOfDayText(86399.9999996), "00:00:00.000000");
  for (const double v : {0.01, 1.0 / 3, 2.0, 100.0}) {
    double back = 0;
    ASSERT_TRUE(ParseDecimal(NumberText(v), kSpeedMin, kSpeedMax, &back)) << NumberText(v);
    EXPECT_EQ(back, v);
  }
}

// --help and the man page: every option of the table, once each in --help,
// with lines that fit a terminal.
TEST(OptionTable, HelpAndTheManPageNameEveryOption) {
  const std::string help = HelpText(ControlsHelp());
  std::ifstream in(std::string(KELMORO_SOURCE_DIR) + "/man/kelmoro.6");
  std::string man{std::istreambuf_iterator<char>(in), {}};
  ASSERT_FALSE(man.empty());
  for (std::size_t at; (at = man.find("\\-")) != std::string::npos;) man.replace(at, 2, "-");
  for (const OptionSpec& o : Options()) {
    const std::string name(o.name);
    const std::size_t at = help.find("\n  " + name);
    ASSERT_NE(at, std::string::npos) << name;
    EXPECT_NE(std::string_view(" ,\n").find(help[at + 3 + name.size()]), std::string::npos) << name;
    EXPECT_TRUE(man.find(".B " + name) != std::string::npos ||
                man.find(".BI " + name) != std::string::npos ||
                man.find(".BR " + name) != std::string::npos)
        << "man page lacks " << name;
  }
  // The keys the window keeps: from the controls table, in both.
  for (const ControlKey& c : ControlKeys()) {
    const std::string key = EnglishKey(c);
    EXPECT_NE(help.find("\n  " + key + " "), std::string::npos) << key;
    EXPECT_NE(man.find(key), std::string::npos) << "man page lacks " << key;
  }
  for (const OptionSpec& o : Options()) {
    const std::string name(o.name);
    if (name == "--scaling") {
      // The window's scalings are the ones the scaler knows.
      std::istringstream choices{std::string(o.choices)};
      for (std::string choice; std::getline(choices, choice, '|');) {
        Scaling s;
        EXPECT_TRUE(ParseScaling(choice, &s)) << choice;
      }
    }
  }
  std::istringstream lines(help);
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 79u) << line;
}

TEST_F(OptionRuns, ARecordingsHeaderReadsBackAsItsReplaysOptions) {
  // A clock a hair before midnight rounds to it (not to second 60), and a
  // speed keeps all its digits.
  const std::string recording = Path("game.keys");
  ASSERT_EQ(Kelmoro(Headless("--clock 23:59:59.9999996 --speed 0.3333333333333333 --record " +
                             recording)),
            3)
      << err_;
  const std::string header = Read("game.keys");
  EXPECT_NE(header.find(" --clock 00:00:00.000000 --speed 0.3333333333333333\n"), std::string::npos)
      << header;
  // The replay takes the header's options: the script runs out as the
  // recorded one did, with no complaint about them.
  EXPECT_EQ(Kelmoro("--headless --keys " + recording), 3) << err_;
  EXPECT_EQ(err_.find("recorded"), std::string::npos) << err_;
}

TEST(OptionTable, ARecordingsHeadSaysWhichWaySpeedGoes) {
  const std::string head = "# kelmoro-options: --clock 12:00:00.000000 --speed 2\n";
  const std::string sense = "# kelmoro-speed: 2 is twice as fast\n";
  struct Case {
    const char* what;
    std::string recording;
    std::vector<std::string> args;
    double speed, oldSpeed;
  } cases[] = {
      {"a head from before: half as fast", head, {}, 1, 2},
      {"a head that says so: twice as fast", head + sense, {}, 2, 1},
      {"the command line wins", head, {"--speed", "4"}, 4, 1},
      {"no speed in the head", "# kelmoro-options: --skip-intro\n", {}, 1, 1},
  };
  for (const Case& k : cases) {
    Command c;
    ASSERT_EQ(ParseCommand(k.args, &c).what, Parsed::Run);
    ASSERT_EQ(ApplyRecordingHead(k.recording, &c).what, Parsed::Run) << k.what;
    EXPECT_EQ(c.speed, k.speed) << k.what;
    EXPECT_EQ(c.oldSpeed, k.oldSpeed) << k.what;
    // Written again, the head reads back the same way.
    double start = 0;
    Command back;
    ASSERT_EQ(ApplyRecordingHead(RecordingHead("1", 0, c, &start), &back).what, Parsed::Run);
    EXPECT_EQ(back.speed, c.speed) << k.what;
    EXPECT_EQ(back.oldSpeed, c.oldSpeed) << k.what;
  }
}

// A recording made when --speed 2 meant half as fast (its trace kept from
// that time) replays as it was made; one made now at --speed 2 runs twice
// as fast, tunes too, and replays as made.
TEST_F(OptionRuns, RecordingsOfEitherSpeedReplayAsMade) {
  const std::string old = std::string(KELMORO_SOURCE_DIR) + "/tests/fixtures/old_speed";
  ASSERT_EQ(Kelmoro("--headless --keys " + old + ".keys --trace " + Path("old.trace")), 3) << err_;
  std::ifstream in(old + ".trace", std::ios::binary);
  EXPECT_EQ(Read("old.trace"), std::string(std::istreambuf_iterator<char>(in), {}));

  Write("keys.txt", "{space*3}{wait 1.5}{space*3}\n");
  ASSERT_EQ(Kelmoro(Headless("--skip-intro --speed 2 --record " + Path("new.keys") + " --trace " +
                             Path("new.trace"))),
            3);
  ASSERT_EQ(Kelmoro("--headless --keys " + Path("new.keys") + " --trace " + Path("again.trace")),
            3);
  EXPECT_EQ(Read("again.trace"), Read("new.trace"));
  // The held picture (10000 steps) and the first tune, against 2 s and
  // 5.625 s before.
  EXPECT_NE(Read("new.trace")
                .find("0.002025\tpause\t10000\n0.502025\tkey\t{space}\n0.502025\tmusic\t"
                      "\"l4mnd<a>mll8del4mnfl2el4d<a>mll8del4mnfl2e\" 2.812500\n"),
            std::string::npos)
      << Read("new.trace");
}

TEST_F(OptionRuns, HelpNamesTheKeysInTheGame) {
  EXPECT_EQ(Kelmoro("--help"), 0);
  for (const char* key :
       {"hot-key letters", "digit", "Enter", "Pause", "held hurries", "Ctrl+F10", "Ctrl+F12",
        "Alt+Enter", "Ctrl+F5", "ENDE", "Ctrl+C", "--skip-intro", "--volume", "--scaling"}) {
    EXPECT_NE(out_.find(key), std::string::npos) << key;
  }
}

TEST_F(OptionRuns, UnwritablePathsStopTheRunBeforeItStarts) {
  // A file stands where a folder should be: no user may write there.
  struct Case {
    std::string args, path;
  } cases[] = {
      {"--frames " + Path("file/frames"), Path("file/frames")},
      {"--frames " + Path("file"), Path("file")},
      {"--wav " + Path("file/out.wav"), Path("file/out.wav")},
      {"--wav " + Path("missing/out.wav"), Path("missing/out.wav")},
      {"--trace " + Path("file/trace.txt"), Path("file/trace.txt")},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Kelmoro(Headless(c.args)), 2) << c.args;
    EXPECT_NE(err_.find(c.path + ": "), std::string::npos) << "names the path: " << err_;
    EXPECT_TRUE(err_.find("Not a directory") != std::string::npos ||
                err_.find("No such file") != std::string::npos ||
                err_.find("File exists") != std::string::npos)
        << "and the reason: " << err_;
    EXPECT_EQ(err_.find("used up"), std::string::npos) << "the game did not start: " << err_;
  }
}

// Files the run cannot read, cannot write, or must not write over: each
// answered with one line that names the file and why, and an exit status;
// the key script is left as it was.
TEST_F(OptionRuns, FilesItCannotUse) {
  const std::string script = "{space*3}\n";
  Write("game.keys", script);
  Write("big.keys", [] {
    std::string many;
    for (int i = 0; i < 100; ++i) many += "{space*1000000}";
    return many;
  }());
  Write("bom.keys",
        "\xEF\xBB\xBF"
        "{space*3}\n");
  Write("hex.keys", "{wait 0x10}\n");
  Write("day.keys", "{wait 86401}\n");
  fs::create_directories(dir_ / "folder");
  // Pictures: a full disk where the first goes, a folder in its place.
  fs::create_directories(dir_ / "full");
  fs::create_symlink("/dev/full", dir_ / "full/00001.png");
  fs::create_directories(dir_ / "taken/00001.png");
  const std::string keys = "--headless --keys " + Path("game.keys");
  struct Case {
    std::string args;
    int exit;
    std::string says;  // the message's first words
  } cases[] = {
      // Cannot read.
      {"--headless --keys " + Path("folder"), 2,
       "cannot read key script " + Path("folder") + ": Is a directory"},
      {"--headless --keys /proc/self/mem", 2, "cannot read key script /proc/self/mem: "},
      {"--headless --keys - <" + Path("folder"), 2,
       "cannot read key script from standard input: Is a directory"},
      {"--headless --keys " + Path("big.keys"), 2, Path("big.keys") + ":1: more than 1000000"},
      {"--headless --keys " + Path("hex.keys"), 2, Path("hex.keys") + ":1: bad wait"},
      {"--headless --keys " + Path("day.keys"), 2,
       Path("day.keys") + ":1: a wait is at most 24 hours"},
      // A byte-order mark is skipped: the script runs out as without it.
      {"--headless --keys " + Path("bom.keys"), 3, "the key script is used up"},
      // Cannot write: said as it happens; the run ends with 1.
      {keys + " --trace /dev/full", 1, "cannot write /dev/full: No space left on device"},
      {keys + " --record /dev/full", 1, "cannot write /dev/full: No space left on device"},
      {keys + " --wav /dev/full", 1, "cannot write /dev/full: No space left on device"},
      {keys + " --frames " + Path("full"), 1,
       "cannot write " + Path("full/00001.png") + ": No space left on device"},
      {keys + " --frames " + Path("taken"), 1,
       "cannot write " + Path("taken/00001.png") + ": Is a directory"},
      // Would write over the script, or two outputs over each other.
      {keys + " --trace " + Path("game.keys"), 2,
       "--trace names the same file as --keys: " + Path("game.keys")},
      {keys + " --wav " + Path("folder/../game.keys"), 2, "--wav names the same file as --keys"},
      {keys + " --record " + Path("out") + " --trace " + Path("./out"), 2,
       "--record names the same file as --trace"},
      {"--headless --keys - --record " + Path("game.keys") + " <" + Path("game.keys"), 2,
       "--record names the same file as --keys"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Kelmoro(c.args), c.exit) << c.args << ": " << err_;
    EXPECT_EQ(err_.find("kelmoro: " + c.says), 0u) << c.args << " says: " << err_;
    EXPECT_EQ(Read("game.keys"), script) << c.args;
  }
  // Hard links are one file too.
  fs::create_hard_link(dir_ / "game.keys", dir_ / "link.keys");
  EXPECT_EQ(Kelmoro(keys + " --record " + Path("link.keys")), 2) << err_;
  EXPECT_EQ(Read("game.keys"), script);
}

// With a file-size limit the recording and trace stop at a whole line and
// the pictures at a whole picture, said at once; a full game's recording
// is larger than the limit.
TEST_F(OptionRuns, AFileSizeLimitLeavesWholeLines) {
  const std::string game =
      std::string(KELMORO_SOURCE_DIR) + "/tests/fixtures/playthrough_detours.keys";
  EXPECT_EQ(RunProgram("--headless --keys " + game + " --record " + Path("game.keys") +
                           " --trace " + Path("trace") + " --frames " + Path("frames"),
                       "ulimit -f 4 &&"),
            1);
  const std::string err = Read("stderr.txt");
  for (const std::string& file : {Path("game.keys"), Path("trace")}) {
    EXPECT_NE(err.find("kelmoro: cannot write " + file + ": File too large\n"), std::string::npos)
        << err;
    const std::string text = Read(fs::path(file).filename());
    ASSERT_FALSE(text.empty()) << file;
    EXPECT_LE(text.size(), 2048u) << file;
    EXPECT_EQ(text.back(), '\n') << file;
  }
  // Pictures larger than the limit: the cut one is removed.
  EXPECT_NE(err.find("kelmoro: cannot write " + Path("frames/")), std::string::npos) << err;
  for (const auto& f : fs::directory_iterator(dir_ / "frames")) {
    const std::string png = Read("frames/" + f.path().filename().string());
    EXPECT_NE(png.find("IEND"), std::string::npos) << f.path();
  }
}

}  // namespace
}  // namespace kel
