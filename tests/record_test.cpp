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
// find no key either; waits before keys keep the game's clock.
TEST(Record, WaitsKeepThePollsAndTheClock) {
  std::ostringstream recording;
  test::RunSetup setup;
  setup.frame.record = &recording;
  auto scene = [] {
    for (int i = 0; i < 30; ++i) PollKey();  // nothing typed yet
    WaitKey();
    while (PollKey().empty()) {
    }
    ReadLine();
    return Room::End;
  };
  const test::Run played = test::RunRoutine(scene, "{wait 2}a{wait 1}b#{wait 0.5}c{enter}", setup);
  const test::Run replayed = test::RunRoutine(scene, recording.str());
  EXPECT_EQ(replayed.timedTrace, played.timedTrace);
  EXPECT_EQ(recording.str().find("#"), std::string::npos) << recording.str();
}

}  // namespace
}  // namespace kel
