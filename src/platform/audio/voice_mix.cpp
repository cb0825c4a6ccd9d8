/*
 * Moves the tunes' factor a small step per sample, down while the voice sounds or briefly pauses
 * and up afterwards, then adds the voice.
 */
#include "platform/audio/voice_mix.h"

#include <algorithm>
#include <cmath>

namespace kel {
namespace {

constexpr double kDownStep = (1 - kMusicUnderVoice) / (kDuckDown * kSampleRate);
constexpr double kUpStep = (1 - kMusicUnderVoice) / (kDuckUp * kSampleRate);

}  // namespace

void VoiceMixer::Mix(std::span<std::int16_t> mix, std::span<const std::int16_t> voice,
                     double gain) {
  for (std::size_t i = 0; i < mix.size(); ++i) {
    const int v = i < voice.size() ? voice[i] : 0;
    if (v != 0) {
      quietFor_ = 0;
    } else if (quietFor_ <= kHoldSamples) {
      // Stops at kHoldSamples + 1, enough for Settled and without growing through long silence.
      ++quietFor_;
    }
    if (quietFor_ <= kHoldSamples) {
      duck_ = std::max(kMusicUnderVoice, duck_ - kDownStep);
    } else if (duck_ < 1) {
      duck_ = std::min(1.0, duck_ + kUpStep);
    }
    // Nothing to change, so the sample skips rounding and clipping.
    if (duck_ >= 1 && v == 0) continue;
    const long s = std::lround(mix[i] * duck_ + v * gain);
    mix[i] = static_cast<std::int16_t>(std::clamp(s, -32767L, 32767L));
  }
}

}  // namespace kel
