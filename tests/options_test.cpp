// The command line as people type it, and headless runs that cannot write
// what they were asked to: both stop before the game starts.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "temp_folder.h"

namespace kel {
namespace {

namespace fs = std::filesystem;

class Options : public test::TempFolderTest {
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

TEST_F(Options, ValuesAfterAnEqualsSignOrAsTheNextWord) {
  // An empty script runs out at the title: 3 once the game has started.
  for (const char* args : {"--speed=2", "--speed 2", "--clock=07:30:05", "--skip-intro",
                           "--speed=0.01", "--speed=100"}) {
    EXPECT_EQ(Kelmoro(Headless(args)), 3) << args << ": " << err_;
  }
  EXPECT_EQ(Kelmoro("--headless --keys=" + Path("keys.txt")), 3) << err_;
}

TEST_F(Options, ErrorsNameWhatIsValid) {
  struct Case {
    const char* args;
    const char* says;
  } cases[] = {
      {"--speed 0", "--speed takes a factor from 0.01 to 100 (got '0')"},
      {"--speed=101", "--speed takes a factor from 0.01 to 100 (got '101')"},
      {"--speed=fast", "(got 'fast')"},
      {"--scale=0", "--scale takes a whole number from 1 to 16 (got '0')"},
      {"--scale 2.5", "(got '2.5')"},
      {"--volume=101", "--volume takes a whole number from 0 to 100 (got '101')"},
      {"--scaling=blurry", "--scaling takes sharp, nearest or integer (got 'blurry')"},
      {"--aspect=4:3", "--aspect takes on or off (got '4:3')"},
      {"--clock 25:00:00", "00:00:00 to 23:59:59 (got '25:00:00')"},
      {"--mute=yes", "--mute takes no value"},
      {"--skip-intro=1", "--skip-intro takes no value"},
      {"--frobnicate", "unknown option --frobnicate"},
      {"--frames", "--frames needs a folder"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Kelmoro(Headless(c.args)), 2) << c.args;
    EXPECT_NE(err_.find(c.says), std::string::npos) << c.args << " says: " << err_;
  }
}

TEST_F(Options, ARecordingsHeaderReadsBackAsItsReplaysOptions) {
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

TEST_F(Options, HelpNamesTheKeysInTheGame) {
  EXPECT_EQ(Kelmoro("--help"), 0);
  for (const char* key : {"hot-key letters", "digit", "Enter", "Pause", "Alt+Enter", "Ctrl+F5",
                          "ENDE", "Ctrl+C", "--skip-intro", "--volume", "--scaling"}) {
    EXPECT_NE(out_.find(key), std::string::npos) << key;
  }
}

TEST_F(Options, UnwritablePathsStopTheRunBeforeItStarts) {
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
