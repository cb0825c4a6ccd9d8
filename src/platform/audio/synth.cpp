#include "platform/audio/synth.h"

#include <algorithm>
#include <cmath>

namespace kel {
namespace {

constexpr std::int64_t kRamp = 72;  // samples of fade at a tone's edges

// Correction of a naive step near a discontinuity (polynomial band-limited step).
double PolyBlep(double t, double dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1;
  }
  if (t > 1 - dt) {
    t = (t - 1) / dt;
    return t * t + t + t + 1;
  }
  return 0;
}

}  // namespace

void SquareSynth::Render(std::span<const ToneSegment> segments, std::vector<std::int16_t>& out) {
  for (std::size_t s = 0; s < segments.size(); ++s) {
    const ToneSegment& seg = segments[s];
    if (seg.freq <= 0) {
      out.insert(out.end(), static_cast<std::size_t>(seg.samples), 0);
      sounding_ = false;
      continue;
    }
    const bool fadeIn = !sounding_;
    const bool fadeOut = s + 1 == segments.size() || segments[s + 1].freq <= 0;
    const std::int64_t ramp = std::min(kRamp, seg.samples / 2);
    const double dt = std::min(seg.freq / kSampleRate, 0.5);
    for (std::int64_t i = 0; i < seg.samples; ++i) {
      double v = phase_ < 0.5 ? 1.0 : -1.0;
      v += PolyBlep(phase_, dt);
      v -= PolyBlep(std::fmod(phase_ + 0.5, 1.0), dt);
      double env = 1;
      if (fadeIn && i < ramp) env = double(i) / ramp;
      if (fadeOut && seg.samples - i <= ramp)
        env = std::min(env, double(seg.samples - i - 1) / ramp);
      out.push_back(static_cast<std::int16_t>(std::lround(v * env * volume_ * 32767)));
      phase_ += dt;
      if (phase_ >= 1) phase_ -= 1;
    }
    sounding_ = !fadeOut;
    if (fadeOut) phase_ = 0;
  }
}

}  // namespace kel
