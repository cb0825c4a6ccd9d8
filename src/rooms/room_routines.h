// The rooms and scenes of the school, one routine each.
#pragma once

#include "frame/game_state.h"

namespace kel {

Room EditorsRoom();
Room MusicRoom();
Room ClassmateScene();
Room CorridorGuard();
Room ComputerRoom();
Room TeachersDesk();
Room BackExit();
Room Schoolyard();
Room Finale();

}  // namespace kel
