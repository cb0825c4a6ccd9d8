#include "frame/game.h"
#include "rooms/scaffold.h"

namespace kel {

Room Schoolyard() { return ScaffoldRoom(Room::Schoolyard, {{"", Room::Finale}}, false); }

}  // namespace kel

namespace kel {

Room Finale() { return ScaffoldRoom(Room::Finale, {{"", Room::End}}, false); }

}  // namespace kel
