// What the window keeps between runs and writes to disk: the settings
// file, screenshots, the volume.
#include "platform/sdl/settings.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/audio/sound_path.h"
#include "platform/audio/synth.h"
#include "platform/realtime/messages.h"
#include "platform/sdl/screenshot.h"
#include "temp_folder.h"

namespace kel {
namespace {

namespace fs = std::filesystem;

class Files : public test::TempFolderTest {};

TEST(Settings, ReadWhatIsWrittenAndToleratesLayout) {
  Settings s;
  s.fullscreen = true;
  s.width = 1200;
  s.height = 900;
  s.volume = 35;
  s.mute = true;
  s.scaling = Scaling::Integer;
  s.readAloud = true;
  Settings read;
  std::string error;
  ASSERT_TRUE(ParseSettings(FormatSettings(s), &read, &error)) << error;
  EXPECT_EQ(read, s);

  Settings loose;
  ASSERT_TRUE(
      ParseSettings("; a comment\r\n\n  volume=5 \r\n# another\nfullscreen =on\n", &loose, &error))
      << error;
  EXPECT_EQ(loose.volume, 5);
  EXPECT_TRUE(loose.fullscreen);
  EXPECT_EQ(loose.scaling, Scaling::Sharp);  // not given: the default
}

TEST(Settings, BrokenLinesAreNamed) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"volume = 101", "line 1: volume takes 0 to 100, not '101'"},
      {"\nfullscreen = maybe", "line 2: fullscreen takes yes or no, not 'maybe'"},
      {"window = 1200", "line 1: window takes WIDTHxHEIGHT, not '1200'"},
      {"window = 0x600", "line 1: window takes WIDTHxHEIGHT, not '0x600'"},
      {"scaling = blurry", "line 1: scaling takes sharp, nearest or integer, not 'blurry'"},
      {"read-aloud = loud", "line 1: read-aloud takes yes or no, not 'loud'"},
      {"volume 50", "line 1: not a 'key = value' line"},
  };
  for (const Case& c : cases) {
    Settings s;
    s.volume = 12;
    std::string error;
    EXPECT_FALSE(ParseSettings(c.text, &s, &error)) << c.text;
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(s.volume, 12) << "a broken file changes nothing: " << c.text;
  }
}

// A save rewrites only what changed: the player's comments, unknown keys,
// layout and line ends stay; settings the file did not name are added
// only where they differ from what it meant.
TEST(Settings, ASaveKeepsThePlayersLines) {
  Settings s;
  s.volume = 40;
  s.width = 800;
  s.height = 600;
  const std::string old =
      "\xEF\xBB\xBF# mine\r\n; also mine\r\nvolume = 70\r\n  colour=red\r\nmute=off\r\n\r\n";
  EXPECT_EQ(MergeSettings(old, s),
            "\xEF\xBB\xBF# mine\r\n; also mine\r\nvolume = 40\r\n  colour=red\r\nmute=off\r\n\r\n"
            "window = 800x600\n");
  // Nothing changed: the same bytes; no newline at the end stays so.
  s = Settings{};
  s.volume = 70;
  EXPECT_EQ(MergeSettings("volume=70", s), "volume=70");
  s.mute = true;
  EXPECT_EQ(MergeSettings("volume=70", s), "volume=70\nmute = yes\n");
  // A value in another spelling that means the same is left as it is.
  s.fullscreen = true;
  EXPECT_EQ(MergeSettings("fullscreen = on\nmute = 1\n", s), "fullscreen = on\nmute = 1\n");
  // A new file gets them all, with the header.
  EXPECT_EQ(MergeSettings("", s), FormatSettings(s));
}

TEST(Settings, UnknownKeysAndAByteOrderMarkAreNoError) {
  Settings s;
  std::string error, note;
  ASSERT_TRUE(
      ParseSettings("\xEF\xBB\xBF"
                    "colour = red\nvolume = 5\nsize = big\n",
                    &s, &error, &note))
      << error;
  EXPECT_EQ(s.volume, 5);
  EXPECT_EQ(note, "line 1: unknown setting 'colour'");
}

