// The quick ways a replay goes: each gives what the plain way gives.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "bathunt/bat_hunt_game.h"
#include "frame/frame.h"
#include "frame/frame_state.h"
#include "frame/services.h"
#include "frame/virtual_clock.h"
#include "game/run_game.h"
#include "platform/headless/headless_backend.h"
#include "platform/replay/key_script.h"
#include "platform/replay/replay_backend.h"
#include "test_support.h"

namespace kel {
namespace {

// Every glyph in every drawing colour, over lit pixels: each pixel of its
// cell as the font bit says, the rest of the cell dark.
TEST(FastPaths, GlyphsPaintTheirCellPixelByPixel) {
  for (const ScreenMode mode : {VgaGraphics, CgaHires}) {
    for (const int colour : {0, 1, 7, 15, 200}) {
      const Screen s = test::Picture(
          [&] {
            for (int y = 0; y < 200; ++y) DrawLine(0, y, 639, y, 9, 0xFFFF);
            SetColor(colour);
            for (int ch = 0; ch < 256; ++ch) {
              Locate(1 + ch / 32, 1 + ch % 32);
              PrintInline(std::string(1, static_cast<char>(ch)));
            }
          },
          mode);
      const int ink = mode == CgaHires ? (colour ? 15 : 0) : colour;
      const int under = mode == CgaHires ? 15 : 9;
      for (int ch = 0; ch < 256; ++ch) {
        const int x0 = 8 * (ch % 32), y0 = 8 * (ch / 32);
        for (int y = 0; y < 8; ++y) {
          for (int x = 0; x < 8; ++x) {
            const bool bit = kFont8x8[ch][y] & (0x80 >> x);
            ASSERT_EQ(s.Pixel(x0 + x, y0 + y), bit ? ink : 0)
                << ModeName(mode) << " colour " << colour << " glyph " << ch;
          }
        }
      }
      EXPECT_EQ(s.Pixel(8 * 32, 0), under) << "beyond the glyphs";
    }
  }
}

TEST(FastPaths, CellsFilledAsOneByOne) {
  for (const std::size_t size : {0u, 1u, 2u, 3u, 79u, 80u, 2000u}) {
    std::vector<Cell> cells(size + 1, Cell{'x', 1, 2});
    detail::FillCells(std::span<Cell>(cells.data(), size), Cell{'a', 20, 5});
    for (std::size_t i = 0; i < size; ++i) {
      ASSERT_EQ(cells[i].ch, 'a') << size << " " << i;
      ASSERT_EQ(cells[i].fg, 20);
      ASSERT_EQ(cells[i].bg, 5);
    }
    EXPECT_EQ(cells[size].ch, 'x') << "past the end, size " << size;
  }
}

// A menu's lasting words lose their click where anything is printed over
// one of their cells, and only there: a whole run of text at once as cell
// by cell, on the text screen and the graphic ones.
TEST(FastPaths, PrintingOverAMenuWordAsCellByCell) {
  struct Case {
    int row, col;
    const char* text;
  } cases[] = {
      {5, 7, "xyz"},     {5, 8, "xyz"}, {5, 13, " "},
      {5, 12, "xxx"},    {5, 20, "q"},  {5, 21, "qqq"},
      {6, 10, "zzzzzz"}, {4, 10, "zz"}, {5, 1, "................................"},
      {5, 16, "ab"},     {5, 17, "a"},
  };
  for (const ScreenMode mode : {Text80, CgaHires}) {
    for (const Case& c : cases) {
      std::vector<HitArea> offered, left;
      test::Picture(
          [&] {
            const MenuEntry menu[] = {{"A", "bc "}, {"D", "ef "}, {"G", "hi"}};
            Locate(5, 10);
            detail::OfferMenu(menu, [&] { PrintInline("Abc Def Ghi"); });
            offered = detail::S().lastingAreas;
            Locate(c.row, c.col);
            PrintInline(c.text);
            left = detail::S().lastingAreas;
          },
          mode);
      ASSERT_EQ(offered.size(), 3u);
      std::vector<HitArea> expected;
      const int length = static_cast<int>(std::strlen(c.text));
      for (const HitArea& a : offered) {
        bool hit = false;
        for (int col = c.col; col < c.col + length; ++col) hit = hit || a.Holds(c.row, col);
        if (!hit) expected.push_back(a);
      }
      EXPECT_EQ(left, expected) << ModeName(mode) << " " << c.row << "," << c.col << " " << c.text;
    }
  }
}

// Numbers as printf's %.6e gives their digits, step by step.
std::string NumberByPrintf(double value) {
  const float v = static_cast<float>(value);
  if (v == 0) return " 0 ";
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.6e", std::fabs(double(v)));
  std::string digits = std::string(1, buf[0]) + std::string(buf + 2, 6);
  const int exp = std::atoi(buf + 9);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  const int n = static_cast<int>(digits.size());
  std::string body;
  if (exp >= 7 || (exp < 0 && -exp - 1 + n > 7)) {
    body = digits.substr(0, 1);
    if (n > 1) body += "." + digits.substr(1);
    char e[16];
    std::snprintf(e, sizeof e, "E%c%02d", exp < 0 ? '-' : '+', std::abs(exp));
    body += e;
  } else if (exp >= 0) {
    body = digits.substr(0, std::min(n, exp + 1)) + std::string(std::max(0, exp + 1 - n), '0');
    if (n > exp + 1) body += "." + digits.substr(exp + 1);
  } else {
    body = "." + std::string(-exp - 1, '0') + digits;
  }
  return std::string(v < 0 ? "-" : " ") + body + " ";
}

TEST(FastPaths, NumbersFormattedAsByPrintf) {
  const double table[] = {1,       -1,       9,        10,        99.5,      9999999,  -9999999,
                          1e7,     12345678, 0.5,      1e-7,      1.5e-7,    123.25,   86399.99,
                          3e38,    -3e38,    1.4e-45,  16777216,  16777217,  0.999999, 9999999.5,
                          1234567, 2.5e-8,   -0.00012, 1234567.9, 999999.94, 1e-5,     7e6};
  for (const double v : table) EXPECT_EQ(FormatNumber(v), NumberByPrintf(v)) << v;
  // Float bit patterns across the whole range, and the whole numbers the
  // bat hunt counts with.
  std::uint32_t x = 12345;
  for (int i = 0; i < 200000; ++i) {
    x = x * 1664525u + 1013904223u;
    float f;
    std::memcpy(&f, &x, sizeof f);
    if (!std::isfinite(f)) continue;
    ASSERT_EQ(FormatNumber(f), NumberByPrintf(f)) << f;
  }
  for (int w = -3000; w <= 3000; ++w) ASSERT_EQ(FormatNumber(w), NumberByPrintf(w)) << w;
}

TEST(FastPaths, NearestWholeAsLlround) {
  const double table[] = {0,
                          0.5,
                          -0.5,
                          1.5,
                          -1.5,
                          2.5,
                          0.49999999999999994,
                          -0.49999999999999994,
                          4503599627370495.5,
                          -4503599627370495.5,
                          9007199254740993.0,
                          1e18,
                          -1e18,
                          23999.999999999996,
                          24000.5,
                          -2.5000000000000004};
  for (const double v : table) EXPECT_EQ(NearestWhole(v), std::llround(v)) << v;
  // Pause lengths in ticks with their carries, and bit patterns of every size.
  std::uint64_t x = 99;
  for (int i = 0; i < 200000; ++i) {
    x = x * 6364136223846793005u + 1442695040888963407u;
    double d;
    std::memcpy(&d, &x, sizeof d);
    if (!(std::fabs(d) < 9e18)) continue;
    ASSERT_EQ(NearestWhole(d), std::llround(d)) << d;
    const double ticks = (x >> 11) * 0x1p-53 * 240000 * 3;
    ASSERT_EQ(NearestWhole(ticks), std::llround(ticks)) << ticks;
  }
}

// The replay the plain way: every round of polls played, every text drawn
// at once.
class Plain : public ReplayBackend {
 public:
  using ReplayBackend::ReplayBackend;
  std::int64_t SkipRounds(bool) override { return 0; }
  bool Unseen() override { return false; }
  VirtualClock* QuietClock(std::int64_t*) override { return nullptr; }
};

// The quick way, counting the polls it took for rounds no one saw.
class Quick : public ReplayBackend {
 public:
  using ReplayBackend::ReplayBackend;
  bool TakeEmptyPoll() override {
    ++unseenPolls;
    return ReplayBackend::TakeEmptyPoll();
  }
  long unseenPolls = 0;
};

// The live side: the first picture it is shown is the one at the hand-over.
class FirstPicture : public Backend {
 public:
  explicit FirstPicture(Backend& inner) : inner_(inner) {}
  double Now() override { return inner_.Now(); }
  double StartOfDay() override { return inner_.StartOfDay(); }
  void Present(const Screen& screen, PresentReason why) override {
    if (!shown) first = screen, shown = true;
    inner_.Present(screen, why);
  }
  void Sleep(double seconds) override { inner_.Sleep(seconds); }
  void Play(std::span<const ToneSegment> segments) override { inner_.Play(segments); }
  KeyResult WaitKey() override { return inner_.WaitKey(); }
  KeyResult PollKey() override { return inner_.PollKey(); }
  bool Closed() override { return inner_.Closed(); }
  void Finish(int code) override { inner_.Finish(code); }

