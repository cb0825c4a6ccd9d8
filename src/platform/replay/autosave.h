// Where the window keeps its games (kept_games.h), and where the earlier
// version kept its one game.
#pragma once

#include <string>

namespace kel {

struct AutosavePaths {
  std::string folder;    // $XDG_STATE_HOME/kelmoro, or ~/.local/state/kelmoro
  std::string current;   // autosave.keys: the game being played
  std::string previous;  // autosave.prev.keys: the one before a new game
  std::string finished;  // finished.keys: the last game played to its end
};
// Empty paths when neither XDG_STATE_HOME nor HOME is set.
AutosavePaths AutosaveIn(const std::string& folder);
AutosavePaths DefaultAutosave();

}  // namespace kel
