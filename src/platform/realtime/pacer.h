// The game's clock in the window and the page. The game's time stands for a
// real moment (its time plus an offset); pauses of the game wait for that
// moment, the sound moves the offset while tunes play, and time spent paused
// by the player does not count at all.
#pragma once

#include <cstdint>
#include <functional>

namespace kel {

class Pacer {
 public:
  using Clock = std::function<double()>;  // steady seconds

  static constexpr double kLead = 0.040;    // sound kept queued ahead of the game
  static constexpr double kMaxLag = 0.100;  // a longer stall (clock seconds) lets the time go
  static constexpr int kBytesPerSecond = 2 * 48000;

  // `chunk`: seconds of sound the device takes at a time.
  explicit Pacer(Clock clock, double chunk = 0.010);

  // Real seconds since the start, less the time paused, times the rate.
  double Real() const;
  // The game's time (Backend::Now).
  double Game() const { return game_; }
  // The real moment the game's time stands for.
  double Due() const { return game_ + offset_; }

  // Real seconds per clock second from now on (1: the game's own pace).
  void SetRate(double rate);
  double Rate() const { return rate_; }

  // The game pauses for `seconds`: the real moment to wait until. While
  // sound is queued that is kLead early, so the next tune is queued in time.
  double Sleep(double seconds, bool sounding);
  // The moment to wait until for `until`: itself, or now when the real
  // clock is more than kMaxLag clock seconds past it (a slow drawing, the
  // window held); the game's time then moves on to now rather than rush
  // what follows.
  double CatchUp(double until);
  // The player took a key: the time waited is the game's too.
  void KeyTaken();
  // The game's time goes on from `game` at the real moment now (a game
  // continued from a recording).
  void ContinueAt(double game);
  // A tune of `length` seconds has been queued and will have been heard at
  // the real moment `heardAt`: the sound keeps the time.
  void TuneQueued(double length, double heardAt);
  // A tune heard on the system clock (no sound device): the game's time
  // moves on by `length`; the real moment to wait until.
  double TunePlayed(double length);
  // True straight after a tune, with no pause between.
  bool FollowsTune() const { return lastTuneEnd_ == game_; }

  // Seconds of queued sound not heard yet, from the bytes still queued
  // now; the device took its last chunk when the queue last shrank.
  double Ahead(std::uint32_t queuedBytes);
  // The queue after sound was added to it.
  void Queued(std::uint32_t queuedBytes) { lastQueued_ = queuedBytes; }
  // When the device last took sound.
  double LastPull() const { return lastPull_; }
  void SetChunk(double seconds) { chunk_ = seconds; }

  void Pause();
  void Resume();
  bool Paused() const { return paused_; }

 private:
  Clock clock_;
  double chunk_;
  double rate_ = 1;
  // Real() is real_ at the clock's mark_, moving on at rate_ unless paused.
  double mark_;
  double real_ = 0;
  bool paused_ = false;

  double game_ = 0;
  double offset_ = 0;
  double lastTuneEnd_ = -1;
  std::uint32_t lastQueued_ = 0;
  double lastPull_;
};

}  // namespace kel
