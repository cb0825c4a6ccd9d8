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

// The game's own time as {wait S}, a day at most each as a key script takes
// them; *ticks: what the replay's clock moves on by them.
std::string Waits(double seconds, std::int64_t* ticks = nullptr) {
  std::string text;
  std::int64_t moved = 0;
  auto one = [&](double part) {
    const std::string written = WaitSeconds(part);
    text += Wait(written);
    moved += VirtualClock::WaitTicks(std::strtod(written.c_str(), nullptr));
  };
  for (; seconds > kLongestWait; seconds -= kLongestWait) one(kLongestWait);
  one(seconds);
  if (ticks) *ticks = moved;
  return text;
}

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
    std::int64_t ticks = 0;
    text += Waits(waited, &ticks);
    // The replay's key wait moves its clock on by the wait as written.
    if (!polled) st.replayClock.AdvanceTo(st.replayClock.Ticks() + ticks);
  }
  // Blanks inside a typed line read as typed; a lone blank is named.
  text += inLine && key.code == ' ' ? std::string(" ") : KeyName(key);
  const bool endsLine = !inLine || key.code == 13;
  Write(text, endsLine);
}

void RecordLeft(double waited) {
  if (waited <= 0) return;
  // A wait goes before the key that follows it, on that key's line.
  Write(Waits(waited), false);
}

void RecordCheckpoint(const std::string& where) {
  // Room entries come between key lines, never inside a typed line.
  Write(std::string(kCheckpointLine) + " " + where, true);
  B().Mark(where);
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
    Write(Waits((st.pollStretchLast + now) / 2 - st.pollStretchFrom), false);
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
