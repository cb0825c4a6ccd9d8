// Out through the back exit: the schoolyard under the sun and the sky
// turning red.
#include <string_view>

#include "frame/present.h"
#include "frame/services.h"
#include "frame/speech.h"
#include "rooms/room_routines.h"
#include "rooms/schoolyard_texts.h"
#include "stage/figures.h"

namespace kel {
namespace {

using namespace schoolyard;

void Fill(const Band& band) {
  SetColor(band.colour);
  for (int y = band.yFrom; y <= band.yTo; ++y) DrawLine(0, y, 321, y);
}

}  // namespace

// Runs by itself from the first picture to the finale: no key is read.
Room Schoolyard() {
  ClearScreen();
  Fill(kGround);
  Fill(kSky);
  SetColor(14);
  for (int r = 1; r <= kSunRadius; ++r) DrawCircle(kSunX, kSunY, r);
  SetColor(15);
  DrawDino(110, 100);

  SetColor(3);
  PrintAt(kLineRow, kLineColumn, kOutside, kLineWidth);
  PlayMusic(kOutsideTune);
  PrintAt(kLineRow, kLineColumn, kLookUp, kLineWidth);
  PlayMusic(kLookUpTune);
  Pause(10);
  // The stammer is said once, whole.
  const NotSpokenAsPrinted quiet;
  Speak(Voice::Hero, kStammerSaid);
  PrintAt(kLineRow, kLineColumn, "", kLineWidth);
  Pause(100);
  Locate(kLineRow, kLineColumn);
  PrintInline(kStammerD);
  Pause(1000);
  PrintText(kStammerDots);
  Pause(10000);
  PrintAt(kLineRow, kLineColumn, kStammerDie);
  Pause(10000);
  PrintAt(kLineRow, kLineColumn, kTheSun);

  Fill(kRedSky);
  SetColor(0);
  DrawDino(100, 100);
  SetColor(3);
  PrintAt(kLineRow, kLineColumn, kTheSun);
  Pause(100000);
  for (std::string_view tune : kRedSkyTunes) PlayMusic(tune);

  Fill(kBlackGround);
  SetColor(15);
  PlayEffect(14);
  return Room::Finale;
}

}  // namespace kel
