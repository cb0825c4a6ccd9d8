#include "pc/simulated_pc.h"

#include "frame/game.h"
#include "rooms/scaffold.h"

namespace kel {

Room SimulatedPc() {
  if (game.returnToShell == 1) game.returnToShell = 0;
  Room next = ScaffoldRoom("SimulatedPc", {{"X", Room::ComputerRoom}, {"B", Room::BatHunt}}, false);
  if (next == Room::BatHunt) game.returnToShell = 1;
  return next;
}

}  // namespace kel
