// The editor's room: the crossroads of the ground floor, where Wumbli hands
// out the newspaper.
#include <string>

#include "frame/game_state.h"
#include "frame/present.h"
#include "frame/services.h"
#include "rooms/editors_room_texts.h"
#include "rooms/room_routines.h"
#include "stage/figures.h"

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
  WaitAnyKey();
  PlayMusic(kWelcomeTune);
  ClearScreen();
  PlayMusic(kSongOpening);
  DrawRoom();
  PlayMusic(kSongVerse);
  PlayMusic(kSongBridge);
  PlayMusic(kSongEnd);
}

void TalkToWumbli() {
  if (game.hasMagazine == 1) {
    Say(kPraiseTalk);
  } else if (game.hasMagazine == 0 && game.gaveMagazine == 0) {
    Say(kFirstMeetingTalk);
    game.hasMagazine = 1;
    Narrate(kGotMagazine);
  } else if (game.hasMagazine == 0 && game.gaveMagazine == 1) {
    Say(kCopyGivenAwayTalk);
  }
}

}  // namespace

Room EditorsRoom() {
  if (game.editorsRoomVisited != 1) FirstVisit();
  for (;;) {
    DrawRoom();
    const std::string key = MenuKey(kMenu);
    if (key == "W") {
      TalkToWumbli();
      ClearScreen();
      SetColor(15);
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
