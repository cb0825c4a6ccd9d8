// The editor's room: the crossroads of the ground floor, where Wumbli hands
// out the newspaper.
#include <string>

#include "frame/game.h"
#include "frame/present.h"
#include "frame/services.h"
#include "intro/figures.h"
#include "rooms/editors_room_texts.h"
#include "rooms/rooms.h"

namespace kel {
namespace {

using namespace editors_room;

void DrawRoom() {
  DrawDino(50, 100);
  DrawStrokes(kPicture);
}

// Played once per run, the first time the hero walks in.
void FirstVisit() {
  game.editorsRoomVisited = 1;
  SetColor(15);
  PlayEffect(12);
  WaitKey();
  PlayMusic("l4mnd<a>mll8del4mnfl2el4d<a>mll8del4mnfl2e");
  ClearScreen();
  PlayMusic("l8defgl4aaagb-");
  DrawRoom();
  PlayMusic("l2al8defgl4al8aal4agb-l2a");
  PlayMusic("l8aaaa>ccl4cddl2c<l8aaaal4gg");
  PlayMusic("ffgl8agl2fel4fl8mlefmnl4g>c<afmll8efmnl4el2d.");
}

void TalkToWumbli() {
  if (game.hasMagazine == 1) {
    Say(kPraiseTalk);
  } else if (game.hasMagazine == 0 && game.gaveMagazine == 0) {
    Say(kFirstMeetingTalk);
    game.hasMagazine = 1;
    SetColor(4);
    Locate(3, 1);
    PrintText(Cp437(kGotMagazine));
    WaitKey();
  } else if (game.hasMagazine == 0 && game.gaveMagazine == 1) {
    Say(kCopyGivenAwayTalk);
  }
}

}  // namespace

Room EditorsRoom() {
  if (game.editorsRoomVisited != 1) FirstVisit();
  for (;;) {
    DrawRoom();
    ShowMenu(kMenu);
    const std::string key = ToUpper(WaitKey());
    if (key == "W") {
      TalkToWumbli();
      ClearScreen();
      SetColor(15);
    } else if (key == "E") {
      EndProgram();
    } else if (key == "O") {
      return Room::MusicRoom;
    } else if (key == "R") {
      return Room::CorridorGuard;
    } else {
      SetColor(15);
    }
  }
}

}  // namespace kel
