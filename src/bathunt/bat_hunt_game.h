// The bat hunt's parts: the title, the two modes as their state plus one
// pass each, and the pieces both modes share.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "bathunt/bat_hunt_texts.h"
#include "frame/game_state.h"
#include "frame/text.h"

namespace kel::bathunt {

// The bat "<X>" and the hunter stay in columns 1-77; the hunter's bat in rows 1-19.
inline constexpr int kLastColumn = 77;
inline constexpr int kLastBatRow = 19;

// ---- Shared ----

// Whole seconds from `start` to `now` (both seconds since midnight, in
// hundredths), rounded down; a game that runs across midnight keeps counting.
float Elapsed(double start, double now);
// Elapsed(start, Seconds()).
float ElapsedSince(double start);
// (Random() x 77 + 1) rounded down: a column from 1 to 77.
float RandomColumn();
// A position that left 1..last comes back on the other side, however far out.
inline float Wrap(float value, int last) {
  if (value < 1) return static_cast<float>(last);
  if (value > last) return 1;
  return value;
}
// "ZEIT:" elapsed, label, count at (row, 1) in red, ending the line.
void StatusLine(int row, float elapsed, std::string_view label, float count);
// "Game over!", the border through colours 0-7, then the shell.
Room GameOver(int background);
// Back to the shell's prompt, colours as the shell expects them.
Room ToShell();

// The title picture in CgaHires, with its tune and both bat flights.
void ShowTitle();
// The introduction on the text screen, the choice and the chosen mode.
Room ChooseMode();

// ---- Bat mode ----

enum class Refill { WithWave, WhenSpent };

struct ShotKind {
  std::string_view glyph;
  int startRow;
  int step;  // rows per pass
  Refill refill;
};

// Shots 1-4 rise together and come back only with a new wave; shots 5-8
// start again as soon as they have left the top.
inline constexpr std::array<ShotKind, 8> kShots{{
    {"Ω"_t, 24, 1, Refill::WithWave},
    {"┼"_t, 24, 1, Refill::WithWave},
    {"╬"_t, 24, 1, Refill::WithWave},
    {"@", 24, 1, Refill::WithWave},
    {kDart, 23, 2, Refill::WhenSpent},
    {kDart, 21, 3, Refill::WhenSpent},
    {kDart, 24, 4, Refill::WhenSpent},
    {kDart, 20, 5, Refill::WhenSpent},
}};

struct BatGame {
  float lives = 0;
  float speed = 1;      // columns per key press; may reach 0 and go below
  float batColumn = 1;  // left column of "<X>" on row 1
  double startTime = 0;
  std::array<float, kShots.size()> column{};
  std::array<float, kShots.size()> row{};
};

// Seeds the generator from the clock, draws the shots' columns, clears the
// screen and puts every shot on its start row.
void NewWave(BatGame& g);
// One pass; empty while the game goes on, else the room that follows.
// Unseen (not `seen`), it draws nothing but the picture the game ends on,
// and its poll and pause are PassUnseenRounds'.
std::optional<Room> BatPass(BatGame& g, bool seen = true);
Room BatMode();

// ---- Hunter mode ----

struct HunterGame {
  float timeLimit = 0;
  double startTime = 0;
  float hits = 0;
  float hunterColumn = 1;
  float batColumn = 1;
  float batRow = 1;
  bool hitThisPass = false;
};

// A bat at a random place: column first, then row.
void NewBat(HunterGame& g);
// One pass, as BatPass.
std::optional<Room> HunterPass(HunterGame& g, bool seen = true);
Room HunterMode();

}  // namespace kel::bathunt
