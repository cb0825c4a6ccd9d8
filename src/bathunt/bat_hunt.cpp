// The bat hunt: title picture, introduction and choice of mode, and what
// both modes share.
#include "bathunt/bat_hunt.h"

#include <cmath>
#include <string>

#include "bathunt/bat_hunt_game.h"
#include "bathunt/bat_hunt_texts.h"
#include "frame/game_state.h"
#include "frame/present.h"
#include "frame/services.h"
#include "frame/speech.h"

namespace kel {

namespace bathunt {

namespace {

constexpr double kHundredthsPerDay = 24 * 3600 * 100;
constexpr int kStatusColour = 4;

}  // namespace

float Elapsed(double start, double now) {
  double hundredths = std::round(now * 100) - std::round(start * 100);
  if (hundredths < 0) hundredths += kHundredthsPerDay;
  return static_cast<float>(std::floor(hundredths / 100));
}

float ElapsedSince(double start) { return Elapsed(start, Seconds()); }

float RandomColumn() { return static_cast<float>(std::floor(Random() * kLastColumn + 1)); }

void StatusLine(int row, float elapsed, std::string_view label, float count) {
  SetColor(kStatusColour);
  Locate(row, 1);
  PrintInline(kTime);
  PrintNumberInline(elapsed);
  PrintInline(label);
  PrintNumber(count);
}

Room GameOver(int background) {
  Locate(14, 38);
  SetColor(16);
  PrintText(kGameOver);
  for (int border = 0; border <= 7; ++border) {
    SetColor(0, background, border);
    Pause(2000);
  }
  // Keys pressed while the game was over are not typed at the prompt.
  FlushKeys();
  return ToShell();
}

Room ToShell() {
  SetColor(7, 0, 0);
  return Room::SimulatedPc;
}

void ShowTitle() {
  ClearScreen();
  SetScreenMode(CgaHires);
  DrawCircle(320, 100, 200);
  const Point centre = LastPoint();
  DrawCircle(centre.x, centre.y, 100);
  DrawBox(110, 70, 190, 120);
  DrawLine(0, 0, 320, 200, 3, 0xFF00);
  Locate(13, 32);
  PrintText(kCredit);
  PlayMusic(kTitleTune);
  Locate(14, 31);
  PrintText(kSubtitle);

  for (int i = 1; i <= 77; ++i) {
    Locate(15, i);
    PrintText(kBat);
    Pause(300);
    Locate(15, i);
    PrintText(Spaces(3));
  }
  // Over the credit line, leaving the motto behind, the piece for column i
  // first; the last piece is two long, so the ">" stays in column 50.
  for (int i = 32; i <= 48; ++i) {
    Locate(13, i);
    PrintText(kBat);
    Pause(300);
    Locate(13, i);
    PrintText(Mid(kMotto, i - 31, i - 28));
  }
}

Room ChooseMode() {
  SetScreenMode(Text80);
  ClearScreen();
  PrintText(kRights);
  std::string said;
  for (std::string_view line : kIntroduction) {
    PrintText(line);
    said = JoinedLines(said, line);
  }
  Speak(Voice::Narrator, JoinedLines(said, kQuestion));
  PrintText(kQuestion);
  // Keys pressed during the title do not answer the question.
  FlushKeys();
  const std::string key = WaitOneKey();
  SetColor(7);
  if (key == "1") return BatMode();
  return HunterMode();
}

}  // namespace bathunt

Room BatHunt() {
  bathunt::ShowTitle();
  return bathunt::ChooseMode();
}

}  // namespace kel
