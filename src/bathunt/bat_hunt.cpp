#include "bathunt/bat_hunt.h"

#include "frame/game.h"
#include "rooms/scaffold.h"

namespace kel {

Room BatHunt() { return ScaffoldRoom("BatHunt", {{"", Room::SimulatedPc}}, false); }

}  // namespace kel