TEST_F(Files, LoadAndSave) {
  Settings s;
  std::string warning;
  EXPECT_EQ(LoadSettings(Path("none/settings.ini"), &s, &warning), SettingsFile::Missing);
  EXPECT_EQ(s, Settings{});

  Write("broken/settings.ini", "volume = 40\nvolume = loud\n");
  s.volume = 3;
  EXPECT_EQ(LoadSettings(Path("broken/settings.ini"), &s, &warning), SettingsFile::Broken);
  EXPECT_EQ(s, Settings{}) << "a broken file gives the defaults";
  EXPECT_EQ(warning, Path("broken/settings.ini") +
                         ": line 2: volume takes 0 to 100, not 'loud'; using the defaults and "
                         "leaving the file as it is");

  // Saving makes the folder; the file reads back; no temporary is left.
  s.width = 800;
  s.height = 600;
  std::string error;
  ASSERT_TRUE(SaveSettings(Path("new/kelmoro/settings.ini"), s, &error)) << error;
  Settings back;
  EXPECT_EQ(LoadSettings(Path("new/kelmoro/settings.ini"), &back, &warning), SettingsFile::Read);
  EXPECT_EQ(back, s);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "new/kelmoro"), {}), 1);

  // A folder where the file should be: a warning, not an abort.
  fs::create_directories(dir_ / "folder/settings.ini");
  EXPECT_EQ(LoadSettings(Path("folder/settings.ini"), &s, &warning), SettingsFile::Broken);
  EXPECT_EQ(warning, Path("folder/settings.ini") +
                         ": Is a directory; using the defaults and leaving the file as it is");
  FileTrouble trouble;
  EXPECT_FALSE(SaveSettings(Path("folder/settings.ini"), s, &error, &trouble));
  EXPECT_EQ(Why(trouble),
            Path("folder/settings.ini") + " läßt sich nicht lesen (" + Reason(EISDIR) + ")");

  // A save over a file keeps its comments.
  Write("kept/settings.ini", "# my volume\nvolume = 5\n");
  s = Settings{};
  s.volume = 6;
  ASSERT_TRUE(SaveSettings(Path("kept/settings.ini"), s, &error)) << error;
  EXPECT_EQ(Read("kept/settings.ini"), "# my volume\nvolume = 6\n");

  // A file where the folder should be.
  Write("file", "");
  EXPECT_FALSE(SaveSettings(Path("file/kelmoro/settings.ini"), s, &error, &trouble));
  EXPECT_NE(error.find(Path("file")), std::string::npos) << error;
  EXPECT_EQ(trouble.step, FileTrouble::Step::MakeFolder);
  EXPECT_EQ(trouble.path, Path("file/kelmoro"));
  EXPECT_NE(trouble.error, 0);
}

