// The command line as people type it, and headless runs that cannot write
// what they were asked to: both stop before the game starts.
#include "options/options.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "frame/numbers.h"
#include "platform/sdl/scaler.h"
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
    const std::string cmd =
        std::string(KELMORO_BINARY) + " " + args + " >" + Path("out") + " 2>" + Path("err");
    const int status = std::system(cmd.c_str());
    out_ = Read("out");
    err_ = Read("err");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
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
  const std::string help = HelpText();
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

TEST_F(OptionRuns, HelpNamesTheKeysInTheGame) {
  EXPECT_EQ(Kelmoro("--help"), 0);
  for (const char* key : {"hot-key letters", "digit", "Enter", "Pause", "Alt+Enter", "Ctrl+F5",
                          "ENDE", "Ctrl+C", "--skip-intro", "--volume", "--scaling"}) {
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

}  // namespace
}  // namespace kel
