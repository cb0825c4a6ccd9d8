#include "frame/game.h"
#include "rooms/scaffold.h"

namespace kel {

Room TeachersDesk() {
  return ScaffoldRoom(Room::TeachersDesk, {{"U", Room::ComputerRoom}, {"L", Room::TeachersDesk}},
                      true);
}

}  // namespace kel
