#include "frame/game.h"
#include "rooms/scaffold.h"

namespace kel {

Room BackExit() {
  return ScaffoldRoom(Room::BackExit, {{"1", Room::Schoolyard}, {"2", Room::ComputerRoom}}, false);
}

}  // namespace kel
