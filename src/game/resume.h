// The text screens around a game that continues: the list of kept games
// on start and the word that a recording does not fit. Neither is traced
// nor recorded; each runs on the backend before the game does.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "frame/backend.h"

namespace kel {

// One kept game as the list shows it.
struct ListedGame {
  int number = 0;               // its digit
  std::string name;             // UTF-8; "" when it has none
  std::string room;             // the last room entered, as the trace names it; "" unknown
  double played = 0;            // seconds
  std::int64_t lastPlayed = 0;  // seconds since the epoch
  bool finished = false;        // played to its end
  bool busy = false;            // being played in another window
};

struct GameList {
  std::span<const ListedGame> games;  // newest first
  int givesWay = 0;                   // the number a new game takes
  bool full = false;                  // all nine used: N says which gives way
  bool busyAsked = false;             // the game asked for is played elsewhere
  std::int64_t now = 0;               // seconds since the epoch
  bool readAloud = false;             // the list and its words are said as they appear
};

struct GameListAnswer {
  enum Kind { GoOn, NewGame, Name, Quit } kind = Quit;
  int number = 0;    // GoOn and Name
  std::string name;  // Name: UTF-8; "" takes the name away
};

// The kept games, newest first, each with where it stands, when it was
// last played and for how long: a digit goes on with that game, N starts
// a new one, T names one (typed with the game's line input), E ends.
GameListAnswer AskWhichGame(Backend& backend, const GameList& list);

// The list's columns, in code page 437: "im Musikraum", "heute 14:05",
// "1 Std. 20 Min.". `now` and `at` in seconds since the epoch, local time.
std::string WhereItStands(std::string_view room);
std::string WhenPlayed(std::int64_t at, std::int64_t now);
std::string HowLong(double seconds);

// A recording that does not play as recorded; a key goes on to a new game.
// False when the player closed the window instead. Said too with
// `readAloud`.
bool SayRecordingUnfit(Backend& backend, bool readAloud = false);
// The same with another word (code page 437): a kept game that cannot be
// read ("Spielstand läßt sich nicht lesen: ...").
bool SayNewGame(Backend& backend, std::string_view why, bool readAloud = false);

}  // namespace kel
