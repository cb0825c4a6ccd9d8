// The program's entry: maker label, title, and the prologue that carries
// the hero from his herd through the time machine into the present.
#include "intro/intro.h"

#include <algorithm>

#include "frame/game_state.h"
#include "frame/present.h"
#include "frame/services.h"
#include "frame/speech.h"
#include "frame/text.h"
#include "intro/intro_texts.h"
#include "stage/figures.h"

namespace kel {
namespace {

using namespace intro;

// Each box stays up while its tunes play; no keys.
void SayPaced(std::span<const PacedBox> boxes) {
  for (const PacedBox& paced : boxes) {
    PrintBox(paced.box);
    for (std::string_view tune : paced.tunes) {
      if (!tune.empty()) PlayMusic(tune);
    }
  }
}

void MakerLabel() {
  SetScreenMode(VgaGraphics);
  PlayMusic(kStartTune);
  PlayEffect(3);
  SetColor(15);
  Speak(Voice::Narrator, JoinedLines(kMakerLabel[2].text, kMakerLabel[3].text));
  for (const PlacedLine& line : kMakerLabel) PrintAt(line);
  PlayMusic(kLabelTune);
  Pause(10000);
}

void Title() {
  ClearScreen();
  PlayEffect(10);
  // The title is said; the rights line is only shown.
  const NotSpokenAsPrinted quiet;
  Speak(Voice::Narrator,
        JoinedLines(std::string(kTitleName) + std::string(kTitleIn), kTitleWorld.text));
  SetColor(4);
  Locate(2, 20);
  PrintInline(kTitleName);
  SetColor(14);
  PrintText(kTitleIn);
  SetColor(15);
  PrintAt(kTitleWorld);
  SetColor(3);
  PrintAt(kRightsNotice);
  Pause(10000);
  WaitAnyKey();
}

void TheHerd() {
  PlayMusic(kHerdTune);
  ClearScreen();
  PlayMusic(kHerdScales);
  SetColor(3);
  PlayEffect(16);                             // the herd gathers
  for (int i = 0; i < 3; ++i) PlayEffect(1);  // and walks off
  SetColor(15);
  PlayEffect(10);  // the hero, left behind
  SayPaced(kHeroWonders);
  SetColor(15);
  PlayEffect(1);  // and follows
}

void TheMachine() {
  ClearScreen();
  SetColor(15);
  DrawCircle(250, 90, 88);
  DrawCircle(250, 100, 40);
  SetColor(3);
  DrawDino(120, 100);  // a friend
  SetColor(15);
  DrawDino(50, 100);
  SayPaced(kMachine);
}

void Swallowed() {
  ClearScreen();
  SetColor(15);
  DrawCircle(100, 100, 88);
  DrawCircle(100, 90, 40);
  DrawCircle(100, 90, 90);
  DrawDino(100, 100);
  SayPaced(kSwallowed);
}

// A six-segment figure tumbles down and to the right, one tune fragment a
// frame. B is the y of P1 and the x of P3 and P6; J, the frame counter, is
// the y of P6.
void TimeTravel() {
  SetColor(15);
  float a = 100, b = 180, c = 110, d = 106, e = 102, f = 140;
  float g = 116, h = 200, i = 124, j = 1, k = 162, l = 180;
  std::size_t fragment = 0;
  while (j <= 156) {
    ClearScreen();
    DrawLine(a, b, c, d);
    DrawLine(c, d, b, e);
    DrawLine(b, e, f, g);
    DrawLine(f, g, h, i);
    DrawLine(h, i, b, j);
    DrawLine(b, j, k, l);
    a += 20, c += 20, e += 20, g += 20, i += 20, l += 20;
    b += 2, d += 2, f += 2, h += 2, j += 2, k += 2;
    if (fragment < std::size(kTimeTravelTune)) PlayMusic(kTimeTravelTune[fragment++]);
    j += 1;
  }
}

void Arrival() {
  ClearScreen();
  SetColor(15);
  DrawDino(200, 100);
  DrawCircle(88, 100, 88);
  DrawCircle(88, 90, 40);
  DrawLine(100, 140, 321, 140);     // the ground
  ShowCutScenePrompt({.row = 24});  // its line end pushes the picture up a row
  Say(kArrival);
  Say(kVillainPlan);
  SetColor(3);
  Say(kHeroThinks);
}

// "1" or "2"; any other key asks again.
std::string Choice() {
  return AskDigit("12", [] {
    ShowChoicePrompt();
    SetColor(3);
    PrintAt(kChoiceQuestion);
    Locate(kChoiceOffer.row, kChoiceOffer.column);
    PrintInline(Padded(kChoiceOffer.text, kChoiceOffer.width));
  });
}

void SpeakUp() {
  ShowCutScenePrompt({.padTo = 38});
  Say(kSpeakUp);
  SetColor(15);
  PlayEffect(4);  // off he runs
  ClearScreen();
  ShowCutScenePrompt();
  Say(kVillainMissed);
}

}  // namespace

Room Intro() {
  MakerLabel();
  Title();
  TheHerd();
  TheMachine();
  Swallowed();
  TimeTravel();
  Arrival();
  if (Choice() == "1") {
    SetColor(15);
    PlayEffect(5);  // the hero flees in three jumps
  } else {
    SpeakUp();
  }
  return Room::EditorsRoom;
}

}  // namespace kel
