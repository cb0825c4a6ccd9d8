// The virtual clock of headless runs, in ticks of 1/240000 s: whole samples
// (5 ticks), pause steps (24) and display frames (4000) alike. A recording
// keeps one beside the window's clock, so the game reads the very time its
// replay will read, whatever the real clock did meanwhile.
#pragma once

#include <cmath>
#include <cstdint>

#include "frame/backend.h"

namespace kel {

// std::llround inline, halves away from zero (|x| < 2^63): a long silent
// replay's pauses and lines call it millions of times. The part below the
// whole number is exact in a double.
inline std::int64_t NearestWhole(double x) {
  const auto n = static_cast<std::int64_t>(x);
  const double rest = x - static_cast<double>(n);
  return rest >= 0.5 ? n + 1 : rest <= -0.5 ? n - 1 : n;
}

class VirtualClock {
 public:
  static constexpr std::int64_t kTicksPerSecond = 240000;
  static constexpr std::int64_t kTicksPerSample = kTicksPerSecond / kSampleRate;

  double Now() const { return double(ticks_) / kTicksPerSecond; }
  std::int64_t Ticks() const { return ticks_; }
  double Carry() const { return carry_; }

  // A pause or a display frame. The part of a tick left over is carried,
  // so many short pauses (at a low --speed) add up to their true sum.
  void Sleep(double seconds) {
    if (seconds <= 0) return;
    const double exact = seconds * kTicksPerSecond + carry_;
    const std::int64_t n = NearestWhole(exact);
    carry_ = exact - double(n);
    ticks_ += n;
  }
  void Play(std::int64_t samples) { ticks_ += samples * kTicksPerSample; }

  // A key script's {wait S} in whole ticks, apart from the pauses' carry.
  static std::int64_t WaitTicks(double seconds) {
    return static_cast<std::int64_t>(std::llround(seconds * kTicksPerSecond));
  }
  // The clock moves on to `ticks`, never back.
  void AdvanceTo(std::int64_t ticks) {
    if (ticks > ticks_) ticks_ = ticks;
  }

 private:
  std::int64_t ticks_ = 0;
  double carry_ = 0;
};

}  // namespace kel
