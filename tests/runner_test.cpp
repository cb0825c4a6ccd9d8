// The headless program as a whole: options, key scripts, exit codes,
// frames, sound and trace files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/headless/headless_backend.h"
#include "platform/replay/key_script.h"
#include "temp_folder.h"

namespace kel {
namespace {

namespace fs = std::filesystem;

// Tests the headless program both from inside and from outside. The key script parser and the
// sound writer are called directly, while the remaining tests start the whole program through
// Kelmoro or RunProgram and judge it by its exit status, error output and files. Kelmoro writes
// the script to keys.txt in the test's folder before each start, so a later call in the same test
// replaces the earlier script. The tests then read the trace, the WAV and the pictures back from
// that folder.
class Runner : public test::TempFolderTest {
 protected:
  // Runs kelmoro with the script and extra arguments; returns the exit status.
  int Kelmoro(const std::string& script, const std::string& args) {
    Write("keys.txt", script);
    return RunProgram("--headless --keys " + Path("keys.txt") + " " + args);
  }
};

// A '#' opens a comment only at the start of a line: " #x" gives three keys. Line breaks, with or
// without a carriage return, give no key, so Enter must be spelled {enter}. An umlaut becomes one
// code page 437 byte, ä being 0x84, not its two UTF-8 bytes.
TEST(KeyScript, Syntax) {
  struct Case {
    const char* text;
    std::vector<ScriptItem> items;
  } cases[] = {
      {"ab\n", {{Key{'a', 0}}, {Key{'b', 0}}}},
      {"# comment\nx", {{Key{'x', 0}}}},
      {"{enter}{up}{f12}", {{Key{13, 0}}, {Key{0, 72}}, {Key{0, 134}}}},
      {"{space*3}", {{Key{32, 0}}, {Key{32, 0}}, {Key{32, 0}}}},
      {"{{}", {{Key{'{', 0}}, {Key{'}', 0}}}},
      {"äÜß", {{Key{0x84, 0}}, {Key{0x9A, 0}}, {Key{0xE1, 0}}}},
      {"a\r\nb", {{Key{'a', 0}}, {Key{'b', 0}}}},
      {" #x", {{Key{' ', 0}}, {Key{'#', 0}}, {Key{'x', 0}}}},
  };
  for (const Case& c : cases) {
    std::vector<ScriptItem> items;
    ScriptError err;
    ASSERT_TRUE(ParseKeyScript(c.text, &items, &err)) << c.text << ": " << err.message;
    ASSERT_EQ(items.size(), c.items.size()) << c.text;
    for (std::size_t i = 0; i < items.size(); ++i)
      EXPECT_EQ(items[i].key, c.items[i].key) << c.text;
  }
  std::vector<ScriptItem> items;
  ScriptError err;
  ASSERT_TRUE(ParseKeyScript("{wait 2.5}", &items, &err));
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].wait, 2.5);
}

TEST(KeyScript, BadLinesNameTheLine) {
  struct Case {
    const char* text;
    int line;
  } cases[] = {
      {"ok\n{nokey}", 2}, {"{enter", 1},    {"a\nb\n{wait x}", 3}, {"{space*}", 1},
      {"€", 1},           {"{wait -1}", 1}, {"\n\n{up*-2}", 3},
  };
  for (const Case& c : cases) {
    std::vector<ScriptItem> items;
    ScriptError err;
    EXPECT_FALSE(ParseKeyScript(c.text, &items, &err)) << c.text;
    EXPECT_EQ(err.line, c.line) << c.text;
  }
}

// Both limits are inclusive: 86400 seconds and 1000000 keys pass, anything above fails. The key
// limit holds for the script as a whole, so two runs of 600000 fail together though each would
// pass alone.
TEST(KeyScript, LimitsAndPlainNumbers) {
  struct Case {
    std::string text;
    const char* says;  // "" when it reads
  } cases[] = {
      {"{wait 0x10}", "bad wait: {wait 0x10}"},
      {"{wait 1e2}", "bad wait: {wait 1e2}"},
      {"{wait +1}", "bad wait: {wait +1}"},
      {"{wait 86400}", ""},
      {"{wait 86400.5}", "a wait is at most 24 hours (86400 s): {wait 86400.5}"},
      {"{space*+2}", "bad count: {space*+2}"},
      {"{scan 0x48}", "unknown key name: {scan 0x48}"},
      {"{space*1000000}", ""},
      {"{space*1000000}x", "more than 1000000 keys and waits"},
      {"{space*600000}{space*600000}", "more than 1000000 keys and waits"},
      {"\xEF\xBB\xBF# a comment after a byte-order mark\nx", ""},
  };
  for (const Case& c : cases) {
    std::vector<ScriptItem> items;
    ScriptError err;
    // Parsing must succeed exactly when no message is expected, and the message must then stay
    // empty.
    EXPECT_EQ(ParseKeyScript(c.text, &items, &err), !*c.says) << c.text;
    EXPECT_EQ(err.message, c.says);
  }
}

