// Bat mode: the player is the bat on the top row and dodges the shots that
// rise from the bottom in waves.
#include <array>
#include <string>

#include "bathunt/bat_hunt_game.h"
#include "bathunt/bat_hunt_texts.h"
#include "frame/game_state.h"
#include "frame/services.h"
#include "frame/speech.h"

namespace kel::bathunt {

namespace {

constexpr int kBatColour = 0;
constexpr int kShotColour = 3;
constexpr int kBackground = 1;  // blue, and the border too
constexpr int kGameOverBackground = 2;
constexpr float kBonusSecond = 200;
constexpr int kPassPause = 1000;

// The shots' steps as their rows count (a million passes a day, unseen).
constexpr auto kSteps = [] {
  std::array<float, kShots.size()> steps{};
  for (std::size_t i = 0; i < kShots.size(); ++i) steps[i] = static_cast<float>(kShots[i].step);
  return steps;
}();

bool HitsBat(const BatGame& g, std::size_t shot) {
  return g.row[shot] == 1 && g.column[shot] >= g.batColumn && g.column[shot] <= g.batColumn + 2;
}

}  // namespace

void NewWave(BatGame& g) {
  Randomize(Seconds());
  for (float& column : g.column) column = RandomColumn();
  ClearScreen();
  for (std::size_t i = 0; i < kShots.size(); ++i) g.row[i] = static_cast<float>(kShots[i].startRow);
}

std::optional<Room> BatPass(BatGame& g, bool seen) {
  // A new wave starts the pass again, before any shot is drawn.
  for (;;) {
    const float elapsed = ElapsedSince(g.startTime);
    // Every pass during that whole second adds a life.
    if (elapsed == kBonusSecond) g.lives += 1;
    // The picture the game ends on is drawn, seen or not.
    if (seen || g.lives <= 0) StatusLine(25, elapsed, kLives, g.lives);
    if (g.lives <= 0) return GameOver(kGameOverBackground);
    g.batColumn = Wrap(g.batColumn, kLastColumn);
    if (g.row[0] > 0) break;
    NewWave(g);
  }
  for (std::size_t i = 0; i < kShots.size(); ++i) {
    if (kShots[i].refill == Refill::WhenSpent && g.row[i] <= 0) {
      g.row[i] = static_cast<float>(kShots[i].startRow);
    }
  }

  // Each glyph ends its line: one on row 24 scrolls what this pass printed
  // before it. The hits below work on the stored rows.
  if (seen) {
    SetColor(kShotColour);
    for (std::size_t i = 0; i < kShots.size(); ++i) {
      Locate(static_cast<int>(g.row[i]), static_cast<int>(g.column[i]));
      PrintText(kShots[i].glyph);
    }
  }
  for (std::size_t i = 0; i < kShots.size(); ++i) {
    if (HitsBat(g, i)) g.lives -= 1;
  }
  SetColor(kBatColour);
  if (seen) {
    Locate(1, static_cast<int>(g.batColumn));
    PrintText(kBat);
    const std::string key = PollKey();
    if (key == "6") {
      g.batColumn += g.speed;
    } else if (key == "5") {
      g.batColumn -= g.speed;
    } else if (key == "-") {
      g.speed += 1;
    } else if (key == ".") {
      g.speed -= 1;
    } else if (key == "e") {
      return ToShell();
    }
    Pause(kPassPause);
  }
  ClearScreen();
  for (std::size_t i = 0; i < kShots.size(); ++i) g.row[i] -= kSteps[i];
  return std::nullopt;
}

Room BatMode() {
  for (std::string_view line : kBatControls) PrintText(line);
  BatGame g;
  Speak(Voice::Narrator, kLivesPrompt);
  g.lives = static_cast<float>(InputNumber(kLivesPrompt));
  OfferModeKeys(kPadKeys);
  Pause(2000);
  g.batColumn = 1;
  g.speed = 1;
  SetColor(7, kBackground, kBackground);
  g.startTime = Seconds();
  NewWave(g);
  std::optional<Room> next;
  const auto unseen = [&] { return !(next = BatPass(g, false)); };
  for (;;) {
    if (!PassUnseenRounds(kPassPause, unseen)) return *next;
    if ((next = BatPass(g, true))) return *next;
  }
}

}  // namespace kel::bathunt
