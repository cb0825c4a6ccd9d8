// Where the window keeps its games as they are played.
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

// The game before a new one is kept one step back; false with *error when
// the move failed (the old file is then left where it is).
bool KeepOneBack(const AutosavePaths& paths, std::string* error);
// A game played to its end: no longer offered to continue.
bool MarkFinished(const AutosavePaths& paths, std::string* error);

}  // namespace kel
