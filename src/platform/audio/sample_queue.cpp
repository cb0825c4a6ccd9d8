/*
 * Passes samples from the thread that queues them to the device's thread, with one mutex guarding
 * the samples, the read position and the overlay.
 */
#include "platform/audio/sample_queue.h"

#include <algorithm>

#include "frame/backend.h"

namespace kel {

void SampleQueue::Push(std::span<const std::int16_t> samples) {
  std::lock_guard lock(mutex_);
  queue_.insert(queue_.end(), samples.begin(), samples.end());
}

void SampleQueue::Clear() {
  std::lock_guard lock(mutex_);
  queue_.clear();
  front_ = 0;
}

std::size_t SampleQueue::Size() const {
  std::lock_guard lock(mutex_);
  return queue_.size() - front_;
}

// With 500 samples left and 720 wanted, out gets the 500 and then 220 zeros. The overlay is mixed
// in under the mutex, so MixOver must not call back into this queue.
void SampleQueue::Pull(std::span<std::int16_t> out) {
  std::lock_guard lock(mutex_);
  const std::size_t have = std::min(out.size(), queue_.size() - front_);
  const auto from = queue_.begin() + std::ptrdiff_t(front_);
  std::copy(from, from + std::ptrdiff_t(have), out.begin());
  std::fill(out.begin() + std::ptrdiff_t(have), out.end(), std::int16_t(0));
  front_ += have;
  // What was taken goes, now and then.
  if (front_ == queue_.size() || front_ >= std::size_t(kSampleRate)) {
    queue_.erase(queue_.begin(), queue_.begin() + std::ptrdiff_t(front_));
    front_ = 0;
  }
  if (overlay_) overlay_->MixOver(out);
}

void SampleQueue::SetOverlay(SoundOverlay* overlay) {
  std::lock_guard lock(mutex_);
  overlay_ = overlay;
}

}  // namespace kel