  Screen first;
  bool shown = false;

 private:
  Backend& inner_;
};

struct Continued {
  std::string trace, recording;
  Screen handOver, screen;
  double end = 0;
  long unseenPolls = 0;
};

struct How {
  bool inLine = false;     // the recording stops inside a typed line
  bool traceLive = false;  // the trace starts at the hand-over
  bool readAloud = false;
  double startOfDay = 12 * 3600;
  double speed = 1;
};

template <class Replay>
Continued Continue(const std::string& recorded, const std::string& more, How how = {}) {
  std::vector<ScriptItem> items, moreItems;
  ScriptError error;
  EXPECT_TRUE(ParseKeyScript(recorded, &items, &error)) << error.message;
  EXPECT_TRUE(ParseKeyScript(more, &moreItems, &error)) << error.message;
  HeadlessBackend headless(moreItems, {});
  FirstPicture live(headless);
  std::ostringstream trace, recording;
  FrameOptions frame;
  frame.trace = how.traceLive ? nullptr : &trace;
  frame.readAloud = how.readAloud;
  frame.speed = how.speed;
  ReplayOptions replay;
  replay.startOfDay = how.startOfDay;
  replay.endsInLine = how.inLine;
  replay.onLive = [&](const VirtualClock& clock) {
    headless.ContinueClock(clock);
    ContinueRecording(&recording, clock);
    if (how.traceLive) SetTrace(&trace);
  };
  Replay run(live, items, replay);
  RunGame(run, frame);
  EXPECT_TRUE(live.shown) << "no hand-over";
  Continued out{trace.str(), recording.str(), live.first, CurrentScreen(), run.Now()};
  if constexpr (std::is_same_v<Replay, Quick>) out.unseenPolls = run.unseenPolls;
  return out;
}

// The music room left alone for a while, in a replay and after it: the
// same trace, recording and picture as round by round.
TEST(FastPaths, MusicRoomRoundsPassedAtOnceAsOneByOne) {
  const std::string toMusicRoom = "{space*60}1\n{space*10}\no";
  struct Case {
    const char* recorded;
    const char* more;
  } cases[] = {
      {"{wait 0.5}", "{wait 3}u"},
      {"{wait 7.3}f{space*4}{wait 20}", "u"},
      {"{wait 61}", "{wait 0.1}f{space*4}u"},
      {"{wait 600}{wait 1.7}", "u"},
      {"{wait 3600}t", "{space*10}"},
      {"{wait 5000}u{wait 2}o{wait 900}", "{wait 30}u"},
  };
  for (const Case& c : cases) {
    const std::string recorded = toMusicRoom + c.recorded;
    const Continued slow = Continue<Plain>(recorded, c.more);
    const Continued fast = Continue<ReplayBackend>(recorded, c.more);
    EXPECT_EQ(fast.trace, slow.trace) << c.recorded;
    EXPECT_EQ(fast.recording, slow.recording) << c.recorded;
    EXPECT_TRUE(fast.handOver.SamePicture(slow.handOver)) << c.recorded;
    EXPECT_TRUE(fast.screen.SamePicture(slow.screen)) << c.recorded;
    EXPECT_EQ(fast.end, slow.end) << c.recorded;
  }
}

// Text kept while nobody sees it, drawn at the hand-over: the bat hunt and
// the hunter cut off in their waves, the PC cut off in a typed line (the
// echo, Backspace and a scrolled screen), both hunts left for the shell.
TEST(FastPaths, TextKeptUnseenIsThePictureAtTheHandOver) {
  const std::string detours = test::Fixture("playthrough_detours.keys");
  const std::string pc = detours.substr(0, detours.find("flatzosp{enter}"));
  struct Case {
    std::string recorded, more;
    bool inLine = false;  // the recording stops inside a typed line
  } cases[] = {
      {pc + "flatzosp{enter}1\n3{enter}{wait 0.7}6{wait 0.4}6{wait 0.9}5{wait 0.3}", "{wait 1}e"},
      {pc + "flatzosp{enter}1\n99{enter}{wait 95.3}", "{wait 0.2}e"},
      {pc + "flatzosp{enter}x\n5{enter}{wait 0.6}6{wait 0.5}-{wait 1.25}", "e"},
      {pc + "flatzosp{enter}x\n99{enter}{wait 300}", "e"},
      {pc + "dir{enter}dir{enter}dir{enter}di{backspace}{backspace}cd", " ..{enter}dir{enter}",
       true},
      {pc + "flatzosp{enter}1\n2{enter}{wait 2}e\ndir{enter}", "exit{enter}"},
  };
  for (const Case& c : cases) {
    const Continued slow = Continue<Plain>(c.recorded, c.more, {.inLine = c.inLine});
    const Continued fast = Continue<ReplayBackend>(c.recorded, c.more, {.inLine = c.inLine});
    const std::string at = c.recorded.substr(pc.size());
    EXPECT_TRUE(fast.handOver.SamePicture(slow.handOver)) << at;
    EXPECT_TRUE(fast.screen.SamePicture(slow.screen)) << at;
    EXPECT_EQ(fast.trace, slow.trace) << at;
    EXPECT_EQ(fast.recording, slow.recording) << at;
  }
}

// The hunts' passes while no one sees them and no key comes, moved on
// without drawing: what follows the hand-over is the same game (its trace,
// which starts there, has the status lines and every piece's place), and
// the picture handed over is the same. Idle and between keys, the hand-over
// on a pass and between passes, the game over while unseen, across
// midnight, reading aloud and at other speeds (the pauses' ticks carry parts).
TEST(FastPaths, HuntPassesNoOneSeesAsDrawn) {
  const std::string detours = test::Fixture("playthrough_detours.keys");
  const std::string pc = detours.substr(0, detours.find("flatzosp{enter}"));
  struct Case {
    std::string recorded, more;
    How how;
  } cases[] = {
      {"1\n99{enter}{wait 95.3}", "{wait 0.2}e", {}},
      {"1\n99{enter}{wait 10}", "{wait 3}e", {}},
      {"1\n99{enter}{wait 9.999999}", "6{wait 2}e", {}},
      {"1\n99{enter}{wait 10.000001}", "e", {}},
      {"1\n99{enter}{wait 3.05}6{wait 7.2}6{wait 0.05}-{wait 30}.{wait 12}5{wait 40}",
       "{wait 1}e",
       {}},
      {"1\n2{enter}{wait 900}", "dir{enter}", {}},
      {"1\n99{enter}{wait 3000}", "{wait 5}e", {.startOfDay = 86400 - 1000}},
      {"1\n99{enter}{wait 250}", "{wait 5}6e", {.readAloud = true}},
      {"x\n999{enter}{wait 95.3}", "{wait 0.2}e", {}},
      {"x\n999{enter}{wait 0.3}6{wait 20.5}-{wait 0.1}-{wait 44}5{wait 10}", "-{wait 1}6e", {}},
      {"x\n999{enter}{wait 20}", "{wait 2}e", {}},
      {"x\n30{enter}{wait 45}", "dir{enter}", {}},
      {"x\n999{enter}{wait 2000}", "{wait 3}e", {.startOfDay = 86400 - 500}},
      {"x\n999{enter}{wait 300}", "{wait 1}6e", {.speed = 2.7}},
      {"1\n99{enter}{wait 300}", "{wait 1}6e", {.speed = 0.3}},
  };
  for (Case& c : cases) {
    c.how.traceLive = true;
    const std::string recorded = pc + "flatzosp{enter}" + c.recorded;
    const Continued slow = Continue<Plain>(recorded, c.more, c.how);
    const Continued fast = Continue<Quick>(recorded, c.more, c.how);
    EXPECT_GT(fast.unseenPolls, 0) << c.recorded << ": no pass went unseen";
    EXPECT_TRUE(fast.handOver.SamePicture(slow.handOver)) << c.recorded;
    EXPECT_TRUE(fast.screen.SamePicture(slow.screen)) << c.recorded;
    EXPECT_EQ(fast.trace, slow.trace) << c.recorded;
    EXPECT_EQ(fast.recording, slow.recording) << c.recorded;
    EXPECT_EQ(fast.end, slow.end) << c.recorded;
  }
}

// The window closed while the hunt's passes go unseen (half a minute into
// the hunter's day): the replay ends soon after, not at the day's end.
TEST(FastPaths, ACloseEndsTheUnseenPasses) {
  class ClosedWindow : public HeadlessBackend {
   public:
    using HeadlessBackend::HeadlessBackend;
    bool Closed() override { return NowSeconds() > 300; }
  };
  const std::string detours = test::Fixture("playthrough_detours.keys");
  std::vector<ScriptItem> items;
  ScriptError error;
  ASSERT_TRUE(ParseKeyScript(detours.substr(0, detours.find("flatzosp{enter}")) +
                                 "flatzosp{enter}x\n99999{enter}{wait 86400}",
                             &items, &error));
  ClosedWindow closed({}, {});
  FirstPicture live(closed);
  Quick run(live, items, {});
  RunGame(run, FrameOptions{});
  EXPECT_TRUE(run.Quit());
  EXPECT_FALSE(live.shown) << "a picture handed over";
  EXPECT_GT(run.unseenPolls, 0);
  EXPECT_LT(run.Now(), 86400);
}

// One pass of a hunt after `before` (drawn, with its keys), then one more
// drawn (its poll finds no key) or not seen. What it leaves: the picture,
// cursor and colour, the game and the next random number.
struct AfterPass {
  test::Run run;
  double random = 0;
  std::string game;
};

std::string Fields(const bathunt::BatGame& g) {
  std::ostringstream s;
  s << g.lives << ' ' << g.speed << ' ' << g.batColumn << ' ' << g.startTime;
  for (std::size_t i = 0; i < g.row.size(); ++i) s << ' ' << g.row[i] << ',' << g.column[i];
  return s.str();
}

std::string Fields(const bathunt::HunterGame& g) {
  std::ostringstream s;
  s << g.timeLimit << ' ' << g.startTime << ' ' << g.hits << ' ' << g.hunterColumn << ' '
    << g.batColumn << ' ' << g.batRow << ' ' << g.hitThisPass;
  return s.str();
}

template <class Game, class Pass>
AfterPass LastPass(Game g, Pass pass, std::string_view before, bool seen) {
  AfterPass a;
  test::RunSetup setup;
  setup.mode = Text80;
  a.run = test::RunRoutine(
      [&] {
        g.startTime = Seconds() - 150;
        SetColor(7, 1, 1);
        for (std::size_t i = 0; i < before.size(); ++i) pass(g, true);
        const std::optional<Room> next = pass(g, seen);
        a.random = Random();
        return next.value_or(Room::End);
      },
      std::string(before) + "x", setup);
  a.game = Fields(g);
  return a;
}

// An unseen pass moves the game on as a drawn one does and leaves the same
// behind it: from a new wave, a wave's last pass, the hunter's shot (the
// screen was cleared in its colour) and the last life or second, whose
// picture the game ends on.
TEST(FastPaths, AnUnseenPassLeavesWhatADrawnOneLeaves) {
  using bathunt::BatGame, bathunt::HunterGame;
  const auto bat = [](BatGame& g, bool seen) { return bathunt::BatPass(g, seen); };
  const auto hunter = [](HunterGame& g, bool seen) { return bathunt::HunterPass(g, seen); };
  BatGame wave;
  wave.lives = 5;
  BatGame lastOfWave = wave;
  lastOfWave.row = {1, 1, 1, 1, 3, 3, 4, 5};
  lastOfWave.column = {1, 2, 3, 40, 50, 60, 70, 77};
  BatGame lastLife = lastOfWave;
  lastLife.lives = 1;
  HunterGame roaming;
  roaming.timeLimit = 1000;
  roaming.batColumn = 30, roaming.batRow = 7;
  HunterGame underBat = roaming;
  underBat.hunterColumn = 30;
  HunterGame lastSecond = roaming;
  lastSecond.timeLimit = 150;
  struct Case {
    const char* what;
    std::function<AfterPass(bool)> run;
  } cases[] = {
      {"bat, new wave", [&](bool seen) { return LastPass(wave, bat, "", seen); }},
      {"bat, wave's end", [&](bool seen) { return LastPass(lastOfWave, bat, "6", seen); }},
      {"bat, last life", [&](bool seen) { return LastPass(lastLife, bat, "x", seen); }},
      {"hunter", [&](bool seen) { return LastPass(roaming, hunter, "6", seen); }},
      {"hunter, after a shot", [&](bool seen) { return LastPass(underBat, hunter, "-", seen); }},
      {"hunter, time up", [&](bool seen) { return LastPass(lastSecond, hunter, "", seen); }},
  };
  for (const Case& c : cases) {
    const AfterPass drawn = c.run(true), unseen = c.run(false);
    EXPECT_TRUE(unseen.run.screen.SamePicture(drawn.run.screen)) << c.what;
    EXPECT_EQ(unseen.run.cursorRow, drawn.run.cursorRow) << c.what;
    EXPECT_EQ(unseen.run.cursorColumn, drawn.run.cursorColumn) << c.what;
    EXPECT_EQ(unseen.run.colour, drawn.run.colour) << c.what;
    EXPECT_EQ(unseen.run.next, drawn.run.next) << c.what;
    EXPECT_EQ(unseen.random, drawn.random) << c.what;
    EXPECT_EQ(unseen.game, drawn.game) << c.what;
  }
}

}  // namespace
}  // namespace kel
