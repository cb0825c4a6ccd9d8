// The teacher's desk upstairs from the computer room. Once the band's piece
// is on the dictaphone and the hero carries a newspaper, a musician sits on
// the signpost and names the notes that open the back exit.
#include <span>
#include <string>

#include "frame/game_state.h"
#include "frame/present.h"
#include "frame/services.h"
#include "rooms/room_routines.h"
#include "rooms/teachers_desk_texts.h"
#include "stage/figures.h"

namespace kel {
namespace {

using namespace teachers_desk;

void DrawRoom() {
  SetColor(15);
  ClearScreen();
  DrawDino(50, 100);
  DrawStrokes(kWallsAndSign);
  SetColor(14);
  Locate(7, 22);
  PrintText(kSignLabel);
  DrawStrokes(kTeacherFigure);
}

void DrawMusician() {
  for (std::span<const Stroke> part : kMusician) DrawStrokes(part);
  Locate(2, 13);
  PrintText(kMusicianLabel);
}

Room TeacherView() {
  for (;;) {
    const std::string key = MenuKey(kMenu);  // other keys: the menu again
    if (key == "U") return Room::ComputerRoom;
    if (key == "L") {
      Say(kRemark);
      if (game.hasMagazine == 1) Say(kMixUp);
      return Room::TeachersDesk;
    }
  }
}

Room MusicianView() {
  DrawMusician();
  ShowMenu(kMenu);
  for (;;) {
    const std::string key = MenuChoice(kMenu, WaitOneKey());  // other keys: nothing
    if (key == "U") return Room::ComputerRoom;
    if (key == "L") {
      Say(kMusicianCalled);
      DrawMusician();
      Pause(10000);
      Say(kAskingTheMusician);
      DrawMusician();
      PlayMusic(kRecording);
      Say(kNotesNamed);
      return Room::TeachersDesk;
    }
  }
}

}  // namespace

Room TeachersDesk() {
  DrawRoom();
  if (game.pieceRecorded == 1 && game.hasMagazine == 1) return MusicianView();
  return TeacherView();
}

}  // namespace kel
