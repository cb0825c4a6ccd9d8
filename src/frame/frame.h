// The frame's own state and the hooks the runner uses: which backend,
// the trace, the pace. Scenes use services.h, not this.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

#include "frame/backend.h"
#include "frame/key_names.h"
#include "frame/music.h"
#include "frame/screen.h"
#include "frame/virtual_clock.h"

namespace kel {

struct FrameOptions {
  double pauseStep = 100e-6;  // seconds per Pause step
  // --speed: pauses, the drawing pace and tunes (their tempo, not their
  // pitch) take 1/speed of their time.
  double speed = 1.0;
  // The speed of a recording made when --speed meant the other way round:
  // pauses and the drawing pace take this many times their time, tunes
  // their own.
  double oldSpeed = 1.0;
  double drawPace = 150e-6;  // seconds of period drawing time per drawing call
  std::ostream* trace = nullptr;
  // Every key as the game reads it, written as a key script that replays
  // the run (see record.cpp); nothing is written without it.
  std::ostream* record = nullptr;
  // The start of day as the recording's header gives it: while recording,
  // the game reads the time of day its replay will read (< 0: the
  // backend's own).
  double recordedStartOfDay = -1;
  // --input-rules: how keys act. 2, today's: typed lines take Esc, F3 and
  // the up arrow, and beep beyond their longest. 1, as recordings made
  // before had them: those keys do nothing, and every line takes 200
  // characters, the rest dropped without a sound.
  int inputRules = 2;
  // --read-aloud: boxes, menus and the PC's answers are spoken (speech.h).
  bool readAloud = false;
};

// A recording's comment line at each room entry: the room and every flag,
// "# kelmoro-at: MusicRoom hasMagazine 0 ...". A replay checks them.
inline constexpr std::string_view kCheckpointLine = "# kelmoro-at:";

// The longest {wait S} a key script takes; a recording writes a longer
// time as several.
inline constexpr double kLongestWait = 24 * 3600;

// Thrown by EndProgram; the runner catches it at the top.
struct ProgramEnd {
  int code = 0;
  std::string message;  // for the runner to show, when the run could not finish
};

// Start a run: fresh screen (Text80, as the system hands it over), fresh
// music settings, fresh game state.
void BeginFrame(Backend& backend, const FrameOptions& options);
void EndFrame();
void SetTrace(std::ostream* trace);
// A game continued from a recording records on from where its replay
// handed over, on the replay's clock.
void ContinueRecording(std::ostream* record, const VirtualClock& clock);
// Back to the text screen the system had, as the program ends (not traced).
void RestoreSystemScreen();

const Screen& CurrentScreen();
const MusicState& CurrentMusicState();
// For a run that starts past the intro: the settings the intro leaves.
void SetMusicState(const MusicState& state);
int CursorRow();
int CursorColumn();
int ForegroundColour();
long DrawingCalls();  // lines, boxes, circles and points drawn so far
// Seconds since the run started on the game's clock: the backend's, or
// while recording the replay's.
double NowSeconds();

// Trace events (tab separated, stamped with the clock); no-ops without a trace.
void TraceEvent(std::string_view kind, std::string_view details);

// The room being run, for messages.
void SetCurrentRoomName(std::string_view name);
const std::string& CurrentRoomName();

}  // namespace kel
