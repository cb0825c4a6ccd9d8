// The window's speaker against a sound device that stops taking sound for a
// while, on a clock the test turns by hand.
#include "platform/audio/sound_path.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

namespace kel {
namespace {

constexpr double kChunk = 0.010;
constexpr std::size_t kChunkSamples = 480;

// Takes a chunk from its queue every 10 ms of the clock, except while it
// stalls: from `stallFrom` to `stallTo`, or, when wedged, from `stallFrom`
// until it is opened anew after `stallTo`. A sleeping one plays nothing for
// `sleeps` seconds after each opening; one that `tells` says so when asked
// (as a sound server does) and meanwhile takes a buffer of 30 ms it plays
// once awake, one that does not is seen only by its queue.
class FakeDevice : public SoundDevice {
 public:
  explicit FakeDevice(const double& clock) : clock_(clock) {}

  double stallFrom = 1e9, stallTo = 1e9;
  bool wedged = false;
  bool fails = false;
  double sleeps = 0;
  bool tells = false;
  int opens = 0;
  struct Chunk {
    double at;
    int peak;
  };
  std::vector<Chunk> heard;

  bool Open(std::string* error, double* chunk, std::string* about) override {
    if (fails) {
      *error = "no sound card";
      return false;
    }
    ++opens;
    open_ = true;
    openedAt_ = clock_;
    nextPull_ = clock_;
    *chunk = kChunk;
    *about = "fake";
    return true;
  }
  void Close() override {
    open_ = false;
    queue_.clear();
    buffer_.clear();
  }
  std::uint32_t QueuedBytes() const override { return std::uint32_t(2 * queue_.size()); }
  void Queue(std::span<const std::int16_t> samples) override {
    EXPECT_TRUE(open_);
    queue_.insert(queue_.end(), samples.begin(), samples.end());
  }
  void Clear() override { queue_.clear(); }
  void Hold(bool held) override { held_ = held; }
  void SetOverlay(SoundOverlay* overlay) override { overlay_ = overlay; }
  bool Playing(bool* playing) override {
    if (!tells) return false;
    *playing = open_ && !Asleep(clock_);
    return true;
  }
  bool Delay(double* seconds) const override {
    if (!tells) return false;
    *seconds = double(buffer_.size() + queue_.size()) / kSampleRate;
    return true;
  }

  // A chunk is taken while there are tunes queued or the overlay sounds;
  // the overlay is mixed over it.
  void RunTo(double now) {
    while (open_ && nextPull_ <= now) {
      const bool over = overlay_ && overlay_->Sounding();
      if (Asleep(nextPull_)) {
        // A server's buffer filled from the queue, not played yet.
        while (tells && buffer_.size() < 3 * kChunkSamples && !queue_.empty()) {
          buffer_.push_back(queue_.front());
          queue_.pop_front();
        }
      } else if (!held_ && !Stalled(nextPull_) && (!queue_.empty() || !buffer_.empty() || over)) {
        queue_.insert(queue_.begin(), buffer_.begin(), buffer_.end());
        buffer_.clear();
        std::vector<std::int16_t> chunk(kChunkSamples, 0);
        const std::size_t n = std::min(kChunkSamples, queue_.size());
        std::copy_n(queue_.begin(), n, chunk.begin());
        queue_.erase(queue_.begin(), queue_.begin() + std::ptrdiff_t(n));
        if (overlay_) overlay_->MixOver(chunk);
        int peak = 0;
        for (std::int16_t v : chunk) peak = std::max(peak, std::abs(int(v)));
        heard.push_back({nextPull_, peak});
      }
      nextPull_ += kChunk;
    }
  }

  // How many chunks with a tune in them were heard from `from` on, and
  // when the first of them was.
  int Loud(double from, double* first) const {
    int n = 0;
    for (const Chunk& c : heard) {
      if (c.at < from || c.peak < 5000) continue;
      if (n++ == 0) *first = c.at;
    }
    return n;
  }

  // The loudest chunk heard between two moments.
  int Peak(double from, double to) const {
    int peak = 0;
    for (const Chunk& c : heard) {
      if (c.at >= from && c.at < to) peak = std::max(peak, c.peak);
    }
    return peak;
  }

 private:
  bool Asleep(double t) const { return t < openedAt_ + sleeps; }
  bool Stalled(double t) const {
    if (t >= stallFrom && t < stallTo) return true;
    return wedged && t >= stallFrom && openedAt_ < stallTo;
  }

  const double& clock_;
  bool open_ = false;
  bool held_ = false;
  double openedAt_ = 0;
  double nextPull_ = 0;
  std::deque<std::int16_t> queue_;
  std::vector<std::int16_t> buffer_;
  SoundOverlay* overlay_ = nullptr;
};

// A voice of a given length, at a level of its own.
class FakeVoice : public SoundOverlay {
 public:
  static constexpr int kLevel = 3000;
  void Say(double seconds) { left_ = std::size_t(seconds * kSampleRate); }
  void MixOver(std::span<std::int16_t> out) override {
    for (std::int16_t& s : out) {
      if (left_ == 0) return;
      s = std::int16_t(s + kLevel);
      --left_;
    }
  }
  bool Sounding() override { return left_ > 0; }

