// The window's clock against a clock the test turns by hand.
#include "platform/realtime/pacer.h"

#include <gtest/gtest.h>

namespace kel {
namespace {

class PacerTest : public ::testing::Test {
 protected:
  double clock_ = 1000;  // steady seconds, anywhere; stamps agree to 1e-9
  Pacer pacer_{[this] { return clock_; }, 0.010};
  void At(double seconds) { clock_ = 1000 + seconds; }
};

TEST_F(PacerTest, PausesWaitForTheirMomentAndKeepTheLeadWhileSoundIsQueued) {
  EXPECT_NEAR(pacer_.Sleep(0.5, false), 0.5, 1e-9);
  At(0.5);
  EXPECT_NEAR(pacer_.Sleep(0.25, true), 0.75 - Pacer::kLead, 1e-9);
  // A slow frame that stays under the limit is made up: the deadline holds.
  At(0.80);
  EXPECT_NEAR(pacer_.Sleep(0.01, false), 0.76, 1e-9);
  EXPECT_NEAR(pacer_.Game(), 0.76, 1e-9);
}

TEST_F(PacerTest, AStallLongerThanTheLimitLetsTheTimeGo) {
  EXPECT_NEAR(pacer_.Sleep(0.5, false), 0.5, 1e-9);
  At(0.5 + Pacer::kMaxLag + 0.4);  // the window was held
  EXPECT_NEAR(pacer_.Sleep(0.01, false), 1.0, 1e-9);
  EXPECT_NEAR(pacer_.Game(), 1.0, 1e-9);
  // What follows keeps its own length instead of rushing.
  EXPECT_NEAR(pacer_.Sleep(0.2, false), 1.2, 1e-9);
}

TEST_F(PacerTest, KeysAndTunesMoveTheGamesTime) {
  At(3);
  pacer_.KeyTaken();  // the player took three seconds
  EXPECT_NEAR(pacer_.Game(), 3, 1e-9);
  // A two-second tune queued behind 0.2 s of sound: the device's clock.
  EXPECT_FALSE(pacer_.FollowsTune());
  pacer_.TuneQueued(2.0, 5.2);
  EXPECT_TRUE(pacer_.FollowsTune());
  EXPECT_NEAR(pacer_.Game(), 5.0, 1e-9);
  EXPECT_NEAR(pacer_.Due(), 5.2, 1e-9);
  EXPECT_NEAR(pacer_.Sleep(0.3, false), 5.5, 1e-9);
  EXPECT_FALSE(pacer_.FollowsTune());
  // Without a device the tune's length passes on the system clock.
  At(5.5);
  EXPECT_NEAR(pacer_.TunePlayed(1.0), 6.5, 1e-9);
  EXPECT_TRUE(pacer_.FollowsTune());
}

TEST_F(PacerTest, QueuedSoundCountsTheChunkBeingPlayed) {
  pacer_.Queued(96000);  // one second
  EXPECT_NEAR(pacer_.Ahead(96000), 1.0, 1e-9);
  At(0.010);
  EXPECT_NEAR(pacer_.Ahead(95040), 1.0, 1e-9);  // the device took 10 ms to play
  EXPECT_NEAR(pacer_.LastPull(), 0.010, 1e-9);
  At(0.015);
  EXPECT_NEAR(pacer_.Ahead(95040), 0.995, 1e-9);
  At(0.5);
  EXPECT_NEAR(pacer_.Ahead(95040), 0.99, 1e-9);  // nothing taken since: a stall
}

TEST_F(PacerTest, TimePausedDoesNotCount) {
  EXPECT_NEAR(pacer_.Sleep(1.0, false), 1.0, 1e-9);
  pacer_.Queued(9600);
  At(0.4);
  const double ahead = pacer_.Ahead(8640);
  pacer_.Pause();
  pacer_.Pause();  // twice is once
  EXPECT_TRUE(pacer_.Paused());
  At(30.4);  // half a minute away
  EXPECT_NEAR(pacer_.Real(), 0.4, 1e-9);
  pacer_.Resume();
  EXPECT_FALSE(pacer_.Paused());
  // It goes on where it stood: 0.6 s still to wait and no stall, the sound
  // queue and the chunk being played as they were.
  EXPECT_NEAR(pacer_.Real(), 0.4, 1e-9);
  EXPECT_NEAR(pacer_.CatchUp(1.0), 1.0, 1e-9);
  EXPECT_NEAR(pacer_.Ahead(8640), ahead, 1e-9);
  At(30.65);
  EXPECT_NEAR(pacer_.Real(), 0.65, 1e-9);
  pacer_.Resume();  // not paused: nothing
  EXPECT_NEAR(pacer_.Real(), 0.65, 1e-9);
}

}  // namespace
}  // namespace kel
