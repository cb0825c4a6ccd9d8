/*
 * Runs the whole game on a backend and turns however it ends into a GameEnd. PlayGame sets up the
 * frame, hands the room table to RunRooms and catches ProgramEnd, so a run that is broken off
 * still reaches the same closing steps as a finished one. RunGame wraps it for callers that want
 * an exit status. The two tables also serve lookups by room and by name.
 */
#include "game/run_game.h"

#include <array>

#include "bathunt/bat_hunt.h"
#include "frame/services.h"
#include "game/offstage.h"
#include "game/speech_texts.h"
#include "intro/intro.h"
#include "pc/simulated_pc.h"
#include "rooms/room_routines.h"

namespace kel {
namespace {

constexpr std::array kRooms{
    RoomEntry{Room::Intro, "Intro", Intro},
    RoomEntry{Room::EditorsRoom, "EditorsRoom", EditorsRoom},
    RoomEntry{Room::MusicRoom, "MusicRoom", MusicRoom},
    RoomEntry{Room::ClassmateScene, "ClassmateScene", ClassmateScene},
    RoomEntry{Room::CorridorGuard, "CorridorGuard", CorridorGuard},
    RoomEntry{Room::ComputerRoom, "ComputerRoom", ComputerRoom},
    RoomEntry{Room::SimulatedPc, "SimulatedPc", SimulatedPc},
    RoomEntry{Room::BatHunt, "BatHunt", BatHunt},
    RoomEntry{Room::TeachersDesk, "TeachersDesk", TeachersDesk},
    RoomEntry{Room::BackExit, "BackExit", BackExit},
    RoomEntry{Room::Schoolyard, "Schoolyard", Schoolyard},
    RoomEntry{Room::Finale, "Finale", Finale},
};

struct RoomPlaceName {
  std::string_view room, place;
};
// Keyed by the names in kRooms, so a room renamed there must be renamed here too, or RoomPlace
// falls back to "im Spiel".
constexpr RoomPlaceName kPlaces[] = {
    {"Intro", "ganz am Anfang"},        {"EditorsRoom", "in der Redaktion"},
    {"MusicRoom", "im Musikraum"},      {"ClassmateScene", "im Musikraum"},
    {"CorridorGuard", "im Flur"},       {"ComputerRoom", "im Computerraum"},
    {"SimulatedPc", "am Computer"},     {"BatHunt", "bei der Fledermausjagd"},
    {"TeachersDesk", "am Lehrerpult"},  {"BackExit", "am Hinterausgang"},
    {"Schoolyard", "auf dem Schulhof"}, {"Finale", "im Finale"},
};

}  // namespace

std::span<const RoomEntry> RoomTable() { return kRooms; }

std::string_view RoomName(Room room) {
  for (const RoomEntry& e : kRooms) {
    if (e.room == room) return e.name;
  }
  return room == Room::End ? "End" : "?";
}

GameEnd PlayGame(Backend& backend, const FrameOptions& options, const GameStart& start) {
  IntroEnd afterIntro;
  // afterIntro may be read only when skip is true. If IntroEndState returns false, the run starts
  // with the intro after all.
  const bool skip = start.skipIntro && IntroEndState(&afterIntro);
  UseSpeechTables(game_speech::kTables);
  BeginFrame(backend, options);
  GameEnd end;
  try {
    if (skip) {
      SetScreenMode(afterIntro.mode);
      SetColor(afterIntro.colour);
      SetMusicState(afterIntro.music);
    }
    RunRooms(skip ? afterIntro.next : Room::Intro, RoomTable());
    // The rooms ran out: the finale handed over to the end.
    end.finished = true;
    // finished is set before this call because ProgramEnd would jump past anything after it.
    // Thrown from inside RunRooms, it skips the flag as well, and the game counts as left.
    EndProgram();
  } catch (const ProgramEnd& e) {
    end.code = e.code;
    end.message = e.message;
  }
  // The system gets its text screen back.
  RestoreSystemScreen();
  backend.Finish(end.code);
  EndFrame();
  return end;
}

int RunGame(Backend& backend, const FrameOptions& options, std::string* message,
            const GameStart& start) {
  GameEnd end = PlayGame(backend, options, start);
  if (message) *message = std::move(end.message);
  return end.code;
}

std::string_view RoomPlace(std::string_view name) {
  for (const RoomPlaceName& p : kPlaces) {
    if (p.room == name) return p.place;
  }
  return "im Spiel";
}

}  // namespace kel
