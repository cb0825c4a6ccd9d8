// The game as a whole: every room with its name and routine, and the run
// from the intro to the end.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "frame/backend.h"
#include "frame/frame.h"
#include "frame/game_state.h"

namespace kel {

std::span<const RoomEntry> RoomTable();
std::string_view RoomName(Room room);

struct GameStart {
  // Start in the room after the intro, with the screen mode, colour and
  // music settings the intro leaves; no flag is set.
  bool skipIntro = false;
};

// How a run ended.
struct GameEnd {
  int code = 0;           // 0 after EndProgram, 3 when a key script ran out
  std::string message;    // where the run could not finish, why
  bool finished = false;  // played to its end (the finale's last key), not left
};

// Plays the whole game from the intro on this backend.
GameEnd PlayGame(Backend& backend, const FrameOptions& options, const GameStart& start = {});
// The same, returning the exit status and, where the run could not finish, why.
int RunGame(Backend& backend, const FrameOptions& options, std::string* message = nullptr,
            const GameStart& start = {});

// Where a room is, for a sentence: "im Musikraum" (ASCII).
std::string_view RoomPlace(std::string_view name);

}  // namespace kel
