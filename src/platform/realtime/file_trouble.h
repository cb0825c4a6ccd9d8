// Why a file could not be read or written, as the messages say it
// (messages.h: English for the terminal, Why for the player).
#pragma once

#include <string>

namespace kel {

// Why a file could not be written: which step failed, on which path, and
// the error number (0: a write error without one).
struct FileTrouble {
  // NotAFile: a FIFO or a device where a file belongs (error unused).
  enum class Step { NoHome, MakeFolder, Write, Read, NotAFile } step = Step::Write;
  std::string path;
  int error = 0;
};

}  // namespace kel
