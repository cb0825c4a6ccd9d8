#include "frame/game.h"
#include "rooms/rooms.h"
#include "rooms/scaffold.h"

namespace kel {

Room ComputerRoom() {
  return ScaffoldRoom("ComputerRoom",
                      {{"L", Room::EditorsRoom},
                       {"O", Room::TeachersDesk},
                       {"R", Room::BackExit},
                       {"C", game.gaveMagazine == 1 ? Room::SimulatedPc : Room::ComputerRoom}},
                      true);
}

}  // namespace kel
