// The voice reading aloud laid over the speaker's tunes. While it speaks the
// tunes step back, so the voice stands a little above them; a short while
// after its last sound they come back. The window's sound device and the
// headless WAV mix through this, sample by sample, so a stream cut into
// pieces of any size mixes the same.
#pragma once

#include <cstdint>
#include <span>

#include "frame/backend.h"

namespace kel {

// The tunes' level while the voice speaks.
inline constexpr double kMusicUnderVoice = 0.35;
// Seconds the tunes take to step back, to come back, and how long the voice
// may be silent (between words and sentences) before they do.
inline constexpr double kDuckDown = 0.020;
inline constexpr double kDuckUp = 0.150;
inline constexpr double kDuckHold = 0.400;

class VoiceMixer {
 public:
  // `mix` holds the tunes' next samples; `voice` the voice's for the same
  // moments (shorter where it has no more). The voice is laid over at
  // `gain`, the result clipped at full scale.
  void Mix(std::span<std::int16_t> mix, std::span<const std::int16_t> voice, double gain);
  // The tunes are at their own level and no voice is to come back from.
  bool Settled() const { return duck_ >= 1 && quietFor_ > kHoldSamples; }

 private:
  static constexpr std::int64_t kHoldSamples = std::int64_t(kDuckHold * kSampleRate);
  double duck_ = 1;                           // the tunes' factor now
  std::int64_t quietFor_ = kHoldSamples + 1;  // samples since the voice's last sound
};

}  // namespace kel
