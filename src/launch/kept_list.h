// The kept games on their way to the list at the start, for the window and
// the page alike.
#pragma once

#include <vector>

#include "game/resume.h"
#include "platform/replay/kept_games.h"

namespace kel {

// The newest kept game not played to its end; nullptr when there is none.
const KeptGame* NewestToGoOn(const std::vector<KeptGame>& games);

// The kept games as the list shows them.
std::vector<ListedGame> ListedGames(const std::vector<KeptGame>& games);

}  // namespace kel
