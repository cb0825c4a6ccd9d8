/*
 * Holds pictures in the order they were added until they are due, then passes them through a
 * single newest slot to the shown one, so a picture overtaken in that slot is never shown.
 */
#include "platform/realtime/pictures.h"

#include <utility>

namespace kel {

void PictureQueue::Add(const Screen& screen, double due, double now) {
  if (due <= now + 0.001) {
    // Those still held were added earlier and would replace this one when their moment came.
    pending_.clear();
    newest_ = screen;
    haveNewest_ = true;
    return;
  }
  if (pending_.size() >= kBurst) pending_.pop_front();
  pending_.push_back({due, screen});
}

void PictureQueue::Arrive(double now) {
  while (!pending_.empty() && pending_.front().due <= now) {
    newest_ = std::move(pending_.front().screen);
    haveNewest_ = true;
    pending_.pop_front();
  }
}

void PictureQueue::ArriveAll() {
  if (pending_.empty()) return;
  newest_ = std::move(pending_.back().screen);
  haveNewest_ = true;
  pending_.clear();
}

bool PictureQueue::TakeNewest() {
  if (!haveNewest_) return false;
  haveNewest_ = false;
  // Most waits present the picture that is already up.
  if (shownOnce_ && shown_.SamePicture(newest_)) return false;
  std::swap(shown_, newest_);
  shownOnce_ = true;
  shownBlinks_ = shown_.Blinks();
  return true;
}

}  // namespace kel
