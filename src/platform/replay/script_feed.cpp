/*
 * Hands out a script's items from the front of a queue, timed by a virtual clock. A key wait jumps
 * the clock over the waits in front, while a poll leaves the clock alone and finds no key until
 * its caller has moved it far enough. Both share waitUntil_, the tick at which a begun wait ends.
 */
#include "platform/replay/script_feed.h"

#include <string>

#include "frame/frame.h"

namespace kel {

ScriptFeed::ScriptFeed(const std::vector<ScriptItem>& items) : items_(items.begin(), items.end()) {
  for (const ScriptItem& item : items_) keysLeft_ += item.IsWait() ? 0 : 1;
}

bool ScriptFeed::PollFindsScript(const VirtualClock& clock) const {
  if (keysLeft_ > 0) return true;
  if (items_.empty()) return false;
  // Waits alone are left: the first still runs at this poll.
  const std::int64_t until =
      waitUntil_ >= 0 ? waitUntil_ : clock.Ticks() + VirtualClock::WaitTicks(items_.front().wait);
  return clock.Ticks() < until;
}

// A click is judged only once it reaches the front, against the hit map held at that moment. A
// dropped one leaves keysLeft_ but never counts in keysTaken_.
void ScriptFeed::DropEmptyClicks() {
  while (!items_.empty() && items_.front().IsClick()) {
    const ScriptItem& c = items_.front();
    const std::string where = std::to_string(c.clickRow) + " " + std::to_string(c.clickCol);
    if (ClickedKey(hits_, c.clickRow, c.clickCol)) return;
    TraceEvent("click", where + " nothing");
    items_.pop_front();
    --keysLeft_;
  }
}

// Needs DropEmptyClicks run first and no wait in front: the click's key is dereferenced unchecked.
KeyResult ScriptFeed::Next() {
  if (items_.empty()) return {KeyStatus::Exhausted};
  const ScriptItem item = items_.front();
  items_.pop_front();
  ++keysTaken_;
  --keysLeft_;
  if (item.IsClick()) {
    TraceEvent("click", std::to_string(item.clickRow) + " " + std::to_string(item.clickCol));
    return {KeyStatus::Key, *ClickedKey(hits_, item.clickRow, item.clickCol)};
  }
  return {KeyStatus::Key, item.key};
}

KeyResult ScriptFeed::WaitKey(VirtualClock& clock) {
  for (DropEmptyClicks(); !items_.empty() && items_.front().IsWait(); DropEmptyClicks()) {
    const std::int64_t wait = VirtualClock::WaitTicks(items_.front().wait);
    // A wait that a poll began keeps its end: set to tick 500 and met at 300, it advances 200
    // ticks, not its whole length again.
    clock.AdvanceTo(waitUntil_ >= 0 ? waitUntil_ : clock.Ticks() + wait);
    waitUntil_ = -1;
    items_.pop_front();
  }
  return Next();
}

KeyResult ScriptFeed::PollKey(const VirtualClock& clock) {
  for (DropEmptyClicks(); !items_.empty() && items_.front().IsWait(); DropEmptyClicks()) {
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
