// The speaker: a band-limited square wave. The window and the headless WAV
// render through the same code.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "frame/backend.h"

namespace kel {

class SquareSynth {
 public:
  explicit SquareSynth(double volume = 0.22) : volume_(volume) {}
  // Appends exactly the segments' samples. A tone that starts after silence
  // fades in, one followed by silence fades out (about 1.5 ms), so note
  // edges do not click; the phase runs on across calls.
  void Render(std::span<const ToneSegment> segments, std::vector<std::int16_t>& out);

 private:
  double volume_;
  double phase_ = 0;
  bool sounding_ = false;
};

}  // namespace kel
