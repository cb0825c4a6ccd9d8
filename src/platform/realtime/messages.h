// Every message the window and the page show the player, in German: one
// table of situations and their texts. The terminal gets its own English.
#pragma once

#include <string>
#include <string_view>

namespace kel {

enum class Say {
  Paused,            // the banner's first line
  PausedKey,         // how the Pause key's pause goes on
  PausedFocus,       // how a pause for leaving the window goes on
  Volume,            // {} the level, 0 to 100
  SoundOff,          // muted
  SoundOn,           // {} the level
  ScreenshotSaved,   // {} where
  ScreenshotFailed,  // {} why (Why below)
  SettingsBroken,    // the settings file is unreadable (its path goes to the terminal)
  SettingsNotSaved,  // {} why
  NoSound,           // no sound device at all
  SoundLost,         // the sound device went away
  NotWritten,        // {} why: a file of the run (the trace, the pictures, the recording)
  AutosaveFailed,    // {} why
  ReadAloudOn,       // F8
  ReadAloudOff,
  ReadAloudMissing,  // a build or system without the German voice
};

// The text for a situation, `detail` in place of its {}; UTF-8.
std::string Message(Say what, std::string_view detail = {});

// Why a file could not be written: which step failed, on which path, and
// the error number (0: a write error without one).
struct FileTrouble {
  enum class Step { NoHome, MakeFolder, Write } step = Step::Write;
  std::string path;
  int error = 0;
};
// "cannot create PATH: Not a directory", for the terminal.
std::string English(const FileTrouble& trouble);
// "der Ordner PATH läßt sich nicht anlegen: ...", for the player.
std::string Why(const FileTrouble& trouble);
// An error number in words a child can read.
std::string Reason(int error);

// For a window title, which some systems show in ASCII only: umlauts and ß
// spelt out (ae, oe, ue, ss), other characters beyond ASCII as '?'.
std::string Ascii(std::string_view utf8);

}  // namespace kel
