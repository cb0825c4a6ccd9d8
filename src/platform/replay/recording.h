// A recording read back to be continued: its header's version, its keys,
// and where it stops, mended when it was cut off in the middle of a line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/replay/key_script.h"

namespace kel {

struct Recording {
  std::string text;  // up to its last whole key
  std::vector<ScriptItem> items;
  // The last line has keys and no line end: a typed line was cut off.
  bool endsInLine = false;
};

enum class RecordingCheck { Fine, OtherVersion, BadLine };

// The version the header names ("" when there is none).
std::string RecordedVersion(std::string_view text);

// Reads `text` as a recording of the game `version`; a file without a
// version header is taken as a plain key script. *why says what is wrong.
RecordingCheck ReadRecording(std::string_view text, std::string_view version, Recording* out,
                             std::string* why);

}  // namespace kel
