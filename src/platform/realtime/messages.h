// Every message the window and the page show the player, in German: one
// table of situations and their texts. The terminal gets its own English.
#pragma once

#include <string>
#include <string_view>

#include "platform/realtime/file_trouble.h"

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
  KeptUnreadable,    // {} why: a kept game that cannot be read
  GameChanged,       // {} where the game goes on ("im Musikraum")
  ReadAloudOn,       // F8
  ReadAloudOff,
  ReadAloudMissing,  // a build or system without the German voice
  HurryHint,         // a scene has run a while with no key wanted
  HurryHintTouch,    // the same where the hurry is a button
  HelpInTitle,       // the window's title and the page's header: how to get help
  MenuTitle,         // the F1 menu
  MenuGoOn,
  MenuSound,    // {} the sound now: an or aus
  MenuQuieter,  // {} the level
  MenuLouder,   // {} the level
  MenuReadAloud,
  MenuFullscreen,
  MenuKeptGames,
  MenuNewGame,
  MenuKeys,
  MenuQuit,
  MenuOn,      // the word for on
  MenuOff,     // the word for off
  NewGameAsk,  // before a new game
  NewGameYes,
  NewGameNo,
  KeysTitle,    // the key help
  KeysLetters,  // the game's own keys
  KeysDigits,
  KeysAnyKey,
  KeysClick,
  KeysBack,
};

// The text for a situation, `detail` in place of its {}; UTF-8.
std::string Message(Say what, std::string_view detail = {});

// "cannot create PATH: Not a directory", for the terminal.
std::string English(const FileTrouble& trouble);
// "der Ordner PATH läßt sich nicht anlegen: ...", for the player.
std::string Why(const FileTrouble& trouble);
// "Nicht geschrieben: PATH (kein Platz mehr frei)": a file of the run (the
// trace, the pictures) that could not be written on.
std::string NotWritten(const FileTrouble& trouble);
// An error number in words a child can read.
std::string Reason(int error);

// For a window title, which some systems show in ASCII only: umlauts and ß
// spelt out (ae, oe, ue, ss), other characters beyond ASCII as '?'.
std::string Ascii(std::string_view utf8);

}  // namespace kel
