// The text screens around a game that continues: the question on start
// and the word that a recording does not fit. Neither is traced nor
// recorded; each runs on the backend before the game does.
#pragma once

#include <string_view>

#include "frame/backend.h"

namespace kel {

enum class ResumeAnswer { Continue, NewGame, Quit };

// "Weiterspielen, wo du aufgehört hast? (J/N)": J or N (either case).
ResumeAnswer AskToContinue(Backend& backend);

// A recording that does not play as recorded; a key goes on to a new game.
// False when the player closed the window instead.
bool SayRecordingUnfit(Backend& backend);
// The same with another word (code page 437): a kept game that cannot be
// read ("Spielstand läßt sich nicht lesen: ...").
bool SayNewGame(Backend& backend, std::string_view why);

}  // namespace kel
