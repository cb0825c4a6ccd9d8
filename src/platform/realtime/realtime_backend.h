// What the window and the page share: the game's clock against a real one
// (the pacer), pictures shown when their moment comes and at most once a
// display frame, the blink, the PC's 15-key buffer and the player's pause.
// A platform fills in events, naps, drawing and its speaker.
#pragma once

#include <cstddef>
#include <deque>
#include <limits>

#include "frame/backend.h"
#include "platform/realtime/pacer.h"
#include "platform/realtime/pictures.h"

namespace kel {

class RealtimeBackend : public Backend {
 public:
  double Now() override { return pacer_.Game(); }
  double StartOfDay() override { return startOfDay_; }
  void Present(const Screen& screen, PresentReason why) override;
  void Sleep(double seconds) override;
  KeyResult WaitKey() override;
  KeyResult PollKey() override;
  void DropPendingKeys() override;

  // The game's time goes on from `game` now (a game continued from its
  // recording).
  void ContinueAt(double game) { pacer_.ContinueAt(game); }
  // Real seconds per clock second: 1 is the game's own pace.
  void SetRate(double rate) { pacer_.SetRate(rate); }

 protected:
  static constexpr double kInf = std::numeric_limits<double>::infinity();
  // The PC's keyboard buffer: a key held through a long tune does not pile
  // up more.
  static constexpr std::size_t kKeyBuffer = 15;

  // `clock`: the platform's steady seconds. Drawing and the blink go by it;
  // the game's time by the pacer's real time on it.
  explicit RealtimeBackend(const Pacer::Clock& clock);

  // ---- The platform's part. Durations are seconds of the clock.
  // Takes the events waiting: keys go to Typed.
  virtual void PumpEvents() {}
  // Sleeps about `seconds`, or less when an event comes.
  virtual void Nap(double seconds) = 0;
  // Waits up to `seconds` for input, handling the events (a key wait, a
  // pause).
  virtual void AwaitInput(double seconds) { Nap(seconds); }
  // A wait with `left` to go ends now (a timer that oversleeps short naps).
  virtual bool CloseEnough(double left) { return left <= 0; }
  // A wait has ended.
  virtual void Waited() {}
  virtual void Show(const Screen& screen, bool blinkOff) = 0;
  virtual double FrameInterval() const { return kFrameSeconds; }
  // Sound is queued and not heard yet.
  virtual bool Sounding() { return false; }
  // What the platform does on the side (a note in the title running out):
  // when it is due next, and doing it.
  virtual double NextChore() const { return kInf; }
  virtual void Chores() {}
  // At a key wait, each time round: when it wants to be asked again.
  virtual double IdleAtKeyWait() { return kInf; }
  // For a log: a key wait begins with no key typed ahead; a key typed, one
  // taken by the game.
  virtual void OnWaiting() {}
  virtual void OnTyped(const Key&) {}
  virtual void OnKey(const Key&) {}

  // ---- Shared.
  // The game's real moments (Pacer::Real) and the clock since the start.
  double Real() const { return pacer_.Real(); }
  double Clock() const { return clock_() - start_; }
  // Events, pictures that have come due, the blink, the chores; holds here
  // while the game is paused.
  void Service();
  // Seconds until Service has something to do.
  double NextService() const;
  // Waits until the real moment `real`, or lets the time go when far behind.
  void WaitUntil(double real);
  // A tune heard on the clock alone (no sound device).
  void PlayOnClock(double length);
  // A key from the keyboard.
  void Typed(const Key& key);
  std::size_t KeysWaiting() const { return keys_.size(); }

  // The player's pause: the clock stands and the keys wait; false when it
  // was so already (or the game has stopped).
  bool Pause();
  bool Resume();
  bool Paused() const { return pacer_.Paused(); }

  // The game no longer waits for anything (the window closed, the end).
  void Stop() { stopped_ = true; }
  bool Stopped() const { return stopped_; }

  // The picture is drawn again at the next display frame (the window was
  // uncovered or resized).
  void Redraw() { redraw_ = drewOnce_; }
  // The last picture the game presented goes up now, still (the end).
  void ShowLast();
  const Screen& Shown() const { return pictures_.Shown(); }
  bool ShownBlinkOff() const { return shownBlinkOff_; }
  bool DrewOnce() const { return drewOnce_; }
  bool NothingToShow() const { return !pictures_.HeldBack() && !pictures_.HaveNewest(); }

  Pacer pacer_;
  double startOfDay_ = 0;

 private:
  void HoldWhilePaused();
  void Draw(double t);

  Pacer::Clock clock_;
  double start_;
  PictureQueue pictures_;
  bool shownBlinkOff_ = false;
  bool drewOnce_ = false;
  bool redraw_ = false;
  double lastDraw_ = -kInf;
  std::deque<Key> keys_;
  bool stopped_ = false;
};

}  // namespace kel
