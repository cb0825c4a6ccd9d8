/*
 * Turns clock seconds into real seconds at a changeable rate, and ties the game's time to them by
 * an offset. Sleeps and tunes heard on the clock move the game's time on and give back the real
 * moment to wait until; the waiting is left to the caller.
 */
#include "platform/realtime/pacer.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace kel {

Pacer::Pacer(Clock clock, double chunk)
    : clock_(std::move(clock)),
      chunk_(chunk),
      mark_(clock_()),
      lastPull_(-std::numeric_limits<double>::infinity()) {}

double Pacer::Real() const { return paused_ ? real_ : real_ + (clock_() - mark_) * rate_; }

void Pacer::SetRate(double rate) {
  if (!(rate > 0) || rate == rate_) return;
  // What ran at the old rate is banked first: 10 seconds at rate 1, then rate 8, would otherwise
  // read 80 at once.
  if (!paused_) {
    real_ = Real();
    mark_ = clock_();
  }
  rate_ = rate;
}

double Pacer::Sleep(double seconds, bool sounding) {
  if (seconds > 0) game_ += seconds;
  return CatchUp(Due() - (sounding ? kLead : 0));
}

double Pacer::CatchUp(double until) {
  const double now = Real();
  if (now <= until + kMaxLag * rate_) return until;
  game_ = now - offset_;
  return now;
}

void Pacer::KeyTaken() { game_ = std::max(game_, Real() - offset_); }

void Pacer::ContinueAt(double game) {
  game_ = game;
  offset_ = Real() - game;
  lastTuneEnd_ = -1;
}

void Pacer::TuneQueued(double length, double heardAt) {
  game_ += length;
  lastTuneEnd_ = game_;
  offset_ = heardAt - game_;
}

double Pacer::TunePlayed(double length) {
  game_ += length;
  lastTuneEnd_ = game_;
  return CatchUp(Due());
}

// Before the first pull lastPull_ is minus infinity, so nothing counts as playing; 0.004 s after
// one, a 0.010 chunk has 0.006 left.
double Pacer::Ahead(std::uint32_t queuedBytes) {
  const double now = Real();
  if (queuedBytes < lastQueued_) lastPull_ = now;
  lastQueued_ = queuedBytes;
  // The chunk taken at lastPull_ is being played.
  const double playing = std::max(0.0, chunk_ - (now - lastPull_));
  return double(queuedBytes) / kBytesPerSecond + playing;
}

void Pacer::Pause() {
  if (paused_) return;
  real_ = Real();
  paused_ = true;
}

void Pacer::Resume() {
  if (!paused_) return;
  mark_ = clock_();
  paused_ = false;
}

}  // namespace kel
