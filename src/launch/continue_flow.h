// One game played on: a kept game's recording replayed (silently, or
// watched at its pace) and checked against its checkpoints, then played
// live and kept a key at a time by a writer. The window, the headless run
// and the page share it; each brings its backend and its writer.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <string_view>

#include "frame/backend.h"
#include "frame/frame.h"
#include "frame/virtual_clock.h"
#include "game/run_game.h"
#include "platform/replay/recording.h"

namespace kel {

// How a kept game ended, for its writer.
enum class Ending {
  Stopped,   // closed, or its keys ran out: kept as it is
  Left,      // "ENDE": its last key is taken back, so it goes on before it
  Finished,  // played to its end: put away, no longer offered
};

// Where a game is kept as it is played: a file, or the page's store. A
// write that fails is said by the writer once; the game plays on.
class GameWriter {
 public:
  virtual ~GameWriter() = default;
  // The recording from here on: `text` afresh, or (`goesOn`) the kept
  // game's own text as far as `text` reaches, written on.
  virtual std::ostream& Begin(const std::string& text, bool goesOn) = 0;
  // The game is over: everything onto the disk or into the store.
  virtual void End(Ending how) = 0;
  virtual bool Broken() const = 0;
};

struct GamePlan {
  FrameOptions frame;  // trace, speed, reading aloud (the recording's own)
  GameStart start;
  Recording kept;          // the game to go on with; empty: a new game
  double startOfDay = -1;  // the kept game's clock
  bool watch = false;      // the kept game is shown at its own pace
  // The writer keeps the player's game: its end is told (Left, Finished).
  bool keep = false;
  // A new game's recording head; frame.recordedStartOfDay reads it back.
  std::string head;
  // At the hand-over, with the replay's clock (a virtual live clock goes on).
  std::function<void(const VirtualClock&)> onLive;
  // The kept game stopped matching its checkpoints and goes on from the
  // room `room` (as the room table names it); called before its replay runs
  // again from the start (a trace is cut back there).
  std::function<void(std::string_view room)> onChanged;
};

struct GameOutcome {
  GameEnd end;
  // The kept game does not play as recorded and no checkpoint says where
  // it could go on: nothing was played live or written.
  bool unfit = false;
  bool quit = false;      // the window was closed
  bool live = false;      // the player played (the replay handed over)
  std::string changedAt;  // the room a changed game went on in ("": none)
};

// Plays the game; `writer` may be null (nothing kept).
GameOutcome PlayOn(Backend& live, const GamePlan& plan, GameWriter* writer);

}  // namespace kel
