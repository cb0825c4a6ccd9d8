/*
 * Plays one whole game on a backend and returns its exit code. A run starts with a fresh frame and
 * cleared flags, then follows the rooms from Intro: each routine returns the next room, and
 * RoutineOf supplies its function until End yields null. EndProgram then throws ProgramEnd, the
 * same exception that can stop a room midway, so both ways out share one clean-up. Rooms share
 * state through the global game, whose flag assignments go to the trace.
 */
#include "frame/game.h"

#include "frame/frame.h"
#include "frame/services.h"

namespace kel {

GameState game;

Flag& Flag::operator=(int value) {
  value_ = value;
  TraceEvent("flag", std::string(name_) + " " + std::to_string(value));
  return *this;
}

void GameState::Reset() {
  // The list is kept by hand: a flag left out would carry its value into the next run. Flag::Reset
  // writes 0 directly, so nothing is traced.
  for (Flag* f : {&hasMagazine, &gaveMagazine, &hasDictaphone, &pieceRecorded, &editorsRoomVisited,
                  &returnToShell}) {
    f->Reset();
  }
}

std::string_view RoomName(Room room) {
  switch (room) {
    case Room::Intro:
      return "Intro";
    case Room::EditorsRoom:
      return "EditorsRoom";
    case Room::MusicRoom:
      return "MusicRoom";
    case Room::ClassmateScene:
      return "ClassmateScene";
    case Room::CorridorGuard:
      return "CorridorGuard";
    case Room::ComputerRoom:
      return "ComputerRoom";
    case Room::SimulatedPc:
      return "SimulatedPc";
    case Room::BatHunt:
      return "BatHunt";
    case Room::TeachersDesk:
      return "TeachersDesk";
    case Room::BackExit:
      return "BackExit";
    case Room::Schoolyard:
      return "Schoolyard";
    case Room::Finale:
      return "Finale";
    case Room::End:
      return "End";
  }
  return "?";
}

RoomRoutine RoutineOf(Room room) {
  switch (room) {
    case Room::Intro:
      return Intro;
    case Room::EditorsRoom:
      return EditorsRoom;
    case Room::MusicRoom:
      return MusicRoom;
    case Room::ClassmateScene:
      return ClassmateScene;
    case Room::CorridorGuard:
      return CorridorGuard;
    case Room::ComputerRoom:
      return ComputerRoom;
    case Room::SimulatedPc:
      return SimulatedPc;
    case Room::BatHunt:
      return BatHunt;
    case Room::TeachersDesk:
      return TeachersDesk;
    case Room::BackExit:
      return BackExit;
    case Room::Schoolyard:
      return Schoolyard;
    case Room::Finale:
      return Finale;
    case Room::End:
      // Null is what stops the loop in RunRooms.
      return nullptr;
  }
  return nullptr;
}

void RunRooms(Room first, RoomRoutine (*lookup)(Room)) {
  Room room = first;
  while (RoomRoutine routine = lookup(room)) {
    SetCurrentRoomName(RoomName(room));
    TraceEvent("room", RoomName(room));
    room = routine();
  }
}

}  // namespace kel

namespace kel {

int RunGame(Backend& backend, const FrameOptions& options) {
  BeginFrame(backend, options);
  int code = 0;
  try {
    RunRooms(Room::Intro);
    // This throws, so the normal end also takes its code, 0, from the handler.
    EndProgram();
  } catch (const ProgramEnd& end) {
    code = end.code;
  }
  // The system gets its text screen back.
  RestoreSystemScreen();
  backend.Finish(code);
  EndFrame();
  return code;
}

}  // namespace kel
