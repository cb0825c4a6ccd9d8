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

}  // namespace

std::span<const RoomEntry> RoomTable() { return kRooms; }

std::string_view RoomName(Room room) {
  for (const RoomEntry& e : kRooms) {
    if (e.room == room) return e.name;
  }
  return room == Room::End ? "End" : "?";
}

int RunGame(Backend& backend, const FrameOptions& options, std::string* message,
            const GameStart& start) {
  IntroEnd afterIntro;
  const bool skip = start.skipIntro && IntroEndState(&afterIntro);
  UseSpeechTables(game_speech::kTables);
  BeginFrame(backend, options);
  int code = 0;
  try {
    if (skip) {
      SetScreenMode(afterIntro.mode);
      SetColor(afterIntro.colour);
      SetMusicState(afterIntro.music);
    }
    RunRooms(skip ? afterIntro.next : Room::Intro, RoomTable());
    EndProgram();
  } catch (const ProgramEnd& end) {
    code = end.code;
    if (message) *message = end.message;
  }
  // The system gets its text screen back.
  RestoreSystemScreen();
  backend.Finish(code);
  EndFrame();
  return code;
}

}  // namespace kel
