// The program's entry: the title and the intro story.
#pragma once

#include "frame/game_state.h"

namespace kel {

Room Intro();

}  // namespace kel
