// The voice laid over the speaker's tunes: the tunes step back while it
// speaks and come back after, the same however the stream is cut up.
#include "platform/audio/voice_mix.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/audio/sample_queue.h"

namespace kel {
namespace {

// Lays a constant voice over a constant tune, so that a single output sample shows how far the
// tune has been turned down at that moment. The timing test reads samples at moments reckoned from
// the duck constants, and the next one demands identical output for different piece sizes. The
// last two feed small hand-made buffers to a VoiceMixer and to a SampleQueue with an overlay.
constexpr std::int16_t kTune = 8000;
// Even at full level the two add up to 9000, far from the 16-bit limit, so clipping cannot disturb
// the timing checks.
constexpr std::int16_t kSaid = 1000;

// Used both to build the stream and to look into it, so 1.0 s lands exactly on the voice's first
// sample.
std::size_t Samples(double seconds) { return std::size_t(seconds * kSampleRate); }

// A steady tune with a voice from 1 s to 2 s.
struct Stream {
  std::vector<std::int16_t> tune = std::vector<std::int16_t>(Samples(3), kTune);
  // A second of zeros, then a second of voice. The vector ends a second before the tune does, so
  // the mixer also meets pieces with no voice samples.
  std::vector<std::int16_t> voice = [] {
    std::vector<std::int16_t> v(Samples(2), 0);
    std::fill(v.begin() + std::ptrdiff_t(Samples(1)), v.end(), kSaid);
    return v;
  }();

  // Mixed `piece` samples at a time.
  std::vector<std::int16_t> Mixed(std::size_t piece, double gain = 1) const {
    // One mixer serves all pieces of a call, since the fade has to carry on from one piece to the
    // next; a new call starts afresh.
    VoiceMixer mixer;
    std::vector<std::int16_t> out = tune;
    for (std::size_t at = 0; at < out.size(); at += piece) {
      const std::size_t n = std::min(piece, out.size() - at);
      // Past the voice's end this is 0; the test comes first because the unsigned subtraction
      // would wrap.
      const std::size_t v = at < voice.size() ? std::min(n, voice.size() - at) : 0;
      // The offset is held at the voice's size, as subspan may not start beyond the end even for
      // an empty piece.
      mixer.Mix(std::span(out).subspan(at, n),
                std::span(voice).subspan(std::min(at, voice.size()), v), gain);
    }
    return out;
  }
};

TEST(VoiceMixer, TheTunesStepBackWhileTheVoiceSpeaksAndComeBackAfter) {
  const Stream s;
  const std::vector<std::int16_t> out = s.Mixed(s.tune.size());
  const auto at = [&](double t) { return out[Samples(t)]; };
  const auto under = std::int16_t(kTune * kMusicUnderVoice + kSaid);
  EXPECT_EQ(at(0.5), kTune) << "no voice yet: the tune as it is";
  // The fade may already have begun on this sample, hence the slack of 10 around 9000.
  EXPECT_NEAR(at(1.0), kTune + kSaid, 10) << "the voice's first sample, the tune not yet back";
  EXPECT_LT(at(1.0 + kDuckDown / 2), kTune + kSaid);
  EXPECT_GT(at(1.0 + kDuckDown / 2), under);
  EXPECT_EQ(at(1.0 + kDuckDown + 0.001), under);
  EXPECT_EQ(at(1.99), under);
  // The voice has ended, so kSaid is missing from the sum, yet the tune is still held down.
  EXPECT_EQ(at(2.0 + kDuckHold - 0.001), std::int16_t(kTune * kMusicUnderVoice))
      << "between words the tune stays back";
  EXPECT_GT(at(2.0 + kDuckHold + kDuckUp / 2), std::int16_t(kTune * kMusicUnderVoice));
  EXPECT_LT(at(2.0 + kDuckHold + kDuckUp / 2), kTune);
  EXPECT_EQ(at(2.0 + kDuckHold + kDuckUp + 0.001), kTune) << "and then comes back";

  // The gain acts on the voice alone: 1000 becomes 500 and the tune steps back as far as before.
  const std::vector<std::int16_t> quieter = s.Mixed(s.tune.size(), 0.5);
  EXPECT_EQ(quieter[Samples(1.5)], std::int16_t(kTune * kMusicUnderVoice + kSaid / 2))
      << "the voice at the player's volume";
}

TEST(VoiceMixer, TheSameWhateverPiecesTheStreamComesIn) {
  const Stream s;
  const std::vector<std::int16_t> whole = s.Mixed(s.tune.size());
  for (std::size_t piece : {1, 7, 480, 1024, 48000}) EXPECT_EQ(s.Mixed(piece), whole) << piece;
}

TEST(VoiceMixer, ClipsAtFullScale) {
  VoiceMixer mixer;
  std::vector<std::int16_t> mix = {32767, -32767, 100};
  const std::vector<std::int16_t> voice = {32767, -32767, 200};
  mixer.Mix(mix, voice, 2.0);
  EXPECT_EQ(mix[0], 32767);
  EXPECT_EQ(mix[1], -32767);
  // The voice gives 200 * 2 = 400; anything above that is the tune, not yet faded out.
  EXPECT_GT(mix[2], 400);
}

// The device's side: the queued tunes, silence past them, and what is laid
// over both.
TEST(SampleQueue, PullsTheTunesThenSilenceWithTheOverlayOverBoth) {
  // Adds 5 to tune and silence alike, which shows in the last digit, and counts its calls.
  // Declared before the queue, it outlives the pointer the queue is given.
  struct Steady : SoundOverlay {
    void MixOver(std::span<std::int16_t> out) override {
      for (std::int16_t& s : out) s = std::int16_t(s + 5);
      ++pulls;
    }
    bool Sounding() override { return true; }
    int pulls = 0;
  } over;
  SampleQueue queue;
  const std::vector<std::int16_t> tune = {10, 20, 30};
  queue.Push(tune);
  // Filled with 99 so that samples the queue failed to overwrite with silence would show.
  std::vector<std::int16_t> out(5, 99);
  queue.Pull(out);
  EXPECT_EQ(out, (std::vector<std::int16_t>{10, 20, 30, 0, 0})) << "no overlay yet";
  EXPECT_EQ(queue.Size(), 0u);
  queue.SetOverlay(&over);
  queue.Push(tune);
  // Takes 10 and 20 and leaves 30 queued, so the next pull starts with 30 + 5 = 35 and goes on
  // with 0 + 5.
  queue.Pull(std::span(out).first(2));
  EXPECT_EQ(queue.Size(), 1u);
  queue.Pull(out);
  EXPECT_EQ(out, (std::vector<std::int16_t>{35, 5, 5, 5, 5}));
  queue.SetOverlay(nullptr);
  queue.Pull(out);
  // Only the two pulls made while the overlay was set count.
  EXPECT_EQ(over.pulls, 2);
  EXPECT_EQ(out, std::vector<std::int16_t>(5, 0));
}

}  // namespace
}  // namespace kel
