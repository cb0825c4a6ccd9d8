/*
 * Reads one line at a time, looks it up in the current directory's table and acts on the effect
 * that comes back. Listings, directory changes and the word processor stay in the loop; EXIT and
 * the bat hunt end it by returning the next room. The current directory lives only in Shell's
 * parameter.
 */
#include "pc/shell.h"

#include <string>

#include "frame/services.h"
#include "frame/text.h"
#include "pc/boot.h"
#include "pc/shell_texts.h"
#include "pc/word_processor.h"

namespace kel::pc {
namespace {

const DirectoryTable& Table(Directory directory) {
  for (const DirectoryTable& t : kDirectories) {
    if (t.directory == directory) return t;
  }
  return kDirectories[0];
}

void List(const DirectoryTable& table) {
  for (std::string_view line : table.listing) PrintText(line);
  for (std::string_view line : kDriveSizes) PrintText(line);
}

}  // namespace

Effect Lookup(Directory directory, std::string_view line) {
  for (const Command& command : Table(directory).commands) {
    for (std::string_view accepted : command.lines) {
      // Unused slots are empty too, so without the first test a bare Enter would match EXIT.
      if (!accepted.empty() && accepted == line) return command.effect;
    }
  }
  return {};
}

std::string_view Prompt(Directory directory) { return Table(directory).prompt; }

Room Shell(Directory directory) {
  for (;;) {
    const DirectoryTable& table = Table(directory);
    if (table.whiteEachPass) SetColor(15);
    PrintInline(table.prompt);
    const Effect effect = Lookup(directory, ToUpper(ReadLine({"shell"})));
    switch (effect.action) {
      case Action::Exit:
        return Room::ComputerRoom;
      case Action::BatHunt:
        // Makes SimulatedPc skip the start-up once and reopen FLATZO, whose table alone holds
        // BatHunt.
        game.returnToShell = 1;
        return Room::BatHunt;
      case Action::List:
        List(table);
        break;
      case Action::Autoexec:
        ClearScreen();
        RunAutoexec();
        break;
      case Action::ChangeDirectory:
        directory = effect.to;
        break;
      case Action::WordProcessor:
        WumbliWord();
        break;
      case Action::NotNow:
        PrintText(kNotNow);
        break;
      case Action::NotFound:
        PrintText(kNotFound);
        break;
    }
  }
}

}  // namespace kel::pc
