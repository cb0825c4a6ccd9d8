// Keys of a key script served on a virtual clock: {wait S} before a key
// wait moves the clock on, and polls find nothing until S has passed.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "frame/backend.h"
#include "frame/virtual_clock.h"
#include "platform/replay/key_script.h"

namespace kel {

class ScriptFeed {
 public:
  explicit ScriptFeed(const std::vector<ScriptItem>& items) : items_(items.begin(), items.end()) {}

  KeyResult WaitKey(VirtualClock& clock);
  KeyResult PollKey(const VirtualClock& clock);
  bool Empty() const { return items_.empty(); }

 private:
  KeyResult Next();  // the key in front, after the waits

  std::deque<ScriptItem> items_;
  std::int64_t waitUntil_ = -1;  // a {wait} being sat out by polls
};

}  // namespace kel
