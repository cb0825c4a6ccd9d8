// The finale: the game is won; it names the sequel and its password.
#include "frame/present.h"
#include "frame/services.h"
#include "rooms/finale_texts.h"
#include "rooms/room_routines.h"

namespace kel {

Room Finale() {
  using namespace finale;
  SetColor(3);
  for (const FinaleLine& line : kFinale) PrintAt(line.row, FinaleColumn(line.text), line.text);
  // A key pressed during the long schoolyard must not end the game at once.
  FlushKeys();
  WaitAnyKey();
  return Room::End;  // played to its end
}

}  // namespace kel
