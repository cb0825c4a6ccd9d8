// The program's entry: the title and the intro story.
#pragma once

#include "frame/game.h"

namespace kel {

Room Intro();

}  // namespace kel
