// A recorded run replays exactly: the same rooms, texts, flags, tunes and
// pictures at the same moments of the game's own time.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "frame/services.h"
#include "test_support.h"

namespace kel {
namespace {

TEST(Record, ARecordedGameReplaysExactly) {
  std::ostringstream recording;
  test::RunSetup setup;
  setup.frame.record = &recording;
  // With waits in the music room and the bat hunt, and a typed '#'.
  const std::string keys = test::Fixture("playthrough_detours.keys");
  const test::Run played = test::RunFrom(Room::Intro, keys, setup);
  ASSERT_EQ(played.exitCode, 0);
  const test::Run replayed = test::RunFrom(Room::Intro, recording.str());
  EXPECT_EQ(replayed.exitCode, 0);
  EXPECT_EQ(replayed.timedTrace, played.timedTrace);
  // One line per key wait or typed line.
  EXPECT_NE(recording.str().find("\ncd dos{enter}\n"), std::string::npos);
}

// Polls that end without a key leave a wait behind, so the replay's polls
// find no key either; waits before keys keep the game's clock. A window's
// clock jumps ahead when the game could not keep up, and its time of day
// has more digits than the header gives: neither reaches the replay.
TEST(Record, WaitsKeepThePollsTheClockAndTheChance) {
  struct Case {
    const char* what;
    int stallEvery;     // pauses between the clock's jumps (0: none)
    double startOfDay;  // the recorded run's; the header gives 12:00:00.000000
  };
  const Case cases[] = {{"steady clock", 0, 12 * 3600},
                        {"stalling clock", 3, 12 * 3600 + 0.0000004}};
  auto scene = [] {
    for (int i = 0; i < 30; ++i) PollKey();  // nothing typed yet
    WaitKey();
    for (int pass = 0; PollKey().empty(); ++pass) {
      Pause(pass % 5 * 40);
      if (pass % 20 == 0) {
        Randomize(Seconds());
        PrintNumber(Random());
        PrintNumber(Seconds());
      }
    }
    ReadLine();
    PrintNumber(Seconds());
    return Room::End;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::ostringstream recording;
    test::RunSetup setup;
    setup.frame.record = &recording;
    setup.frame.recordedStartOfDay = 12 * 3600;
    setup.startOfDay = c.startOfDay;
    setup.stallEvery = c.stallEvery;
    setup.stallSeconds = 0.137;
    const test::Run played =
        test::RunRoutine(scene, "{wait 2}a{wait 1}b#{wait 0.5}c{enter}", setup);
    const test::Run replayed = test::RunRoutine(scene, recording.str());
    // The stamps are the recorded run's own clock; what happened is the same.
    if (c.stallEvery == 0) {
      EXPECT_EQ(replayed.timedTrace, played.timedTrace);
    } else {
      EXPECT_EQ(replayed.trace, played.trace);
    }
    EXPECT_GT(played.Events("text").size(), 10u);
    EXPECT_EQ(recording.str().find("#"), std::string::npos) << recording.str();
  }
}

// Two polls at one moment of the game's time: a window may find the key
// only at the second (it arrived in between), and the replay must too.
TEST(Record, AKeyAtTheSecondPollOfOneMomentReplaysThere) {
  struct Case {
    const char* keys;
    const char* taken;   // at which poll
    const char* record;  // its line in the recording
  } cases[] = {{"x", "first", "x"}, {"{wait 0}x", "second", "{wait 0.000000}x"}};
  auto scene = [] {
    Pause(10);
    std::string key = PollKey();
    PrintText(key.empty() ? (PollKey().empty() ? "none" : "second") : "first");
    WaitKey();
    return Room::End;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    std::ostringstream recording;
    test::RunSetup setup;
    setup.frame.record = &recording;
    const test::Run played = test::RunRoutine(scene, std::string(c.keys) + "e", setup);
    ASSERT_EQ(played.Texts().size(), 1u);
    EXPECT_EQ(played.Texts()[0].text, c.taken);
    EXPECT_EQ(recording.str(), std::string(c.record) + "\ne\n");
    EXPECT_EQ(test::RunRoutine(scene, recording.str()).timedTrace, played.timedTrace);
  }
}

}  // namespace
}  // namespace kel
