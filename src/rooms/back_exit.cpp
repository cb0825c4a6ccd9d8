// The school's back exit: it opens for the notes of the band's phrase.
#include <string>

#include "frame/present.h"
#include "frame/services.h"
#include "rooms/back_exit_texts.h"
#include "rooms/room_routines.h"

namespace kel {
namespace {

using namespace back_exit;

void DrawDoor() {
  for (const Segment& s : kFrame) DrawLine(s.x1, s.y1, s.x2, s.y2);
  for (const Band& b : kLeafAndHandle) {
    SetColor(b.colour);
    for (int y = b.yFrom; y <= b.yTo; ++y) DrawLine(b.x1, y, b.x2, y);
  }
  SetColor(15);
  for (int i = 0; i < int(kSign.size()); ++i) {
    PrintAt(kSignRow + i, kSignColumn, kSign[i], kSignWidth);
  }
}

void BlankTopRows() {
  PrintAt(1, 1, "", kLineWidth);
  PrintAt(2, 1, "", kLineWidth);
}

}  // namespace

Room BackExit() {
  DrawDoor();
  SetColor(3);
  const std::string choice = AskDigit("12", [] { PrintAt(2, 2, kQuestion); });
  if (choice == "2") return Room::ComputerRoom;

  PrintAt(2, 1, "", kLineWidth);
  PrintAt(1, 1, kNeedCode1, kLineWidth);
  PrintAt(2, 1, kNeedCode2, kLineWidth);
  WaitAnyKey();
  PrintAt(1, 1, kAskCode, kLineWidth);
  PrintAt(2, 1, "", kLineWidth);
  Locate(2, 1);
  // The proposal stays on row 2, with a cell left for the cursor.
  const std::string proposal = ReadLine({"door code", kLineWidth - 1});
  // Compared whole after ToUpper: a blank anywhere makes the code wrong.
  const bool right = ToUpper(proposal) == kDoorCode;
  BlankTopRows();
  if (!right) {
    PrintAt(1, 1, kWrongCode);
    WaitAnyKey();
    return Room::ComputerRoom;
  }
  PrintAt(1, 1, kRightCode1);
  PrintAt(2, 1, kRightCode2, kRightCodeWidth);
  WaitAnyKey();
  return Room::Schoolyard;
}

}  // namespace kel
