// Hunter mode: the player walks along the bottom and shoots the bat that
// wanders about the upper rows, until the time is up.
#include <cmath>
#include <string>

#include "bathunt/bat_hunt_game.h"
#include "bathunt/bat_hunt_texts.h"
#include "frame/game_state.h"
#include "frame/services.h"
#include "frame/speech.h"

namespace kel::bathunt {

namespace {

constexpr int kHunterColour = 6;
constexpr int kBatColour = 0;
constexpr int kShotColour = 3;
constexpr int kBackground = 2;  // green
constexpr int kGameOverBackground = 0;
constexpr int kHunterTopRow = 21;
constexpr int kShotBottomRow = 20;
constexpr int kPassPause = 1000;

// (Random() x n + offset) rounded down.
float Draw(int n, int offset) { return static_cast<float>(std::floor(Random() * n + offset)); }

bool UnderBat(const HunterGame& g) {
  return g.hunterColumn >= g.batColumn && g.hunterColumn <= g.batColumn + 2;
}

// At most one step each way: a and b say whether to move, each d which way.
void MoveBat(HunterGame& g) {
  const float a = Draw(2, 0);
  const float b = Draw(2, 0);
  float d = Draw(2, 1);
  g.batColumn += d == 1 ? a : -a;
  d = Draw(2, 1);
  g.batRow += d == 1 ? b : -b;
}

}  // namespace

void NewBat(HunterGame& g) {
  g.hitThisPass = false;
  g.batColumn = RandomColumn();
  g.batRow = Draw(kLastBatRow, 1);
}

std::optional<Room> HunterPass(HunterGame& g, bool seen) {
  g.hunterColumn = Wrap(g.hunterColumn, kLastColumn);
  g.batColumn = Wrap(g.batColumn, kLastColumn);
  g.batRow = Wrap(g.batRow, kLastBatRow);

  // The line end on row 24 scrolls the status line up to row 23, where the
  // hunter's feet are printed next.
  const float elapsed = ElapsedSince(g.startTime);
  const bool over = elapsed >= g.timeLimit;
  // The picture the game ends on is drawn, seen or not.
  if (seen || over) StatusLine(24, elapsed, kHits, g.hits);
  if (over) return GameOver(kGameOverBackground);

  if (seen) {
    SetColor(kHunterColour);
    for (std::size_t i = 0; i < kHunter.size(); ++i) {
      Locate(kHunterTopRow + static_cast<int>(i), static_cast<int>(g.hunterColumn));
      PrintText(kHunter[i]);
    }
  }
  SetColor(kBatColour);
  if (seen) {
    Locate(static_cast<int>(g.batRow), static_cast<int>(g.batColumn));
    PrintText(kBat);
    const std::string key = PollKey();
    if (key == "5") {
      g.hunterColumn -= 1;
    } else if (key == "6") {
      g.hunterColumn += 1;
    } else if (key == "e") {
      return ToShell();
    } else if (key == "-" && UnderBat(g)) {
      SetColor(kShotColour);
      for (int r = kShotBottomRow; r >= g.batRow; --r) {
        Locate(r, static_cast<int>(g.hunterColumn));
        PrintText(kDart);
      }
      g.hitThisPass = true;
    }
    Pause(kPassPause);
  }
  ClearScreen();
  if (g.hitThisPass) {
    g.hits += 1;
    NewBat(g);
  } else {
    MoveBat(g);
  }
  return std::nullopt;
}

Room HunterMode() {
  for (std::string_view line : kHunterControls) PrintText(line);
  HunterGame g;
  Speak(Voice::Narrator, kTimePrompt);
  g.timeLimit = static_cast<float>(InputNumber(kTimePrompt));
  OfferModeKeys(kPadKeys);
  g.hunterColumn = 1;
  g.startTime = Seconds();
  ClearScreen();
  SetColor(4, kBackground);
  NewBat(g);
  std::optional<Room> next;
  const auto unseen = [&] { return !(next = HunterPass(g, false)); };
  for (;;) {
    if (!PassUnseenRounds(kPassPause, unseen)) return *next;
    if ((next = HunterPass(g, true))) return *next;
  }
}

}  // namespace kel::bathunt
