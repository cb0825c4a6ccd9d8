#include "frame/game.h"
#include "rooms/rooms.h"
#include "rooms/scaffold.h"

namespace kel {

Room BackExit() {
  return ScaffoldRoom("BackExit", {{"1", Room::Schoolyard}, {"2", Room::ComputerRoom}}, false);
}

}  // namespace kel
