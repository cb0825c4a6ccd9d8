// The window's start: the command line over what the settings file says.
#include "launch/window_start.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kel {
namespace {

TEST(WindowStart, TheCommandLineWinsOverTheSettingsFile) {
  Settings remembered;
  remembered.fullscreen = true;
  remembered.mute = true;
  remembered.volume = 20;
  remembered.width = 1200;
  remembered.height = 900;
  remembered.scaling = Scaling::Nearest;
  struct Case {
    std::vector<std::string> args;
    bool fullscreen, mute;
    int volume;
    Scaling scaling;
  } cases[] = {
      {{}, true, true, 20, Scaling::Nearest},
      {{"--windowed"}, false, true, 20, Scaling::Nearest},
      {{"--fullscreen", "--windowed"}, false, true, 20, Scaling::Nearest},
      {{"--windowed", "--fullscreen"}, false, true, 20, Scaling::Nearest},
      // A volume given means sound; --mute still wins.
      {{"--volume", "80"}, true, false, 80, Scaling::Nearest},
      {{"--volume", "80", "--mute"}, true, true, 80, Scaling::Nearest},
      {{"--scaling", "integer"}, true, true, 20, Scaling::Integer},
  };
  for (const Case& k : cases) {
    std::string line;
    for (const std::string& a : k.args) line += a + " ";
    Command c;
    ASSERT_EQ(ParseCommand(k.args, &c).what, Parsed::Run) << line;
    const WindowOptions w = WindowStart(c, remembered);
    EXPECT_EQ(w.look.fullscreen, k.fullscreen) << line;
    EXPECT_EQ(w.mute, k.mute) << line;
    EXPECT_EQ(w.volume, k.volume) << line;
    EXPECT_EQ(w.look.scaling, k.scaling) << line;
    // What the file says stays what is remembered: a run's options are not.
    EXPECT_EQ(w.remembered, remembered) << line;
    EXPECT_EQ(w.look.width, 1200) << line;
  }
  // Without a file: a window, unless asked.
  Command full;
  ParseCommand({"--fullscreen"}, &full);
  EXPECT_TRUE(WindowStart(full, Settings{}).look.fullscreen);
  EXPECT_FALSE(WindowStart(Command{}, Settings{}).look.fullscreen);
}

}  // namespace
}  // namespace kel
