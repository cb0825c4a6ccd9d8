// Pictures on their way to the screen: the one shown, the newest one to
// show, and those held back until the sound queued before them has been
// heard. Times are real seconds on one clock.
#pragma once

#include <cstddef>
#include <deque>

#include "frame/screen.h"

namespace kel {

class PictureQueue {
 public:
  // A burst of pictures within one tune keeps the newest this many.
  static constexpr std::size_t kBurst = 16;

  // A picture for the real moment `due`: the newest one at once when that
  // has come by `now`, else held back.
  void Add(const Screen& screen, double due, double now);
  // Pictures whose moment has come by `now` become the newest.
  void Arrive(double now);
  // Every picture held back becomes the newest now (the game ends).
  void ArriveAll();
  // The newest picture goes up; true when it differs from the one shown
  // (or none was shown yet).
  bool TakeNewest();

  bool HaveNewest() const { return haveNewest_; }
  bool HeldBack() const { return !pending_.empty(); }
  std::size_t HeldBackCount() const { return pending_.size(); }
  // The moment the first picture held back is due.
  double NextDue() const { return pending_.front().due; }

  const Screen& Shown() const { return shown_; }
  bool ShownOnce() const { return shownOnce_; }
  bool ShownBlinks() const { return shownBlinks_; }
  // Blinking stops on the picture shown (the last one stays as it is).
  void StopBlinking() { shownBlinks_ = false; }

 private:
  struct Pending {
    double due;
    Screen screen;
  };

  std::deque<Pending> pending_;
  Screen newest_;
  bool haveNewest_ = false;
  Screen shown_;
  bool shownOnce_ = false;
  bool shownBlinks_ = false;
};

}  // namespace kel
