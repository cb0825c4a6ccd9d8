// The computer in the computer room: start-up, shell and word processor.
#pragma once

#include "frame/game.h"

namespace kel {

Room SimulatedPc();

}  // namespace kel