TEST_F(Files, SettingsPathFollowsXdg) {
  setenv("HOME", Path("home").c_str(), 1);
  setenv("XDG_CONFIG_HOME", Path("config").c_str(), 1);
  EXPECT_EQ(SettingsPath(), Path("config/kelmoro/settings.ini"));
  setenv("XDG_CONFIG_HOME", "relative/config", 1);  // not a valid one
  EXPECT_EQ(SettingsPath(), Path("home/.config/kelmoro/settings.ini"));
  unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(SettingsPath(), Path("home/.config/kelmoro/settings.ini"));
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Width and height from a PNG's header.
std::pair<int, int> PngSize(const std::string& png) {
  auto at = [&](std::size_t i) {
    return (static_cast<unsigned char>(png[i]) << 24) |
           (static_cast<unsigned char>(png[i + 1]) << 16) |
           (static_cast<unsigned char>(png[i + 2]) << 8) | static_cast<unsigned char>(png[i + 3]);
  };
  return png.size() > 24 ? std::pair{at(16), at(20)} : std::pair{0, 0};
}

TEST_F(Files, ScreenshotsAreAspectCorrectAndNeverOverwritten) {
  Screen screen;
  screen.mode = VgaGraphics;
  screen.width = 320;
  screen.height = 200;
  screen.pixels.assign(320 * 200, 4);
  std::string first, second;
  FileTrouble trouble;
  ASSERT_TRUE(SaveScreenshot(screen, false, true, Path("shots"), &first, &trouble))
      << English(trouble);
  ASSERT_TRUE(SaveScreenshot(screen, false, false, Path("shots"), &second, &trouble))
      << English(trouble);
  EXPECT_NE(first, second);
  EXPECT_EQ(fs::path(first).parent_path(), dir_ / "shots");
  EXPECT_EQ(fs::path(first).filename().string().rfind("kelmoro-", 0), 0u) << first;
  EXPECT_EQ(PngSize(ReadFile(first)), std::pair(1280, 960));
  EXPECT_EQ(PngSize(ReadFile(second)), std::pair(1280, 800)) << "square pixels";

  // A file where the folder should be: said in English and in German.
  Write("file", "");
  EXPECT_FALSE(SaveScreenshot(screen, false, true, Path("file/shots"), &first, &trouble));
  EXPECT_EQ(English(trouble), "cannot create " + Path("file/shots") + ": Not a directory");
  EXPECT_EQ(Why(trouble), "Ordner " + Path("file/shots") +
                              " läßt sich nicht anlegen (ein Teil des Wegs ist kein Ordner)");
}

TEST_F(Files, ScreenshotFolder) {
  setenv("HOME", Path("home").c_str(), 1);
  setenv("XDG_CONFIG_HOME", Path("config").c_str(), 1);
  // With no pictures folder set up: ~/Pictures.
  EXPECT_EQ(ScreenshotFolder(), Path("home/Pictures/kelmoro"));
  if (system("command -v xdg-user-dir > /dev/null") != 0) {
    GTEST_SKIP() << "xdg-user-dir is not installed (scripts/test.sh installs it)";
  }
  Write("config/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
  EXPECT_EQ(ScreenshotFolder(), Path("home/Bilder/kelmoro"));
}

// The helper sees none of the game's open files, and one that hangs is
// given up on.
TEST_F(Files, TheScreenshotFolderHelperInheritsNothingAndMayNotHang) {
  setenv("HOME", Path("home").c_str(), 1);
  const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
  setenv("PATH", (Path("bin") + ":" + path).c_str(), 1);
  Write("bin/xdg-user-dir",
        "#!/bin/sh\necho " + Path("pictures") + "\nexec ls /proc/self/fd >" + Path("fds") + "\n");
  fs::permissions(dir_ / "bin/xdg-user-dir", fs::perms::owner_all);
  // A file the game has open (as the trace or a recording would be).
  const int open = ::open(Path("held").c_str(), O_WRONLY | O_CREAT, 0644);
  EXPECT_EQ(ScreenshotFolder(), Path("pictures/kelmoro"));
  ::close(open);
  EXPECT_EQ(Read("fds"), "0\n1\n2\n3\n") << "only stdin, stdout, stderr and ls's own";

  // One that would answer only after 30 s is given up on.
  Write("bin/xdg-user-dir", "#!/bin/sh\nexec perl -e 'sleep 30; print \"/late\\n\"'\n");
  EXPECT_EQ(ScreenshotFolder(0.2), Path("home/Pictures/kelmoro"));
  setenv("PATH", path.c_str(), 1);
}

TEST(Volume, TheDefaultIsGentlerOnTheEar) {
  EXPECT_EQ(VolumeGain(0), 0);
  EXPECT_EQ(VolumeGain(100), 1);
  for (int v = 1; v <= 100; ++v) EXPECT_GT(VolumeGain(v), VolumeGain(v - 1));
  // A second of A4 at the default volume, as the device gets it.
  SquareSynth synth;
  std::vector<std::int16_t> samples;
  const ToneSegment tone{440, kSampleRate};
  synth.Render(std::span(&tone, 1), samples);
  double full = 0;
  for (std::int16_t s : samples) full += double(s) * s;
  const double rms = std::sqrt(full / samples.size()) / 32768;
  const double dbfs = 20 * std::log10(rms * VolumeGain(kDefaultVolume));
  EXPECT_LT(dbfs, -20);
  EXPECT_GT(dbfs, -28);
}

}  // namespace
}  // namespace kel
