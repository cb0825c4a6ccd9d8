/*
 * Chooses among the kept games and copies them into rows for the list.
 */
#include "launch/kept_list.h"

namespace kel {

const KeptGame* NewestToGoOn(const std::vector<KeptGame>& games) {
  const KeptGame* best = nullptr;
  for (const KeptGame& g : games) {
    // On equal times the game earlier in `games` stays, since only a later one replaces it.
    if (!g.finished && (!best || g.lastPlayed > best->lastPlayed)) best = &g;
  }
  return best;
}

std::vector<ListedGame> ListedGames(const std::vector<KeptGame>& games) {
  std::vector<ListedGame> out;
  for (const KeptGame& g : games) {
    out.push_back({g.number, g.name, g.room, g.played, static_cast<std::int64_t>(g.lastPlayed),
                   g.finished, g.busy});
  }
  return out;
}

}  // namespace kel
