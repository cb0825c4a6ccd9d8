// The numbered animations built from the hero figure. Each runs to its end,
// paced by Pause, and draws in the colour current when it is called.
#include <cmath>

#include "frame/services.h"
#include "stage/figures.h"

namespace kel {
namespace {

// Walk across, one frame every 10 pixels, and leave an empty screen.
void WalkAcross() {
  for (float x = 1; x <= 300; x += 10) {
    ClearScreen();
    DrawDino(x, 100);
    Pause(2000);
  }
  ClearScreen();
}

// 300 overlapping figures, no clearing, no pauses.
void Smear() {
  for (float x = 1; x <= 300; x += 1) DrawDino(x, 100);
}

// Three smears from the left edge, each longer than the one before.
void GrowingSmears() {
  for (float p = 1; p <= 3; p += 1) {
    ClearScreen();
    for (float x = 1; x <= 100 * p; x += 1) DrawDino(x, 100);
  }
}

// Three smears, each a hundred pixels further right.
void SmearJumpingRight() {
  for (float p = 1; p <= 3; p += 1) {
    ClearScreen();
    for (float x = 100 * (p - 1); x <= 100 * p; x += 1) DrawDino(x, 100);
  }
}

// The hero alone at the left, held for a while.
void Stand() {
  ClearScreen();
  DrawDino(50, 100);
  Pause(10000);
}

void TitleCard() {
  ClearScreen();
  DrawDino(160, 100);
  Locate(9, 15);
  PrintText("| GAME ON! |");
  Locate(8, 15);
  PrintText("____________");
  Locate(10, 15);
  PrintText("------------");
  Pause(10000);
}

// The tail root climbs off the top, then twenty line ends on row 24
// scroll what is left out of sight.
void SlideUpAndScrollAway() {
  for (float y = 100; y >= -10; y -= 5) {
    ClearScreen();
    DrawDino(1, y);
    Pause(1000);
  }
  for (int i = 0; i < 20; ++i) {
    Locate(24, 1);
    PrintText("");
    Pause(100);
  }
}

// Three dinosaurs walk in one after another and line up at 270, 180 and 90;
// the tail of a fourth (tail root far below) reaches in from the right.
void Gathering() {
  ClearScreen();
  DrawDino(1, 100);
  Pause(2000);
  DrawDino(340, 300);
  for (float x = 10; x <= 270; x += 5) {
    ClearScreen();
    DrawDino(340, 300);
    DrawDino(x, 100);
    Pause(100);
  }
  DrawDino(10, 100);
  Pause(2000);
  DrawDino(340, 300);
  for (float x = 10; x <= 180; x += 5) {
    ClearScreen();
    DrawDino(270, 100);
    DrawDino(340, 300);
    DrawDino(x, 100);
    Pause(100);
  }
  DrawDino(10, 100);
  Pause(2000);
  DrawDino(340, 300);
  for (float x = 10; x <= 90; x += 5) {
    ClearScreen();
    DrawDino(270, 100);
    DrawDino(180, 100);
    DrawDino(340, 300);
    DrawDino(x, 100);
    Pause(100);
  }
}

struct Effect {
  long number;
  void (*run)();
};
constexpr Effect kEffects[] = {
    {1, WalkAcross}, {3, Smear},      {4, GrowingSmears},         {5, SmearJumpingRight},
    {10, Stand},     {12, TitleCard}, {14, SlideUpAndScrollAway}, {16, Gathering},
};

}  // namespace

void PlayEffect(double number) {
  if (!(std::fabs(number) < 1e6)) return;  // NaN or far off: names no effect
  const long n = std::lround(number);
  for (const Effect& effect : kEffects) {
    if (effect.number == n) effect.run();
  }
}

}  // namespace kel
