#include "platform/replay/script_feed.h"

#include <string>

#include "frame/frame.h"

namespace kel {

void ScriptFeed::DropEmptyClicks() {
  while (!items_.empty() && items_.front().IsClick()) {
    const ScriptItem& c = items_.front();
    const std::string where = std::to_string(c.clickRow) + " " + std::to_string(c.clickCol);
    if (ClickedKey(hits_, c.clickRow, c.clickCol)) return;
    TraceEvent("click", where + " nothing");
    items_.pop_front();
  }
}

KeyResult ScriptFeed::Next() {
  if (items_.empty()) return {KeyStatus::Exhausted};
  const ScriptItem item = items_.front();
  items_.pop_front();
  if (item.IsClick()) {
    TraceEvent("click", std::to_string(item.clickRow) + " " + std::to_string(item.clickCol));
    return {KeyStatus::Key, *ClickedKey(hits_, item.clickRow, item.clickCol)};
  }
  return {KeyStatus::Key, item.key};
}

KeyResult ScriptFeed::WaitKey(VirtualClock& clock) {
  for (DropEmptyClicks(); !items_.empty() && items_.front().IsWait(); DropEmptyClicks()) {
    const std::int64_t wait = VirtualClock::WaitTicks(items_.front().wait);
    clock.AdvanceTo(waitUntil_ >= 0 ? waitUntil_ : clock.Ticks() + wait);
    waitUntil_ = -1;
    items_.pop_front();
  }
  return Next();
}

KeyResult ScriptFeed::PollKey(const VirtualClock& clock) {
  for (DropEmptyClicks(); !items_.empty() && items_.front().IsWait(); DropEmptyClicks()) {
    if (waitUntil_ < 0) waitUntil_ = clock.Ticks() + VirtualClock::WaitTicks(items_.front().wait);
    if (clock.Ticks() < waitUntil_) return {KeyStatus::None};
    waitUntil_ = -1;
    items_.pop_front();
  }
  return Next();
}

}  // namespace kel
