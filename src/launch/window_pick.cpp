/*
 * Settles which game the window plays by going between the list and the lock. An answer from the
 * list replaces `start`, then the lock of its kept game is tried; when another window holds it,
 * the games are read again and the list returns with `busy` set. PlaceOf reads the resulting
 * `start`, so it belongs after PickInWindow.
 */
#include "launch/window_pick.h"

#include <ctime>
#include <iostream>
#include <string>

#include "game/resume.h"
#include "launch/kept_list.h"

namespace kel {
namespace {

bool IsKept(const KeptGames& store, const StartChoice& s) {
  // A recording written to some other path does not count as kept: it takes no lock and gets no
  // callbacks from PlaceOf.
  return s.kept && !s.target.empty() && s.target == store.RecordingPath(s.kept);
}

// Nullptr with *busy when another window holds the game.
std::unique_ptr<GameLock> LockKept(const KeptGames& store, int number, bool* busy) {
  std::string error;
  auto lock = GameLock::Take(store.LockPath(number), busy, &error);
  if (!lock && !*busy) std::cerr << "kelmoro: " << error << "\n";
  return lock;
}

}  // namespace

Picked PickInWindow(Backend& backend, const Command& c, const KeptGames& store,
                    std::vector<KeptGame>& games, StartChoice& start) {
  Picked picked;
  std::string error;
  for (;;) {
    if (start.ask) {
      const std::vector<ListedGame> listed = ListedGames(games);
      GameList list{listed,     GivesWay(games),    games.size() >= kKeptGames,
                    start.busy, std::time(nullptr), c.readAloud};
      const GameListAnswer answer = AskWhichGame(backend, list);
      if (answer.kind == GameListAnswer::Quit) {
        picked.quit = true;
        return picked;
      }
      if (answer.kind == GameListAnswer::Name) {
        if (!store.Name(answer.number, answer.name, &error)) {
          std::cerr << "kelmoro: " << error << "\n";
        }
        games = store.List();
        start.busy = false;
        continue;
      }
      const KeptGame* game = nullptr;
      for (const KeptGame& g : games) {
        if (answer.kind == GameListAnswer::GoOn && g.number == answer.number) game = &g;
      }
      start = ChosenOnList(c, store, games, game);
      if (!start.note.empty()) std::cerr << "kelmoro: " << start.note << "\n";
    }
    bool busy = false;
    // Only a game held elsewhere leads back to the list; after another lock failure the loop ends
    // with `picked.lock` null.
    if (IsKept(store, start) && !(picked.lock = LockKept(store, start.kept, &busy)) && busy) {
      games = store.List();
      start.ask = start.busy = true;
      continue;
    }
    return picked;
  }
}

KeptPlace PlaceOf(const KeptGames& store, const StartChoice& start) {
  KeptPlace place;
  place.kept = IsKept(store, start);
  if (!place.kept) return place;
  // `store` is held by reference and must outlive the returned place; the number is copied, so
  // `start` may change later.
  place.replaced = [&store, number = start.kept] {
    std::string why;
    if (!store.Clear(number, &why)) std::cerr << "kelmoro: " << why << "\n";
  };
  place.finished = [&store, number = start.kept] {
    std::string why;
    if (!store.MarkFinished(number, &why)) std::cerr << "kelmoro: " << why << "\n";
  };
  return place;
}

}  // namespace kel
