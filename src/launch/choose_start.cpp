/*
 * Turns the command line and the kept games into one StartChoice: what to play, from which source,
 * where the recording goes and whether to ask first. ChooseStart tries the cases in a fixed order,
 * and the first that applies returns: listing, options that clash, --continue, a key script, a new
 * game. What stops a start is put in error, what merely changes it in note. ChosenOnList builds a
 * fresh choice once the player has picked from the list.
 */
#include "launch/choose_start.h"

#include <algorithm>

namespace kel {
namespace {

bool Keeping(const Command& c) { return !c.headless && c.autosave && c.record.empty(); }

// Where a game that is not a kept one yet is written: --record, else the
// place of the kept game that gives way.
void NewTarget(const Command& c, const KeptGames& store, const std::vector<KeptGame>& games,
               StartChoice* s) {
  if (!c.record.empty()) {
    s->target = c.record;
  } else if (Keeping(c)) {
    // 0 means that no game can give way; target then stays unset and the note says why.
    s->kept = GivesWay(games);
    if (s->kept) {
      s->target = store.RecordingPath(s->kept);
    } else {
      s->note = "every kept game is being played in another window: this one is not kept";
    }
  }
}

// When keeping, source and target are the same path, so the game goes on in its own recording. A
// busy game leads to the list instead, with kept back at 0.
StartChoice Kept(const Command& c, const KeptGame& g) {
  StartChoice s;
  s.play = c.headless ? Play::Continue : Play::KeptGame;
  s.source = g.path;
  s.kept = g.number;
  s.target = Keeping(c) ? g.path : c.record;
  if (Keeping(c) && g.busy) {
    s.ask = s.busy = true;
    s.kept = 0;
  }
  return s;
}

bool LooksLikeNumber(const std::string& word) {
  // With kKeptGames at 9, "1" to "9" pass, while "0" and "10" do not and are taken as paths.
  return word.size() == 1 && word[0] >= '1' && word[0] < '1' + kKeptGames;
}

}  // namespace

StartChoice ChooseStart(const Command& c, const KeptGames& store,
                        const std::vector<KeptGame>& games) {
  StartChoice s;
  if (c.listGames) {
    s.play = Play::ListGames;
    return s;
  }
  if (std::string wrong = OptionsTogether(c); !wrong.empty()) {
    s.error = std::move(wrong);
    return s;
  }
  if (c.continueFrom) {
    const std::string& asked = *c.continueFrom;
    // --continue without a name means the newest game that can go on.
    if (asked.empty()) {
      if (const KeptGame* g = NewestToGoOn(games)) return Kept(c, *g);
      if (c.headless) {
        s.error = "--continue: no kept game to go on with; name a recording";
        return s;
      }
      s.note = "no kept game to go on with; a new game";
      NewTarget(c, store, games, &s);
      return s;
    }
    const KeptGame* g = FindKeptGame(games, asked);
    if (!g) {
      // A recording named by its path may be a kept game all the same.
      const auto it = std::find_if(games.begin(), games.end(),
                                   [&](const KeptGame& k) { return k.path == asked; });
      if (it != games.end()) g = &*it;
    }
    if (g && g->finished) {
      s.error = "kept game " + std::to_string(g->number) + " was played to its end";
      return s;
    }
    if (g) return Kept(c, *g);
    // Tested only after both lookups have failed, so a lone digit gives an error rather than being
    // opened as a file.
    if (LooksLikeNumber(asked)) {
      s.error = "no kept game " + asked + " (see kelmoro --games)";
      return s;
    }
    s.play = Play::Continue;
    s.source = asked;
    if (!c.headless) NewTarget(c, store, games, &s);
    if (c.headless) s.target = c.record;
    return s;
  }
  if (c.keys) {
    s.play = c.headless ? Play::Script : Play::Watch;
    s.source = *c.keys;
    if (c.headless) {
      s.target = c.record;
    } else {
      NewTarget(c, store, games, &s);
    }
    return s;
  }
  // A new game, or the list first when there is a game to go on with.
  s.ask = Keeping(c) && !c.newGame && NewestToGoOn(games) != nullptr;
  NewTarget(c, store, games, &s);
  return s;
}

StartChoice ChosenOnList(const Command& c, const KeptGames& store,
                         const std::vector<KeptGame>& games, const KeptGame* picked) {
  if (picked) return Kept(c, *picked);
  StartChoice s;
  NewTarget(c, store, games, &s);
  return s;
}

}  // namespace kel
