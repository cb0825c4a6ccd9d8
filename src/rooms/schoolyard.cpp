#include "frame/game.h"
#include "rooms/rooms.h"
#include "rooms/scaffold.h"

namespace kel {

Room Schoolyard() { return ScaffoldRoom("Schoolyard", {{"", Room::Finale}}, false); }

}  // namespace kel

namespace kel {

Room Finale() { return ScaffoldRoom("Finale", {{"", Room::End}}, false); }

}  // namespace kel
