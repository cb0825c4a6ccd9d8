// The simulated PC's command shell: four fixed directories, each with its
// own closed table of accepted lines.
#pragma once

#include <string_view>

#include "frame/game_state.h"

namespace kel::pc {

enum class Directory { Root, Dos, Flatzo, Wword };

enum class Action {
  NotFound,         // "Befehl oder Dateiname nicht gefunden"
  Exit,             // back to the computer room
  List,             // the directory's listing
  Autoexec,         // clear the screen, run the start-up's second half
  ChangeDirectory,  // to `to`
  BatHunt,          // start the mini-game; back at this prompt afterwards
  WordProcessor,    // run the word processor, then this prompt again
  NotNow,           // "Jetzt nicht!"
};

struct Effect {
  Action action = Action::NotFound;
  Directory to = Directory::Root;  // ChangeDirectory only
  bool operator==(const Effect&) const = default;
};

// What a typed line does in `directory`. `line` is already upper-cased; it
// is compared whole with the directory's accepted lines, in table order.
Effect Lookup(Directory directory, std::string_view line);

// The directory's prompt, "C:\>" and so on (plain ASCII).
std::string_view Prompt(Directory directory);

// The command loop from `directory`'s prompt until a line hands over.
Room Shell(Directory directory);

}  // namespace kel::pc
