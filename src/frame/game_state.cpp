/*
 * Moves the game from room to room: the value a room routine returns picks the next table entry,
 * and the global flags carry what one room leaves for another.
 */
#include "frame/game_state.h"

#include "frame/frame.h"
#include "frame/frame_state.h"
#include "frame/services.h"
#include "frame/speech.h"

namespace kel {

GameState game;

Flag& Flag::operator=(int value) {
  value_ = value;
  TraceEvent("flag", std::string(name_) + " " + std::to_string(value));
  return *this;
}

// Clears through Flag::Reset, which bypasses the assignment operator, so no flag events reach the
// trace.
void GameState::Reset() {
  for (Flag* f : {&hasMagazine, &gaveMagazine, &hasDictaphone, &pieceRecorded, &editorsRoomVisited,
                  &returnToShell}) {
    f->Reset();
  }
}

std::string GameState::Text() const {
  std::string text;
  for (const Flag* f : {&hasMagazine, &gaveMagazine, &hasDictaphone, &pieceRecorded,
                        &editorsRoomVisited, &returnToShell}) {
    if (!text.empty()) text += ' ';
    text += std::string(f->Name()) + " " + std::to_string(static_cast<int>(*f));
  }
  return text;
}

void RunRooms(Room first, std::span<const RoomEntry> table) {
  Room room = first;
  for (;;) {
    const RoomEntry* entry = nullptr;
    for (const RoomEntry& e : table) {
      if (e.room == room) entry = &e;
    }
    // End stops the loop by having no entry or an entry without a routine.
    if (!entry || !entry->routine) return;
    SetCurrentRoomName(entry->name);
    detail::SpeechRoomEntered(entry->room);
    TraceEvent("room", entry->name);
    // Taken before the routine runs, so the checkpoint holds the flags as the room finds them.
    detail::RecordCheckpoint(std::string(entry->name) + " " + game.Text());
    room = entry->routine();
  }
}

}  // namespace kel
