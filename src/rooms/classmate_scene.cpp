// Meeting Tobrink in the music centre. Without the newspaper his words are
// gibberish; with it he reads the new issue and takes it; from then on his
// band plays its piece, which the dictaphone can record.
#include <span>

#include "frame/game_state.h"
#include "frame/present.h"
#include "frame/services.h"
#include "frame/speech.h"
#include "rooms/classmate_scene_texts.h"
#include "rooms/room_routines.h"

namespace kel {
namespace {

using namespace classmate_scene;

void Read(std::span<const ReadingLine> lines) {
  for (const ReadingLine& line : lines) {
    PrintBox(Line3(line.who, kReadingWidth, line.text));
    bool played = false;
    for (std::string_view tune : line.tunes) {
      if (tune.empty()) continue;
      PlayMusic(tune);
      played = true;
    }
    if (!played) WaitAnyKey();
  }
}

// The new issue's cover: the page, its headline and article, and the band's
// sticker in the corner.
void DrawCover() {
  ClearScreen();
  SetColor(4);
  DrawCircle(210, 100, 90);
  SetColor(10);
  DrawLine(130, 301, 110, 80);
  DrawLine(110, 80, 0, 84);
  DrawLine(0, 84, 2, 301);
  SetColor(15);
  PrintAt(12, 5, "FLONKAR");
  PrintAt(15, 3, "Mathematik");
  PrintAt(14, 2, "Stundenprofil");
  for (int coverLineY = kCoverLineFirst; coverLineY <= kCoverLineLast; coverLineY += 8) {
    DrawLine(4, coverLineY, 55, coverLineY - 1);
    DrawLine(60, coverLineY - 1, 106 + (coverLineY - kCoverLineFirst) / 8, coverLineY - 2);
  }
  SetColor(1);
  DrawLine(210, 175, 200, 200);
  DrawLine(270, 160, 321, 190);
  SetColor(14);
  for (int r = 1; r <= 16; ++r) DrawCircle(246, 180, r);
  PrintAt(23, 28, "TQ'S BAND");
}

void Meeting() {
  Say(kMeetingTalk);
  DrawCover();
  Read(kReadingToMusic);
  ShowCutScenePrompt({.capitals = true});
  SetColor(14);
  Read(kReadingByKeys);
  game.hasMagazine = 0;
  game.gaveMagazine = 1;
}

void BandPiece() {
  Say({Line3(kHero, kReadingWidth, kAskForPiece), Line3(kHero, kReadingWidth, kAnnouncePiece)});
  Speak(Voice::Narrator, kTitle);
  for (int round = 0; round < kTitleRounds; ++round) {
    for (int colour : {1, 2, 3}) {
      SetColor(colour);
      Locate(3, 2);
      PrintText(kTitle);
    }
  }
  for (std::string_view tune : kPiece) PlayMusic(tune);
  if (game.hasDictaphone == 1) {
    SetColor(3);
    Speak(Voice::Hero, kRecorded);
    PrintAt(3, 2, kRecorded, kRecordedWidth);
    game.pieceRecorded = 1;
  }
  WaitAnyKey();
}

}  // namespace

Room ClassmateScene() {
  if (game.hasMagazine == 0 && game.gaveMagazine == 0) {
    Say(kMaskedTalk);
    return Room::MusicRoom;
  }
  if (game.hasMagazine == 1 && game.gaveMagazine == 0) {
    Meeting();
    return Room::MusicRoom;
  }
  if (game.gaveMagazine == 1) BandPiece();
  return Room::MusicRoom;
}

}  // namespace kel