 private:
  std::size_t left_ = 0;
};

class FakeHost : public SoundHost {
 public:
  FakeHost(double& clock, FakeDevice& device) : clock_(clock), device_(device) {}
  std::vector<std::string> told;

  bool Service() override {
    device_.RunTo(clock_);
    return true;
  }
  void Nap(double seconds) override {
    clock_ += std::max(seconds, 1e-6);
    device_.RunTo(clock_);
  }
  void Log(const std::string&) override {}
  void NoSound(const std::string& reason) override { told.push_back(reason); }

 private:
  double& clock_;
  FakeDevice& device_;
};

// A device, the window around it and the speaker, on one clock.
struct Rig {
  double clock = 0;  // the test's own seconds; the pacer starts at 0
  FakeDevice device{clock};
  FakeHost host{clock, device};
  Pacer pacer{[this] { return clock; }, kChunk};
  SoundPath sound{pacer, device, host, 100, false};

  // Half-second notes one after the other; the moments each came back.
  std::vector<double> PlayNotes(int count) {
    std::vector<double> back;
    const ToneSegment note{440, 24000};
    for (int i = 0; i < count; ++i) {
      sound.Play(std::span<const ToneSegment>(&note, 1));
      back.push_back(clock);
    }
    return back;
  }
};

TEST(SoundPathTest, AStalledDeviceIsHeardAgainAndTheGameKeepsItsPaceMeanwhile) {
  struct Case {
    const char* what;
    bool wedged;
    int reopenedAtLeast;
  };
  for (const Case& c : {Case{"stalls and goes on by itself", false, 0},
                        Case{"takes nothing until opened anew", true, 1}}) {
    SCOPED_TRACE(c.what);
    Rig rig;
    rig.device.stallFrom = 1.2;
    rig.device.stallTo = 2.6;
    rig.device.wedged = c.wedged;
    const std::vector<double> back = rig.PlayNotes(12);
    // Each note comes back at its place on the game's clock (less the lead
    // of queued sound): the one the stall hits at most the wait to notice
    // it late, the rest neither waiting for the device nor rushing.
    for (std::size_t i = 0; i < back.size(); ++i) {
      const double place = 0.5 * double(i + 1) - rig.sound.Lead();
      EXPECT_GE(back[i], place - 0.02) << "note " << i;
      EXPECT_LE(back[i], place + SoundPath::kStall) << "note " << i;
    }
    EXPECT_NEAR(back.back(), 6.0 - rig.sound.Lead(), 0.02);
    EXPECT_NEAR(rig.pacer.Game(), 6.0, 0.06);
    EXPECT_GT(rig.device.Peak(0, 1.2), 5000);
    EXPECT_EQ(rig.device.Peak(1.2, 2.6), 0);
    // Heard again soon after the stall, to the end.
    EXPECT_GT(rig.device.Peak(2.6, 3.8), 5000);
    EXPECT_GT(rig.device.Peak(5.0, 6.0), 5000);
    EXPECT_TRUE(rig.sound.Live());
    EXPECT_GE(rig.sound.Reopened(), c.reopenedAtLeast);
    EXPECT_TRUE(rig.host.told.empty());
  }
}

TEST(SoundPathTest, ADeviceThatCannotBeOpenedIsToldOnceAndTheClockKeepsTheTime) {
  Rig rig;
  rig.device.fails = true;
  const std::vector<double> back = rig.PlayNotes(4);
  ASSERT_EQ(rig.host.told.size(), 1u);
  EXPECT_EQ(rig.host.told[0], "no sound card");
  EXPECT_TRUE(rig.sound.Silent());
  EXPECT_NEAR(back.back(), 2.0, 0.01);
  EXPECT_NEAR(rig.pacer.Game(), 2.0, 1e-9);
}

TEST(SoundPathTest, TheDeviceIsLetGoAtALongKeyWaitAndTakenBackByTheNextTune) {
  Rig rig;
  rig.PlayNotes(1);
  EXPECT_EQ(rig.device.opens, 1);
  // The key wait: the end of the note is heard, then two seconds of silence.
  while (rig.sound.Live() && rig.clock < 10) rig.host.Nap(std::min(0.05, rig.sound.Idle()));
  EXPECT_FALSE(rig.sound.Live());
  EXPECT_NEAR(rig.clock, 0.5 + SoundPath::kIdle, 0.1);
  rig.pacer.KeyTaken();
  const double key = rig.clock;
  rig.PlayNotes(1);
  EXPECT_EQ(rig.device.opens, 2);
  EXPECT_GT(rig.device.Peak(key, key + 0.5), 5000);
  EXPECT_TRUE(rig.host.told.empty());
}

TEST(SoundPathTest, ADeviceThatWakesSlowlyLosesNoNoteOfTheFirstTune) {
  struct Case {
    const char* what;
    double sleeps;
    bool tells;
  };
  for (const Case& c : {Case{"awake at once, seen by its queue", 0, false},
                        Case{"a sink asleep 0.3 s, told by the server", 0.3, true},
                        Case{"asleep 0.3 s, seen only by its queue", 0.3, false},
                        Case{"asleep past the limit, told by the server", 1.2, true},
                        Case{"asleep past the limit, seen only by its queue", 1.2, false}}) {
    SCOPED_TRACE(c.what);
    Rig rig;
    rig.device.sleeps = c.sleeps;
    rig.device.tells = c.tells;
    // The window opens the device before its first picture.
    rig.sound.Ready();
    const bool inTime = c.sleeps <= SoundPath::kWake;
    EXPECT_NEAR(rig.clock, inTime ? c.sleeps : SoundPath::kWake, 0.02) << "waited for";
    const double picture = rig.pacer.Due();
    rig.PlayNotes(2);
    rig.host.Nap(1);
    // Both notes whole (100 chunks of 10 ms), the first with its picture;
    // past the limit, as soon as the device plays (after the silence queued
    // to see whether it does).
    double first = -1;
    EXPECT_EQ(rig.device.Loud(0, &first), 100);
    if (inTime) {
      EXPECT_NEAR(first, picture, 0.011);
    } else {
      EXPECT_GE(first, c.sleeps);
      EXPECT_LE(first, c.sleeps + 0.05);
    }
    EXPECT_EQ(rig.sound.Underruns(), 0);
    EXPECT_TRUE(rig.sound.Live());
    EXPECT_EQ(rig.device.opens, 1);
  }
}

TEST(SoundPathTest, AfterALongKeyWaitTheFirstTuneIsHeardWholeFromADeviceThatWakesSlowly) {
  Rig rig;
  rig.device.sleeps = 0.3;
  rig.device.tells = true;
  rig.sound.Ready();
  rig.PlayNotes(1);
  while (rig.sound.Live() && rig.clock < 10) rig.host.Nap(std::min(0.05, rig.sound.Idle()));
  ASSERT_FALSE(rig.sound.Live());
  // The key: the device taken back before the key's picture.
  rig.pacer.KeyTaken();
  const double key = rig.clock;
  rig.sound.Ready();
  EXPECT_EQ(rig.device.opens, 2);
  EXPECT_NEAR(rig.clock, key + 0.3, 0.02);
  const double picture = rig.pacer.Due();
  rig.PlayNotes(1);
  rig.host.Nap(1);
  double first = -1;
  EXPECT_EQ(rig.device.Loud(key, &first), 50);
  EXPECT_NEAR(first, picture, 0.011);
}

TEST(SoundPathTest, AServerThatAnswersButIsLateDelaysTheTuneRatherThanLosingIt) {
  // A loaded machine: the server's thread takes nothing for 0.6 s in the
  // middle of a note, though it answers.
  Rig rig;
  rig.device.tells = true;
  rig.device.stallFrom = 0.3;
  rig.device.stallTo = 0.9;
  rig.sound.Ready();
  rig.PlayNotes(4);
  rig.host.Nap(1);
  double first = -1;
  EXPECT_EQ(rig.device.Loud(0, &first), 200) << "every note whole, later";
  EXPECT_EQ(rig.sound.Reopened(), 0);
}

TEST(SoundPathTest, TheVoiceIsHeardThroughTheSpeakersDeviceWhichStaysWhileItSpeaks) {
  Rig rig;
  FakeVoice voice;
  rig.sound.SetOverlay(&voice);
  rig.PlayNotes(1);
  // A box comes up at the key wait after the note and is read for 3 s.
  voice.Say(3);
  rig.sound.Overlaid();
  const double said = rig.clock;
  auto waitForKey = [&] {
    while (rig.sound.Live() && rig.clock < 20) rig.host.Nap(std::min(0.05, rig.sound.Idle()));
  };
  waitForKey();
  EXPECT_EQ(rig.device.opens, 1) << "the speaker's device, kept while the voice speaks";
  EXPECT_GE(rig.device.Peak(said + 1, said + 2.9), FakeVoice::kLevel);
  EXPECT_NEAR(rig.clock, said + 3 + SoundPath::kIdle, 0.2) << "let go once it has been silent";
  // The next box, long after: the device is opened again for the voice.
  voice.Say(0.5);
  rig.sound.Overlaid();
  EXPECT_TRUE(rig.sound.Live());
  EXPECT_EQ(rig.device.opens, 2);
  const double next = rig.clock;
  waitForKey();
  EXPECT_GE(rig.device.Peak(next, next + 0.4), FakeVoice::kLevel);
  EXPECT_TRUE(rig.host.told.empty());
}

}  // namespace
}  // namespace kel