// Past what a RIFF header can count the file turns RF64, with the same
// samples after a longer header (here with the limit lowered).
TEST_F(Runner, AWavPastTheRiffLimitIsRf64) {
  auto wav = [&](const std::string& name, std::uint64_t limit) {
    HeadlessOptions options;
    options.wavPath = Path(name);
    options.wavRiffLimit = limit;
    HeadlessBackend backend({}, options);
    const ToneSegment tone{440, 4800};
    backend.Play(std::span<const ToneSegment>(&tone, 1));
    backend.Sleep(0.1);
    backend.Finish(0);
    EXPECT_EQ(backend.Problem(), "");
    return Read(name);
  };
  const std::string riff = wav("riff.wav", 1 << 20), rf64 = wav("rf64.wav", 1000);
  // Reads a little-endian number from its highest byte down. The cast to unsigned char keeps bytes
  // above 0x7F from being sign-extended into the upper bits.
  auto u32 = [](const std::string& s, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(s[at + i]);
    return v;
  };
  auto u64 = [&](const std::string& s, std::size_t at) {
    return std::uint64_t(u32(s, at + 4)) << 32 | u32(s, at);
  };
  // 9600 samples of two bytes each: 4800 from the tone and 4800 from the 0.1 s sleep at 48000 a
  // second.
  const std::uint32_t data = 2 * 9600;
  ASSERT_EQ(riff.size(), 44u + data);
  EXPECT_EQ(riff.substr(0, 4), "RIFF");
  // A RIFF size leaves out the first 8 bytes of the file: 44 + data - 8.
  EXPECT_EQ(u32(riff, 4), 36 + data);
  EXPECT_EQ(u32(riff, 40), data);

  // The ds64 chunk adds 36 bytes, 8 of chunk header and 28 of content, which moves the samples
  // from 44 to 80.
  ASSERT_EQ(rf64.size(), 80u + data);
  EXPECT_EQ(rf64.substr(0, 4), "RF64");
  // All ones in a 32-bit size field sends the reader to the 64-bit size in ds64.
  EXPECT_EQ(u32(rf64, 4), 0xFFFFFFFFu);
  // The length must be given, as the text holds zero bytes that would otherwise end it early.
  EXPECT_EQ(rf64.substr(8, 12), std::string("WAVEds64\x1c\0\0\0", 12));
  EXPECT_EQ(u64(rf64, 20), 72u + data);  // the RIFF size
  EXPECT_EQ(u64(rf64, 28), data);
  EXPECT_EQ(u64(rf64, 36), data / 2);                   // samples
  EXPECT_EQ(rf64.substr(48, 24), riff.substr(12, 24));  // "fmt " chunk
  EXPECT_EQ(rf64.substr(72, 4), "data");
  EXPECT_EQ(u32(rf64, 76), 0xFFFFFFFFu);
  EXPECT_EQ(rf64.substr(80), riff.substr(44));
  // soxi is optional; without it this last check is skipped.
  if (std::system("command -v soxi >/dev/null") == 0) {
    // A reader of RF64 takes it as the same sound.
    const std::string cmd = "soxi -s " + Path("rf64.wav") + " >" + Path("soxi");
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    EXPECT_EQ(Read("soxi"), std::to_string(data / 2) + "\n");
  }
}

