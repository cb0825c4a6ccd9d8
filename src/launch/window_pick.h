// The window's start once the command line is read: the list of kept games
// when asked, until the player picks one that no other window plays (or a
// new game), and where the game that follows is kept.
#pragma once

#include <memory>
#include <vector>

#include "frame/backend.h"
#include "launch/choose_start.h"
#include "launch/kept_file.h"
#include "options/options.h"
#include "platform/replay/kept_games.h"

namespace kel {

struct Picked {
  bool quit = false;               // the player ended on the list
  std::unique_ptr<GameLock> lock;  // held while the picked kept game plays
};

// Asks when start.ask says so and updates start and games with the answer.
Picked PickInWindow(Backend& backend, const Command& c, const KeptGames& store,
                    std::vector<KeptGame>& games, StartChoice& start);

// Where the game of start is kept: a new recording in a kept game's place
// (at its first key) takes the name and mark of the game before with it;
// one played to its end is marked.
KeptPlace PlaceOf(const KeptGames& store, const StartChoice& start);

}  // namespace kel
