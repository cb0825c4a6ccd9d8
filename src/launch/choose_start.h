// What a run plays, decided once from the command line and the kept games.
#pragma once

#include <string>
#include <vector>

#include "launch/kept_list.h"
#include "options/options.h"
#include "platform/replay/kept_games.h"

namespace kel {

enum class Play {
  NewGame,    // from the start
  KeptGame,   // a kept game replayed at once, then the player goes on
  Watch,      // the window's --keys: a recording at its own pace, then the player
  Continue,   // any other recording replayed at once, then the player goes on
  Script,     // headless: a key script from the start
  ListGames,  // --games: the list at the terminal
};

struct StartChoice {
  Play play = Play::NewGame;
  // The kept games are listed first and the player picks one, or a new
  // game (see ChosenOnList).
  bool ask = false;
  // The kept game played, or the one whose place a new game takes (0: none).
  int kept = 0;
  std::string source;  // the recording replayed first ("" for none)
  std::string target;  // where the game is written as it goes ("" nowhere)
  // The kept game asked for is being played in another window: the list
  // is shown with a word about it.
  bool busy = false;
  std::string note;   // for standard error, the run goes on
  std::string error;  // the run does not start: why
};

// Keeping games is the window's, when --no-autosave and --record do not
// say otherwise; headless runs read kept games and never write them.
StartChoice ChooseStart(const Command& c, const KeptGames& store,
                        const std::vector<KeptGame>& games);

// After the list: the kept game picked there, or a new one (nullptr).
StartChoice ChosenOnList(const Command& c, const KeptGames& store,
                         const std::vector<KeptGame>& games, const KeptGame* picked);

}  // namespace kel
