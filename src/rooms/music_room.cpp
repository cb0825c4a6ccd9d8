// The music centre upstairs: the TV, Tobrink, and a name sign whose frame
// keeps changing colour while the room waits for a key.
#include <string>

#include "frame/game_state.h"
#include "frame/present.h"
#include "frame/services.h"
#include "rooms/music_room_texts.h"
#include "rooms/room_routines.h"
#include "stage/figures.h"

namespace kel {
namespace {

using namespace music_room;

void DrawFrame(int colour) {
  SetColor(colour);
  Locate(2, 9);
  PrintText(kFrameEdge);
  Locate(3, 9);
  PrintText(kFrameSide);
  Locate(3, 22);
  PrintText(kFrameSide);
  Locate(4, 9);
  PrintText(kFrameEdge);
}

// Draws the room and cycles the frame; the key that stopped it, or empty
// when all steps passed without one.
std::string ShowRoom() {
  SceneComesRound();
  int frameColour = 1;
  ClearScreen();
  SetColor(15);
  DrawDino(50, 100);
  DrawStrokes(kPicture);
  ShowMenu(kMenu);
  SetColor(4);
  Locate(3, 10);
  PrintText(kSign);
  for (int frameStep = 1; frameStep <= kFrameSteps; ++frameStep) {
    DrawFrame(frameColour);
    if (frameStep % 10 == 0) frameColour = frameStep / 10;
    std::string key = PollKey();
    if (!key.empty()) return key;
  }
  return {};
}

}  // namespace

Room MusicRoom() {
  for (;;) {
    const std::string key = MenuChoice(kMenu, ShowRoom());
    if (key == "U") {
      SetColor(15);
      ClearScreen();
      return Room::EditorsRoom;
    } else if (key == "T") {
      return Room::ClassmateScene;
    } else if (key == "F") {
      if (game.hasMagazine == 1) Say(kTvTalk);
      if (game.hasMagazine == 0) Say(kTvWonder);
    }
  }
}

}  // namespace kel
