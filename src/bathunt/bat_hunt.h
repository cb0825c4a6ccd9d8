// The bat hunt, started from the simulated PC's shell.
#pragma once

#include "frame/game_state.h"

namespace kel {

Room BatHunt();

}  // namespace kel
