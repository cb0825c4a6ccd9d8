// The rooms as the frame knows them (an enum), the state they share, and
// the hand-over between them.
#pragma once

#include <span>
#include <string>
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
  // "hasMagazine 0 gaveMagazine 1 ...", every flag as the trace names it.
  std::string Text() const;
};

extern GameState game;

// One routine per room or scene; each returns the room that follows.
using RoomRoutine = Room (*)();

struct RoomEntry {
  Room room;
  std::string_view name;
  RoomRoutine routine;
};

// Enters rooms from `first` until one hands over to End, or to a room the
// table does not hold (or the program ends); each hand-over returns here,
// so the stack stays flat.
void RunRooms(Room first, std::span<const RoomEntry> table);

}  // namespace kel
