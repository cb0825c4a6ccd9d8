// The computer room: the hub upstairs of the ground floor. The hero leaves
// the computer alone until the newspaper has gone to Tobrink.
#include <span>
#include <string>

#include "frame/game_state.h"
#include "frame/present.h"
#include "frame/services.h"
#include "rooms/computer_room_texts.h"
#include "rooms/room_routines.h"
#include "stage/figures.h"

namespace kel {

using namespace computer_room;

Room ComputerRoom() {
  ClearScreen();
  SetColor(15);
  DrawDino(100, 100);  // back in graphics after the PC's text screen
  for (std::span<const Stroke> part : kPicture) DrawStrokes(part);

  for (;;) {
    const std::string key = MenuKey(kMenu);
    if (key == "L") {
      ClearScreen();
      SetColor(15);
      return Room::EditorsRoom;
    }
    // The back exit draws its door over this picture, in the menu's red.
    if (key == "R") return Room::BackExit;
    if (key == "O") return Room::TeachersDesk;
    if (key == "C") {
      if (game.gaveMagazine == 1) return Room::SimulatedPc;
      Say(kRefusal);
      return Room::ComputerRoom;
    }
  }
}

}  // namespace kel
