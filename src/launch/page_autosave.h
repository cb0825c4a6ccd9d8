// The page's games kept in the browser's local storage as they are
// played, and offered on the next load, as the window keeps them in files.
#pragma once

#include "frame/backend.h"
#include "frame/frame.h"

namespace kel {

// One game on the page: the question when a game is kept, then that game
// continued or a new one, kept a key at a time (nothing is kept or asked
// without `autosave`). Returns the game's exit status.
int PlayOnPage(Backend& page, const FrameOptions& options, bool autosave);

}  // namespace kel
