// The window, speaker and keyboard on SDL2.
#pragma once

#include <memory>
#include <string>

#include "frame/backend.h"

namespace kel {

struct WindowOptions {
  bool aspect = true;       // --aspect off: square pixels
  int scale = 0;            // --scale N; 0 fits the desktop
  bool fullscreen = false;  // --fullscreen
  bool mute = false;        // --mute
};

// Opens the window and the audio device. Returns null with a one-line
// message in *error when there is no display. A missing audio device is
// not an error: the game plays silently with the same timing.
//
// In the window Alt+Enter toggles fullscreen, Ctrl+F5 saves the picture as
// kelmoro-NNN.png in the working directory, and closing the window or
// Ctrl+C ends the game. KELMORO_SDL_LOG=FILE in the environment logs what
// the window does (pictures, keys, tunes, underruns) for tests and
// benchmarks.
std::unique_ptr<Backend> MakeSdlBackend(const WindowOptions& options, std::string* error);

}  // namespace kel
