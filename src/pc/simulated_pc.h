// The computer in the computer room: start-up, shell and word processor.
#pragma once

#include "frame/game_state.h"

namespace kel {

// Switches to the text screen; starts cold, or after the bat hunt goes
// straight back to its directory's prompt.
Room SimulatedPc();

}  // namespace kel
