// Recording a run as a key script: the keys as the game reads them, one
// line per key wait or typed line, and the game's own time that passed
// before a key as {wait S}. The game meanwhile reads the time from the
// replay's own clock (FrameState::replayClock), so that the replay waits,
// polls and seeds its chance exactly as the recorded run did.
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>

#include "frame/frame_state.h"

namespace kel::detail {
namespace {

// Seconds as the key script gives them, in microseconds.
std::string WaitSeconds(double seconds) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.6f", seconds);
  return buf;
}

std::string Wait(const std::string& seconds) { return "{wait " + seconds + "}"; }

void Write(const std::string& text, bool endsLine) {
  std::ostream* out = S().options.record;
  if (!out) return;
  *out << text;
  if (endsLine) *out << '\n';
  out->flush();  // a crash or a closed window still leaves the keys so far
}

}  // namespace

void RecordKey(const Key& key, double waited, bool inLine, bool polled) {
  FrameState& st = S();
  if (!st.options.record) return;
  std::string text;
  if (waited > 0 || (polled && waited == 0)) {
    const std::string seconds = WaitSeconds(waited);
    text += Wait(seconds);
    // The replay's key wait moves its clock on by the wait as written.
    if (!polled) {
      const double written = std::strtod(seconds.c_str(), nullptr);
      st.replayClock.AdvanceTo(st.replayClock.Ticks() + VirtualClock::WaitTicks(written));
    }
  }
  // Blanks inside a typed line read as typed; a lone blank is named.
  text += inLine && key.code == ' ' ? std::string(" ") : KeyName(key);
  const bool endsLine = !inLine || key.code == 13;
  Write(text, endsLine);
}

void RecordEmptyPoll(double at) {
  FrameState& st = S();
  if (st.pollStretchFrom < 0) st.pollStretchFrom = at;
  st.pollStretchLast = at;
  ++st.emptyPolls;
}

void RecordPollsEnded(double now) {
  FrameState& st = S();
  if (st.pollStretchFrom < 0) return;
  // The replay must find no key at any of these polls: wait until halfway
  // between the last of them and now (the game has moved on since, so the
  // replay's clock is not held back).
  if (st.options.record) {
    Write(Wait(WaitSeconds((st.pollStretchLast + now) / 2 - st.pollStretchFrom)), false);
  }
  EndPollStretch();
}

double PolledFor(double keyAt) {
  const FrameState& st = S();
  if (st.pollStretchFrom < 0) return -1;
  // Halfway between the last empty poll and the one that took the key, so
  // the replay takes it at the same poll whatever the clocks' last digits.
  return (st.pollStretchLast + keyAt) / 2 - st.pollStretchFrom;
}

}  // namespace kel::detail
