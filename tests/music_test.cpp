#include "frame/music.h"

#include <gtest/gtest.h>

#include <cmath>

#include "frame/services.h"
#include "test_support.h"

namespace kel {
namespace {

std::int64_t Samples(const MusicPlayer::Result& r) {
  std::int64_t n = 0;
  for (const ToneSegment& s : r.segments) n += s.samples;
  return n;
}

std::vector<double> Tones(const MusicPlayer::Result& r) {
  std::vector<double> f;
  for (const ToneSegment& s : r.segments) {
    if (s.freq > 0) f.push_back(s.freq);
  }
  return f;
}

TEST(Music, FrequencyTable) {
  EXPECT_EQ(NoteFrequency(2, 9), 440);
  EXPECT_EQ(NoteFrequency(4, 9), 1760);
  EXPECT_EQ(NoteFrequency(6, 11), 7902);
  EXPECT_EQ(NoteFrequency(0, 0), 65);   // 4186 / 64 = 65.4
  EXPECT_EQ(NoteFrequency(3, 1), 554);  // 4435 / 8 = 554.4
}

// One string each from the start state: length in seconds, pitches, state after.
TEST(Music, Commands) {
  struct Case {
    const char* mml;
    double seconds;
    std::vector<double> tones;
    MusicState after;
  } cases[] = {
      {"a", 0.5, {1760}, {}},
      {"A B", 1.0, {1760, 1976}, {}},  // blanks ignored, capitals
      {"b-e-", 1.0, {1865, 1245}, {}},
      {"a-", 0.5, {1661}, {}},  // A flat is G sharp
      {"c#d#f#g#a#", 2.5, {1109, 1245, 1480, 1661, 1865}, {}},
      {"a.", 0.75, {1760}, {}},
      {"a..", 0.875, {1760}, {}},
      {"a...", 0.9375, {1760}, {}},
      {"o2a", 0.5, {440}, {2, 4, 120, Articulation::Normal}},
      {"<a>>a", 1.0, {880, 3520}, {5, 4, 120, Articulation::Normal}},
      {"o0<a", 0.5, {110}, {0, 4, 120, Articulation::Normal}},
      {"o6>a", 0.5, {7040}, {6, 4, 120, Articulation::Normal}},
      {"l8a", 0.25, {1760}, {4, 8, 120, Articulation::Normal}},
      {"l3a", 1.0 / 1.5, {1760}, {4, 3, 120, Articulation::Normal}},
      {"t240a", 0.25, {1760}, {4, 4, 240, Articulation::Normal}},
      {"p4", 0.5, {}, {}},
      {"p2.", 1.5, {}, {}},
      {"mla", 0.5, {1760}, {4, 4, 120, Articulation::Legato}},
      {"msa", 0.5, {1760}, {4, 4, 120, Articulation::Staccato}},
      {"a8", 0.25, {1760}, {}},
  };
  for (const Case& c : cases) {
    MusicPlayer p;
    const auto r = p.Parse(c.mml);
    EXPECT_TRUE(r.complete) << c.mml;
    EXPECT_NEAR(r.seconds, c.seconds, 1e-9) << c.mml;
    EXPECT_NEAR(double(Samples(r)), c.seconds * kSampleRate, 1.0) << c.mml;
    EXPECT_EQ(Tones(r), c.tones) << c.mml;
    EXPECT_EQ(p.state, c.after) << c.mml;
  }
}

TEST(Music, ArticulationSplitsEachNote) {
  struct Case {
    const char* mml;
    std::int64_t sounding, silent;
  } cases[] = {
      {"a", 21000, 3000},    // 7/8 of 0.5 s
      {"msa", 18000, 6000},  // 3/4
      {"mla", 24000, 0},
  };
  for (const Case& c : cases) {
    MusicPlayer p;
    const auto r = p.Parse(c.mml);
    ASSERT_GE(r.segments.size(), 1u);
    EXPECT_EQ(r.segments[0].samples, c.sounding) << c.mml;
    EXPECT_EQ(r.segments.size() > 1 ? r.segments[1].samples : 0, c.silent) << c.mml;
  }
}

// Bad commands stop the string there; what came before still plays.
TEST(Music, BadCommandsStopTheString) {
  const char* bad[] = {"ao7b", "al0b", "al65b", "at31b", "at256b", "ac-b", "ab#b", "ae#b",
                       "af-b", "axb",  "a<o",   "amqb",  "aLb",    "ap0b", "ap65b"};
  for (const char* mml : bad) {
    MusicPlayer p;
    const auto r = p.Parse(mml);
    EXPECT_FALSE(r.complete) << mml;
    EXPECT_EQ(Tones(r).size(), 1u) << mml;
  }
}

TEST(Music, StateCarriesOverBetweenCalls) {
  MusicPlayer p;
  p.Parse("l8<<<<<<<<c");
  EXPECT_EQ(p.state.octave, 0);
  const auto r = p.Parse("c");
  EXPECT_EQ(Tones(r), std::vector<double>{double(NoteFrequency(0, 0))});
  EXPECT_NEAR(r.seconds, 0.25, 1e-12);

  MusicPlayer q;
  q.Parse("mnl8a");
  const auto g = q.Parse("g");
  EXPECT_NEAR(g.seconds, 0.25, 1e-12);
  EXPECT_EQ(g.segments[0].samples, 10500);  // sounds 7/8 of the eighth
}

// Many short calls whose lengths are not whole samples add up to the
// formula's total within one sample.
TEST(Music, DurationsDoNotDrift) {
  MusicPlayer p;
  std::int64_t samples = 0;
  double nominal = 0;
  for (int i = 0; i < 5000; ++i) {
    const auto r = p.Parse(i % 2 ? "t97l7c." : "t131l3msd#p9");
    samples += Samples(r);
    nominal += r.seconds;
    ASSERT_LE(std::fabs(double(samples) - nominal * kSampleRate), 1.0) << i;
  }
}

// Legato notes have an empty release; with half a sample carried in, that
// empty part must not give out a sample's worth of time (found by fuzzing:
// it added a sample per legato note).
TEST(Music, LegatoNotesDoNotDriftWithAHalfSampleCarried) {
  MusicPlayer player;
  player.carry = -0.5;
  const MusicPlayer::Result r = player.Parse("mlt120l4cdefgab");
  std::int64_t samples = 0;
  for (const ToneSegment& s : r.segments) samples += s.samples;
  EXPECT_LE(std::fabs(double(samples) - r.seconds * kSampleRate), 1.0);
}

TEST(Music, PlayMusicLastsExactlyItsLengthAndTraces) {
  auto run = test::RunRoutine(
      [] {
        PlayMusic("t120l4cdef");
        PlayMusic("p2");
        return Room::End;
      },
      "");
  EXPECT_NEAR(run.seconds, 3.0, 1.0 / kSampleRate);
  EXPECT_TRUE(run.Has("music\t\"t120l4cdef\" 2.000000"));
  EXPECT_EQ(run.timedTrace[1].substr(0, 8), "2.000000");
}

// A typo in a tune is loud: the trace has the seconds really played and an
// error line; the tune plays up to the fault.
TEST(Music, ABadTuneIsTracedAndPlaysUpToTheFault) {
  test::RunSetup setup;
  setup.badTunesAllowed = true;
  auto run = test::RunRoutine(
      [] {
        PlayMusic("t120l4cd o9ef");
        return Room::End;
      },
      "", setup);
  EXPECT_NEAR(run.seconds, 1.0, 1.0 / kSampleRate);
  EXPECT_EQ(run.trace, (std::vector<std::string>{"music\t\"t120l4cd o9ef\" 1.000000",
                                                 "error\ttune stops at character 10: \"o9ef\""}));
}

}  // namespace
}  // namespace kel
