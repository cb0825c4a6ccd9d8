// Browser key presses as a DOS program reads them.
#pragma once

#include <optional>
#include <string_view>

#include "frame/backend.h"
#include "platform/realtime/controls.h"

namespace kel {

enum DomModifier {
  kDomShift = kModShift,
  kDomCtrl = kModCtrl,
  kDomAlt = kModAlt,
  kDomMeta = kModMeta,
  kDomAltGraph = kModAltGraph
};

// The key for a keydown's `key` value (UTF-8) and modifier bits: a
// character of code page 437 (letters, digits, umlauts, ß, space), Enter 13,
// Backspace 8, Esc 27, Tab 9, or code 0 and the PC scan code for cursor,
// editing and function keys. Nothing for keys the game has no use for and
// for Ctrl, Alt and Meta shortcuts, which stay the browser's.
std::optional<Key> KeyFromDom(std::string_view key, int modifiers);

// The control of a key on the page (controls.h); Control::None for the
// game's keys and the browser's.
Control ControlFromDom(std::string_view key, int modifiers);

}  // namespace kel
