// The corridor to the right of the editor's room: the guard blocks the way
// to the computer room until a false fire alarm chases him off.
#include <span>
#include <string>

#include "frame/game_state.h"
#include "frame/present.h"
#include "frame/services.h"
#include "frame/speech.h"
#include "rooms/corridor_guard_texts.h"
#include "rooms/room_routines.h"
#include "rooms/strokes.h"
#include "stage/figures.h"

namespace kel {

namespace {

using namespace corridor_guard;

// A stroke of the picture moved dx pixels sideways, in the current colour.
void DrawShifted(const Stroke& s, double dx) {
  if (s.kind == Stroke::Kind::Circle) {
    DrawCircle(s.x1 + dx, s.y1, s.x2);
  } else {
    DrawLine(s.x1 + dx, s.y1, s.x2 + dx, s.y2);
  }
}

const Stroke& PictureShape(int number) { return kPicture[number - 1]; }

void DrawScene() {
  ClearScreen();
  SetColor(kWhite);
  DrawStrokes(std::span(kPicture).first(1));
  DrawDino(50, 100);
  DrawStrokes(std::span(kPicture).subspan(1));
}

void PrintChoice() {
  // Said top-down, as the player reads them; printed from the bottom up.
  const NotSpokenAsPrinted quiet;
  std::string said;
  for (auto a = kAnswers.rbegin(); a != kAnswers.rend(); ++a) {
    said = JoinedLines(said, std::string(a->key) + ": " + std::string(a->text));
  }
  Speak(Voice::Hero, said);
  for (const Answer& a : kAnswers) {
    Locate(a.row, 1);
    SetColor(14);
    PrintInline(std::string(a.key) + " ");
    SetColor(4);
    PrintText(Padded(a.text, kAnswerWidth));
  }
}

void HeadCircle(int colour, double cx) {
  SetColor(colour);
  DrawCircle(cx, 60, 10);
}

void Flight() {
  // The head turns red and shifts right twice, then he runs off to the left.
  HeadCircle(4, 220);
  Pause(5000);
  HeadCircle(0, 220);
  HeadCircle(4, 230);
  Pause(5000);
  HeadCircle(0, 230);
  HeadCircle(4, 240);
  for (int guardOffset = 0; guardOffset <= 200; guardOffset += 10) {
    ClearScreen();
    HeadCircle(4, 240 - guardOffset);
    SetColor(kWhite);
    for (int n : kRunner) DrawShifted(PictureShape(n), -guardOffset);
    Pause(1000);
  }
}

void DrawLostTie() {
  ClearScreen();
  DrawDino(50, 100);
  DrawStrokes(kFloorAfter);
  for (std::size_t i = 1; i < kLostTie.size(); ++i) {
    DrawLine(kLostTie[i - 1].x, kLostTie[i - 1].y, kLostTie[i].x, kLostTie[i].y);
  }
}

}  // namespace

Room CorridorGuard() {
  if (game.hasDictaphone == 1) return Room::ComputerRoom;

  DrawScene();
  Say(kOpening);

  for (;;) {
    const std::string key = AskDigit("1234", PrintChoice);
    if (key == "4") {
      Say(kAnswer4);
      Say(kJustWait);
      ClearScreen();
      SetColor(kWhite);
      return Room::EditorsRoom;
    }
    if (key == "2") {
      Say(kAnswer2);
      continue;
    }
    if (key == "1") {
      Say(kAnswer1);
      Say(kJustWait);
      SetColor(kWhite);
      ClearScreen();
      return Room::EditorsRoom;
    }
    if (key == "3") {
      Say(kAnswer3);
      Flight();
      DrawLostTie();
      Say(kFinding);
      Narrate(kGotIt);
      game.hasDictaphone = 1;
      return Room::ComputerRoom;
    }
  }
}

}  // namespace kel
