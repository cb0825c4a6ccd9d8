// The speaker: a band-limited square wave. The window and the headless WAV
// render through the same code.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <vector>

#include "frame/backend.h"

namespace kel {

class SquareSynth {
 public:
  explicit SquareSynth(double volume = 0.22) : volume_(volume) {}
  // Appends exactly the segments' samples. A tone that starts after silence
  // fades in, one followed by silence fades out (about 1.5 ms), so note
  // edges do not click; from one tone straight into the next the phase runs
  // on and the waveforms crossfade over the same span.
  void Render(std::span<const ToneSegment> segments, std::vector<std::int16_t>& out);

 private:
  // One period of a square built from its first `partials` odd harmonics.
  const std::vector<float>& Table(int partials);

  double volume_;
  double phase_ = 0;
  bool sounding_ = false;
  const float* wave_ = nullptr;  // the last tone's table and phase step
  double dt_ = 0;
  std::map<int, std::vector<float>> tables_;
};

}  // namespace kel
