#include "pc/simulated_pc.h"

#include "frame/game_state.h"
#include "frame/services.h"
#include "pc/boot.h"
#include "pc/shell.h"

namespace kel {

Room SimulatedPc() {
  ClearScreen();
  SetScreenMode(CgaHires);
  SetScreenMode(Text80);
  if (game.returnToShell == 1) {
    // Back from the bat hunt: skip the start-up, this once.
    game.returnToShell = 0;
    SetColor(15);
    return pc::Shell(pc::Directory::Flatzo);
  }
  pc::ColdStart();
  pc::RunAutoexec();
  return pc::Shell(pc::Directory::Root);
}

}  // namespace kel
