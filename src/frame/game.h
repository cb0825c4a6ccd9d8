// The rooms, the state they share, and the hand-over between them.
#pragma once

#include <string_view>

namespace kel {

enum class Room {
  Intro,
  EditorsRoom,
  MusicRoom,
  ClassmateScene,
  CorridorGuard,
  ComputerRoom,
  SimulatedPc,
  BatHunt,
  TeachersDesk,
  BackExit,
  Schoolyard,
  Finale,
  End,
};

std::string_view RoomName(Room room);

// A flag of the game state: 0 or 1; every assignment is traced.
class Flag {
 public:
  explicit constexpr Flag(const char* name) : name_(name) {}
  Flag& operator=(int value);
  // Assigning one flag to another copies the value, not the name.
  Flag& operator=(const Flag& other) { return *this = static_cast<int>(other); }
  Flag(const Flag&) = delete;
  operator int() const { return value_; }
  const char* Name() const { return name_; }
  void Reset() { value_ = 0; }

 private:
  const char* name_;
  int value_ = 0;
};

struct GameState {
  Flag hasMagazine{"hasMagazine"};
  Flag gaveMagazine{"gaveMagazine"};
  Flag hasDictaphone{"hasDictaphone"};
  Flag pieceRecorded{"pieceRecorded"};
  Flag editorsRoomVisited{"editorsRoomVisited"};
  Flag returnToShell{"returnToShell"};
  void Reset();
};

extern GameState game;

// One routine per room or scene; each returns the room that follows.
Room Intro();
Room EditorsRoom();
Room MusicRoom();
Room ClassmateScene();
Room CorridorGuard();
Room ComputerRoom();
Room SimulatedPc();
Room BatHunt();
Room TeachersDesk();
Room BackExit();
Room Schoolyard();
Room Finale();

using RoomRoutine = Room (*)();
RoomRoutine RoutineOf(Room room);

// Enters rooms from `first` until one hands over to End (or the program
// ends); each hand-over returns here, so the stack stays flat.
void RunRooms(Room first, RoomRoutine (*lookup)(Room) = RoutineOf);

}  // namespace kel
