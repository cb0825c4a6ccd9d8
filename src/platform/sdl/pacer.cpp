/*
 * Keeps the game's time beside a real clock that stands still while paused: sleeps and tunes add
 * to game_, and being late by more than kMaxLag moves game_ up to the present instead of hurrying
 * to make it up.
 */
#include "platform/sdl/pacer.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace kel {

Pacer::Pacer(Clock clock, double chunk)
    : clock_(std::move(clock)),
      chunk_(chunk),
      start_(clock_()),
      lastPull_(-std::numeric_limits<double>::infinity()) {}

double Pacer::Real() const { return (paused_ ? pausedAt_ : clock_()) - start_ - pausedTotal_; }

double Pacer::Sleep(double seconds, bool sounding) {
  if (seconds > 0) game_ += seconds;
  return CatchUp(Due() - (sounding ? kLead : 0));
}

double Pacer::CatchUp(double until) {
  const double now = Real();
  if (now <= until + kMaxLag) return until;
  game_ = now - offset_;
  return now;
}

void Pacer::KeyTaken() { game_ = std::max(game_, Real() - offset_); }

void Pacer::TuneQueued(double length, double heardAt) {
  game_ += length;
  lastTuneEnd_ = game_;
  // Taken after the length is added, so heardAt is set against the tune's end: game_ 2.0, length
  // 0.5 and heardAt 2.6 give an offset_ of 0.1.
  offset_ = heardAt - game_;
}

double Pacer::TunePlayed(double length) {
  game_ += length;
  lastTuneEnd_ = game_;
  return CatchUp(Due());
}

double Pacer::Ahead(std::uint32_t queuedBytes) {
  const double now = Real();
  // A queue shorter than at the last call counts as a chunk taken just now.
  if (queuedBytes < lastQueued_) lastPull_ = now;
  lastQueued_ = queuedBytes;
  // The chunk taken at lastPull_ is being played.
  const double playing = std::max(0.0, chunk_ - (now - lastPull_));
  return double(queuedBytes) / kBytesPerSecond + playing;
}

void Pacer::Pause() {
  if (paused_) return;
  pausedAt_ = clock_();
  paused_ = true;
}

void Pacer::Resume() {
  if (!paused_) return;
  pausedTotal_ += clock_() - pausedAt_;
  paused_ = false;
}

}  // namespace kel
