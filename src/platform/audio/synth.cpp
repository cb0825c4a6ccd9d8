#include "platform/audio/synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kel {
namespace {

// Each tone is a sum of the square's odd harmonics up to 20 kHz, read from a
// wavetable of one period. A tone has a constant frequency, so nothing above
// the Nyquist limit is ever made and no alias can fold back; summing the
// harmonics per sample would cost up to 150 oscillators on the low notes,
// the table costs one lookup for every pitch. The waveform depends only on
// how many harmonics fit, so pitches with the same count share a table.
// Linear interpolation between 4096 points per period leaves its own images
// some 90 dB down.
constexpr double kTopHarmonic = 20000;  // Hz
constexpr int kTableBits = 12;
constexpr int kTableSize = 1 << kTableBits;
constexpr int kMaxPartials = 512;   // enough for tones down to 20 Hz
constexpr std::int64_t kRamp = 72;  // samples of fade at a tone's edges

// Odd harmonics of freq below kTopHarmonic; 0 if even the fundamental lies
// above the Nyquist limit.
int Partials(double freq) {
  if (freq >= kSampleRate / 2.0) return 0;
  const int n = static_cast<int>((kTopHarmonic / freq + 1) / 2);
  return std::clamp(n, 1, kMaxPartials);
}

// The table's value at phase (0 <= phase < 1), between its points.
double Read(const float* wave, double phase) {
  const double x = phase * kTableSize;
  const int j = static_cast<int>(x);
  return wave[j] + (wave[j + 1] - wave[j]) * (x - j);
}

double Advance(double phase, double dt) {
  phase += dt;
  return phase >= 1 ? phase - 1 : phase;
}

}  // namespace

const std::vector<float>& SquareSynth::Table(int partials) {
  std::vector<float>& table = tables_[partials];
  if (!table.empty()) return table;
  std::vector<double> sine(kTableSize);
  for (int j = 0; j < kTableSize; ++j) sine[j] = std::sin(2 * std::numbers::pi * j / kTableSize);
  table.resize(kTableSize + 1);  // the last point repeats the first for interpolation
  for (int j = 0; j < kTableSize; ++j) {
    double v = 0;
    for (int m = 0; m < partials; ++m) {
      const int k = 2 * m + 1;
      v += sine[(std::int64_t(k) * j) & (kTableSize - 1)] / k;
    }
    table[j] = static_cast<float>(v * 4 / std::numbers::pi);
  }
  table[kTableSize] = table[0];
  return table;
}

void SquareSynth::Render(std::span<const ToneSegment> segments, std::vector<std::int16_t>& out) {
  for (std::size_t s = 0; s < segments.size(); ++s) {
    const ToneSegment& seg = segments[s];
    const int partials = seg.freq > 0 ? Partials(seg.freq) : 0;
    if (partials == 0) {
      out.insert(out.end(), static_cast<std::size_t>(seg.samples), 0);
      sounding_ = false;
      continue;
    }
    const bool fadeIn = !sounding_;
    const bool fadeOut = s + 1 == segments.size() || segments[s + 1].freq <= 0;
    const std::int64_t ramp = std::min(kRamp, seg.samples / 2);
    const double dt = seg.freq / kSampleRate;
    const float* wave = Table(partials).data();
    // Straight after a tone of another waveform, that tone runs on and fades
    // out while this one fades in, so the join does not jump.
    const float* fading = !fadeIn && wave != wave_ ? wave_ : nullptr;
    double fadingPhase = phase_;
    const double gain = volume_ * 32767;
    const std::size_t base = out.size();
    out.resize(base + static_cast<std::size_t>(seg.samples));
    std::int16_t* dst = out.data() + base;
    for (std::int64_t i = 0; i < seg.samples; ++i) {
      double v = Read(wave, phase_);
      if (fading && i < ramp) {
        const double a = double(i) / ramp;
        v = a * v + (1 - a) * Read(fading, fadingPhase);
        fadingPhase = Advance(fadingPhase, dt_);
      }
      double env = 1;
      if (fadeIn && i < ramp) env = double(i) / ramp;
      if (fadeOut && seg.samples - i <= ramp)
        env = std::min(env, double(seg.samples - i - 1) / ramp);
      dst[i] = static_cast<std::int16_t>(std::clamp(std::lround(v * env * gain), -32767L, 32767L));
      phase_ = Advance(phase_, dt);
    }
    wave_ = wave;
    dt_ = dt;
    sounding_ = !fadeOut;
    if (fadeOut) phase_ = 0;
  }
}

}  // namespace kel
