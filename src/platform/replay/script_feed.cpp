#include "platform/replay/script_feed.h"

namespace kel {

KeyResult ScriptFeed::Next() {
  if (items_.empty()) return {KeyStatus::Exhausted};
  const Key k = items_.front().key;
  items_.pop_front();
  return {KeyStatus::Key, k};
}

KeyResult ScriptFeed::WaitKey(VirtualClock& clock) {
  while (!items_.empty() && items_.front().IsWait()) {
    const std::int64_t wait = VirtualClock::WaitTicks(items_.front().wait);
    clock.AdvanceTo(waitUntil_ >= 0 ? waitUntil_ : clock.Ticks() + wait);
    waitUntil_ = -1;
    items_.pop_front();
  }
  return Next();
}

KeyResult ScriptFeed::PollKey(const VirtualClock& clock) {
  while (!items_.empty() && items_.front().IsWait()) {
    // A wait is never over at the poll that begins it: after {wait 0} the
    // key comes at the next poll, even one at the same moment.
    if (waitUntil_ < 0) {
      waitUntil_ = clock.Ticks() + VirtualClock::WaitTicks(items_.front().wait);
      return {KeyStatus::None};
    }
    if (clock.Ticks() < waitUntil_) return {KeyStatus::None};
    waitUntil_ = -1;
    items_.pop_front();
  }
  return Next();
}

}  // namespace kel
