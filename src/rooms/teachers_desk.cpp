#include "frame/game.h"
#include "rooms/rooms.h"
#include "rooms/scaffold.h"

namespace kel {

Room TeachersDesk() {
  return ScaffoldRoom("TeachersDesk", {{"U", Room::ComputerRoom}, {"L", Room::TeachersDesk}}, true);
}

}  // namespace kel
