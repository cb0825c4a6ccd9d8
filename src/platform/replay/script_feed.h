// Keys of a key script served on a virtual clock: {wait S} before a key
// wait moves the clock on, and polls find nothing until S has passed.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "frame/backend.h"
#include "frame/hit_map.h"
#include "frame/virtual_clock.h"
#include "platform/replay/key_script.h"

namespace kel {

class ScriptFeed {
 public:
  explicit ScriptFeed(const std::vector<ScriptItem>& items);

  KeyResult WaitKey(VirtualClock& clock);
  KeyResult PollKey(const VirtualClock& clock);
  bool Empty() const { return items_.empty(); }
  // What a click presses: the picture's hit map. A click on nothing is
  // traced and passed over.
  void Accepts(const HitMap& map) { hits_ = map; }
  std::size_t KeysTaken() const { return keysTaken_; }
  // While polls sit out a {wait}: the tick at which it ends (else -1), and
  // how many items are left, the wait among them.
  std::int64_t WaitingUntil() const { return waitUntil_; }
  std::size_t Left() const { return items_.size(); }
  // Keys still to come; whether a poll now finds a key or a wait running
  // (not the script's end).
  std::size_t KeysLeft() const { return keysLeft_; }
  bool PollFindsScript(const VirtualClock& clock) const;
  // A poll now finds nothing: polls sit out a {wait} that still runs.
  bool PollFindsNothing(const VirtualClock& clock) const {
    return waitUntil_ >= 0 && !items_.empty() && items_.front().IsWait() &&
           clock.Ticks() < waitUntil_;
  }

 private:
  KeyResult Next();  // the key in front, after the waits
  // Clicks in front that press nothing go.
  void DropEmptyClicks();

  HitMap hits_;
  std::deque<ScriptItem> items_;
  std::int64_t waitUntil_ = -1;  // a {wait} being sat out by polls
  std::size_t keysTaken_ = 0;
  std::size_t keysLeft_ = 0;
};

}  // namespace kel
