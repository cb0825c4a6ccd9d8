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

void RecordPollsEnded() {
  FrameState& st = S();
  if (st.pollStretchFrom < 0) return;
  // The replay must find no key at any of these polls: wait a tick past
  // the last one (the game has moved on since, so no time is added).
  if (st.options.record) {
    Write(Wait(st.pollStretchLast - st.pollStretchFrom + 5e-6), false);
  }
  st.pollStretchFrom = st.pollStretchLast = -1;
}

}  // namespace kel::detail
