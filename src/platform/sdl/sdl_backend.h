// The window, speaker and keyboard on SDL2.
#pragma once

#include <memory>
#include <string>

#include "frame/backend.h"
#include "platform/sdl/sdl_window.h"
#include "platform/sdl/settings.h"

namespace kel {

struct WindowOptions {
  WindowLook look;
  bool mute = false;
  int volume = kDefaultVolume;
  bool pauseOnFocusLoss = true;
  // Where changes to fullscreen and the window's size are remembered
  // (nowhere when empty), and what the file held before.
  std::string settingsPath;
  Settings remembered;
  // Said in the window as it opens (German), as a broken settings file.
  std::string notice;
  // The game is kept: the F1 menu offers the list of kept games.
  bool keptGames = false;
};

// Opens the window and the audio device. Returns null with a one-line
// message in *error when there is no display. A missing audio device is
// not an error: the game plays silently with the same timing.
//
// In the window the Pause key (and losing the focus) pauses the game until
// a key (or the focus comes back), Tab held hurries it on, Ctrl+F10 mutes
// and Ctrl+F11 and F12 turn the sound down and up (remembered), Alt+Enter
// toggles fullscreen, Ctrl+F5 saves a screenshot in the pictures folder,
// and closing the window or Ctrl+C ends the game.
//
// For tests and benchmarks: KELMORO_SDL_LOG=FILE in the environment logs
// what the window does (pictures, keys, tunes, pauses, underruns);
// KELMORO_SDL_PATTERN=rows shows rows of one pixel in red, green and blue
// in place of the game's pictures.
std::unique_ptr<Backend> MakeSdlBackend(const WindowOptions& options, std::string* error);

// What the player chose in the F1 menu that the window's game ended for
// (as closed): a new game, or the list of kept games.
enum class Restart { None, NewGame, KeptGames };
Restart RestartWanted();

}  // namespace kel