// Ten minutes in the polling music room: its first minute in full, then
// each text once and one line for the rest.
TEST_F(Runner, ALongWaitInAPollingRoomKeepsTheTraceShort) {
  ASSERT_EQ(Kelmoro("{space*60}1\n{space*10}\nw{space*30}\no{wait 600}u{space*10}e",
                    "--trace " + Path("trace.txt")),
            0)
      << Read("stderr.txt");
  std::istringstream lines(Read("trace.txt"));
  double musicRoomAt = -1;
  int inFirstMinute = 0, later = 0, polls = 0;
  for (std::string l; std::getline(lines, l);) {
    // stod reads the leading time stamp and stops at the tab.
    const double at = std::stod(l);
    if (l.ends_with("\troom\tMusicRoom")) musicRoomAt = at;
    // Until the room is entered musicRoomAt is negative, and texts are not counted. Afterwards
    // every text counts, including those shown after leaving the room, so the bound on later
    // covers the rest of the game.
    if (musicRoomAt < 0 || l.find("\ttext\t") == std::string::npos) {
      polls += l.find("\tpolls\t") != std::string::npos;
      continue;
    }
    (at < musicRoomAt + 60 ? inFirstMinute : later) += 1;
  }
  EXPECT_GT(inFirstMinute, 60 * 200);  // the frame's texts, every display frame
  EXPECT_LT(later, 200);
  EXPECT_EQ(polls, 1);
}

TEST_F(Runner, ExitStatuses) {
  // An empty script runs out while the game still wants a key: status 3, with the room named in
  // the error output. Bad scripts and bad options give 2.
  EXPECT_EQ(Kelmoro("", ""), 3);
  EXPECT_NE(Read("stderr.txt").find("Intro"), std::string::npos);
  EXPECT_EQ(Kelmoro("{bogus}", ""), 2);
  EXPECT_NE(Read("stderr.txt").find(":1:"), std::string::npos);
  EXPECT_EQ(Kelmoro("", "--frobnicate"), 2);
  EXPECT_EQ(Kelmoro("", "--clock 25:00:00"), 2);
  EXPECT_EQ(Kelmoro("", "--clock 7:3"), 2);
  // A valid time gets past the options, so the run fails only on its empty script.
  EXPECT_EQ(Kelmoro("", "--clock 07:30:05"), 3);
  EXPECT_EQ(RunProgram("--headless"), 2);
}

TEST_F(Runner, PlaysToTheEndWithFramesSoundAndTrace) {
  // Through the intro's first choice to the editor's room, then quit there
  // with its menu's "E".
  std::string script;
  for (int i = 0; i < 80; ++i) script += "1";  // keys until the choice; "1" runs away
  script += "\n{wait 5}";
  for (int i = 0; i < 40; ++i) script += "e";
  const int status = Kelmoro(script, "--frames " + Path("frames") + " --wav " + Path("out.wav") +
                                         " --trace " + Path("trace.txt"));
  ASSERT_EQ(status, 0) << Read("stderr.txt");
  const std::string trace = Read("trace.txt");
  // rfind from position 0 can match only at the very start.
  EXPECT_EQ(trace.rfind("0.000000\troom\tIntro\n", 0), 0u);
  EXPECT_NE(trace.find("\troom\tEditorsRoom\n"), std::string::npos);
  EXPECT_NE(trace.find("\tend\t0\n"), std::string::npos);

  // Last stamp = length of the WAV.
  const std::size_t endAt = trace.rfind('\n', trace.size() - 2);
  // The search began before the final line break, so endAt is the break ahead of the last line.
  const double end = std::stod(trace.substr(endAt + 1));
  const std::string wav = Read("out.wav");
  ASSERT_GT(wav.size(), 44u);
  EXPECT_EQ(wav.substr(0, 4), "RIFF");
  EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
  // Takes off the 44-byte header, then counts two bytes a sample at 48000 samples a second.
  const double wavSeconds = double(wav.size() - 44) / 2 / 48000;
  EXPECT_NEAR(wavSeconds, end, 0.001);

  // One frame per wait for a key, and one at the end.
  int keys = 0;
  std::istringstream lines(trace);
  for (std::string l; std::getline(lines, l);) keys += l.find("\tkey\t") != std::string::npos;
  int frames = 0;
  for (const auto& f : fs::directory_iterator(dir_ / "frames"))
    frames += f.path().extension() == ".png";
  EXPECT_GE(frames, keys);
  EXPECT_TRUE(fs::exists(dir_ / "frames" / "00001.png"));
  const std::string png = Read("frames/00001.png");
  // The first byte of a PNG is not a letter; the name follows it.
  EXPECT_EQ(png.substr(1, 3), "PNG");
  // IHDR: 320 x 200.
  EXPECT_EQ(static_cast<unsigned char>(png[18]), 320 >> 8);
  // Width is stored high byte first in bytes 16 to 19: 320 is 1 * 256 + 64.
  EXPECT_EQ(static_cast<unsigned char>(png[19]), 320 & 0xFF);
  EXPECT_EQ(static_cast<unsigned char>(png[23]), 200);
}

}  // namespace
}  // namespace kel
