#include "frame/game.h"
#include "rooms/scaffold.h"

namespace kel {

Room BatHunt() { return ScaffoldRoom(Room::BatHunt, {{"", Room::SimulatedPc}}, false); }

}  // namespace kel
