/*
 * Shows the name and the exit keys, then loops on key presses until one leads to a room or ends
 * the program; other keys do nothing.
 */
#include "rooms/scaffold.h"

#include <string>

#include "frame/services.h"

namespace kel {

Room ScaffoldRoom(std::string_view name, std::initializer_list<ScaffoldExit> exits, bool quit) {
  SetScreenMode(VgaGraphics);
  ClearScreen();
  SetColor(15);
  Locate(1, 1);
  PrintText(Cp437(name));
  std::string keys;
  for (const auto& e : exits) keys += std::string(e.key) + " ";
  if (quit) keys += "E";
  SetColor(4);
  Locate(23, 1);
  PrintText(keys);
  for (;;) {
    std::string k = ToUpper(WaitKey());
    if (quit && k == "E") EndProgram();
    for (const auto& e : exits) {
      // An empty key accepts whatever was pressed, so exits listed after it are never reached.
      if (e.key.empty() || k == e.key) return e.to;
    }
  }
}

}  // namespace kel
