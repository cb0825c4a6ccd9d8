// Recording a run as a key script: the keys as the game reads them, one
// line per key wait or typed line, and the game's own time that passed
// before a key as {wait S}, so that a replay on the virtual clock waits,
// polls and seeds its chance exactly as the recorded run did.
#include <cstdio>
#include <ostream>
#include <string>

#include "frame/frame_state.h"

namespace kel::detail {
namespace {

// Seconds as the key script reads them: microseconds, enough to land on the
// same tick of the virtual clock.
std::string Wait(double seconds) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "{wait %.6f}", seconds);
  return buf;
}

void Write(const std::string& text, bool endsLine) {
  std::ostream* out = S().options.record;
  if (!out) return;
  *out << text;
  if (endsLine) *out << '\n';
  out->flush();  // a crash or a closed window still leaves the keys so far
}

}  // namespace

void RecordKey(const Key& key, double waited, bool inLine) {
  if (!S().options.record) return;
  std::string text;
  if (waited > 0) text += Wait(waited);
  // Blanks inside a typed line read as typed; a lone blank is named.
  text += inLine && key.code == ' ' ? std::string(" ") : KeyName(key);
  const bool endsLine = !inLine || key.code == 13;
  Write(text, endsLine);
}

void RecordEmptyPoll(double at) {
  FrameState& st = S();
  if (st.pollStretchFrom < 0) st.pollStretchFrom = at;
  st.pollStretchLast = at;
}

void RecordPollsEnded(double now) {
  FrameState& st = S();
  if (st.pollStretchFrom < 0) return;
  // The replay must find no key at any of these polls: wait until halfway
  // between the last of them and now (the game has moved on since, so the
  // replay's clock is not held back).
  if (st.options.record) {
    Write(Wait((st.pollStretchLast + now) / 2 - st.pollStretchFrom), false);
  }
  st.pollStretchFrom = st.pollStretchLast = -1;
}

double PolledFor(double keyAt) {
  const FrameState& st = S();
  if (st.pollStretchFrom < 0) return 0;
  // Halfway between the last empty poll and the one that took the key, so
  // the replay takes it at the same poll whatever the clocks' last digits.
  return (st.pollStretchLast + keyAt) / 2 - st.pollStretchFrom;
}

}  // namespace kel::detail
