// A stand-in for a room that is not built yet: it shows its name and follows
// the room map's keys, so the hand-over can be played through.
#pragma once

#include <initializer_list>
#include <string_view>

#include "frame/game.h"

namespace kel {

struct ScaffoldExit {
  std::string_view key;  // compared after ToUpper
  Room to;
};

// Waits for a key until one of `exits` matches; "E" ends the program where
// `quit` is set.
Room ScaffoldRoom(std::string_view name, std::initializer_list<ScaffoldExit> exits, bool quit);

}  // namespace kel
