// How clean a steady tone is: its spectrum through a Blackman-Harris window,
// split into the note's harmonics and everything else.
#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <numbers>
#include <span>
#include <vector>

#include "frame/backend.h"

namespace kel {

struct ToneSpectrum {
  double fundamental = 0;  // amplitude of the note, in sample units
  double worstDb = 0;      // strongest other component, dB below the fundamental
  double worstHz = 0;      // where it lies
};

inline void Fft(std::vector<std::complex<double>>& a) {
  const std::size_t n = a.size();
  for (std::size_t i = 1, j = 0; i < n; ++i) {
    std::size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  std::vector<std::complex<double>> twiddle(n / 2);
  for (std::size_t k = 0; k < n / 2; ++k)
    twiddle[k] = std::polar(1.0, -2 * std::numbers::pi * double(k) / double(n));
  for (std::size_t len = 2; len <= n; len <<= 1) {
    for (std::size_t i = 0; i < n; i += len) {
      for (std::size_t k = 0; k < len / 2; ++k) {
        const std::complex<double> w = twiddle[k * (n / len)];
        const std::complex<double> u = a[i + k], v = a[i + k + len / 2] * w;
        a[i + k] = u + v;
        a[i + k + len / 2] = u - v;
      }
    }
  }
}

// Looks at the largest power-of-two stretch from the start of samples.
// Bins within the window's main lobe (and a little) of a harmonic of freq
// count as the note; DC counts as something else.
inline ToneSpectrum MeasureTone(std::span<const std::int16_t> samples, double freq) {
  std::size_t n = 1;
  while (2 * n <= samples.size()) n *= 2;
  std::vector<std::complex<double>> a(n);
  double sum = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const double x = 2 * std::numbers::pi * double(i) / double(n);
    const double w =
        0.35875 - 0.48829 * std::cos(x) + 0.14128 * std::cos(2 * x) - 0.01168 * std::cos(3 * x);
    a[i] = samples[i] * w;
    sum += w;
  }
  Fft(a);
  const double binHz = double(kSampleRate) / double(n);
  constexpr double kLobe = 5;  // bins either side of a harmonic
  ToneSpectrum t;
  double worst = 0;
  for (std::size_t b = 0; b <= n / 2; ++b) {
    const double hz = double(b) * binHz;
    const double amp = 2 * std::abs(a[b]) / sum;
    const double k = std::round(hz / freq);
    if (k >= 1 && std::fabs(hz - k * freq) <= kLobe * binHz) {
      if (k == 1) t.fundamental = std::max(t.fundamental, amp);
    } else if (amp > worst) {
      worst = amp;
      t.worstHz = hz;
    }
  }
  t.worstDb = 20 * std::log10(t.fundamental / std::max(worst, 1e-12));
  return t;
}

}  // namespace kel
