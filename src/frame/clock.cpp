// The clock, chance, pauses, the drawing pace and the end.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "frame/frame_state.h"
#include "frame/services.h"

namespace kel {
namespace detail {

// Turns drawing calls and pauses into time on the backend's clock and, while recording, on the
// replay's clock too. Drawing adds to a debt in the shared FrameState, which is slept off once it
// reaches a display frame or before a pause, so many small calls cost few sleeps. The time of day
// and the random numbers draw on that same state.
void PayPace() {
  FrameState& st = S();
  if (st.paceDebt > 0) {
    const double debt = st.paceDebt;
    st.paceDebt = 0;
    Sleep(debt);
  }
}

double GameNow() { return S().options.record ? S().replayClock.Now() : B().Now(); }

void Sleep(double seconds) {
  B().Sleep(seconds);
  if (S().options.record) S().replayClock.Sleep(seconds);
}

void Play(std::span<const ToneSegment> segments) {
  B().Play(segments);
  if (!S().options.record) return;
  S().replayClock.Play(TuneSamples(segments));
}

double PauseSeconds(int steps) {
  const FrameOptions& o = S().options;
  return std::max(0, steps) * o.pauseStep * o.oldSpeed / o.speed;
}

void DrawCall() {
  FrameState& st = S();
  ++st.drawingCalls;
  if (st.options.drawPace <= 0) return;
  // With the default pace, no debt and both speeds at 1, the 112th call is the first to reach a
  // sixtieth of a second.
  st.paceDebt += st.options.drawPace * st.options.oldSpeed / st.options.speed;
  if (st.paceDebt >= kFrameSeconds) {
    Show(PresentReason::Draw);
    PayPace();
  }
}

}  // namespace detail

using namespace detail;

double Seconds() {
  const FrameState& st = S();
  const bool recorded = st.options.record && st.options.recordedStartOfDay >= 0;
  const double start = recorded ? st.options.recordedStartOfDay : B().StartOfDay();
  double t = start + GameNow();
  // The day's second; within the next day one subtraction is as exact.
  if (t >= 86400 && t < 2 * 86400.0) {
    t -= 86400;
  } else if (!(t >= 0 && t < 86400)) {
    t = std::fmod(t, 86400.0);
  }
  // The small addition keeps a hundredth that rounding left just short: 0.29 * 100 comes out below
  // 29 and would otherwise read as 0.28.
  return std::floor(t * 100 + 1e-6) / 100;
}

double Random() {
  std::uint32_t& x = S().rng;
  // Unsigned wrapping leaves the low 24 bits right, so the result stays from 0 to below 1.
  x = (x * 0xFD43FDu + 0xC39EC3u) & 0xFFFFFFu;
  return double(x) / double(1u << 24);
}

void Randomize(double seed) {
  const float f = static_cast<float>(seed);
  std::uint32_t bits;
  static_assert(sizeof bits == sizeof f);
  std::memcpy(&bits, &f, sizeof bits);
  S().rng = ((bits >> 8) ^ (bits << 8) ^ 0x50000u) & 0xFFFFFFu;
}

void Pause(int steps) {
  PayPace();
  if (S().options.trace) TraceEvent("pause", std::to_string(steps));
  Show(PresentReason::Pause);
  Sleep(PauseSeconds(steps));
}

void EndProgram() {
  TraceEvent("end", "0");
  Show(PresentReason::End);
  throw ProgramEnd{0, {}};
}

}  // namespace kel
