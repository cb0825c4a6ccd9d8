// A recording read back to be continued: its header's version, its keys,
// and where it stops, mended when it was cut off in the middle of a line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/replay/key_script.h"

namespace kel {

// A room entry the recording names: where the game stood after so many keys.
struct Checkpoint {
  std::size_t keys = 0;  // keys before it
  std::string where;     // "MusicRoom hasMagazine 0 ..."
  std::size_t end = 0;   // the text up to the end of its line
};

struct Recording {
  std::string text;  // up to its last whole key
  std::vector<ScriptItem> items;
  // The last line has keys and no line end: a typed line was cut off.
  bool endsInLine = false;
  std::vector<Checkpoint> checkpoints;
  // Keys at all: a game where none was pressed is not worth keeping.
  bool HasKeys() const;
  // The recording up to checkpoint `i`, to go on from its room.
  Recording UpTo(std::size_t i) const;
};

// The version the header names ("" when there is none).
std::string RecordedVersion(std::string_view text);

// Reads `text` as a recording, whichever version of the game made it (its
// checkpoints tell what changed since); a file without a header is taken as
// a plain key script. False with *why on a line that is not a key script.
bool ReadRecording(std::string_view text, Recording* out, std::string* why);

}  // namespace kel
