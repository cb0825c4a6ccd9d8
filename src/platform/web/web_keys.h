// Browser key presses as a DOS program reads them.
#pragma once

#include <optional>
#include <string_view>

#include "frame/backend.h"
#include "platform/realtime/realtime_backend.h"

namespace kel {

enum DomModifier { kDomShift = 1, kDomCtrl = 2, kDomAlt = 4, kDomMeta = 8, kDomAltGraph = 16 };

// The key for a keydown's `key` value (UTF-8) and modifier bits: a
// character of code page 437 (letters, digits, umlauts, ß, space), Enter 13,
// Backspace 8, Esc 27, Tab 9, or code 0 and the PC scan code for cursor,
// editing and function keys. Nothing for keys the game has no use for and
// for Ctrl, Alt and Meta shortcuts, which stay the browser's.
std::optional<Key> KeyFromDom(std::string_view key, int modifiers);

// The keys the page keeps for itself: Tab (held: hurry), Pause, F8
// (reading aloud) and Ctrl+F10, F11, F12 (mute, quieter, louder);
// Control::None for the rest.
Control ControlFromDom(std::string_view key, int modifiers);

}  // namespace kel
