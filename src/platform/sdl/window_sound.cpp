/*
 * Chooses between the sound server and SDL's audio when the window's sound opens, and keeps a
 * pointer to the one in use.
 */
#include "platform/sdl/window_sound.h"

#include <cstdlib>
#include <cstring>

namespace kel {

SoundDevice* OpenSoundDevice(PulseAudio& server, SdlAudio& sdl, std::string* error, double* chunk,
                             std::string* about) {
  const char* driver = std::getenv("SDL_AUDIODRIVER");
  // Unset and empty alike leave the choice open, so the server is tried first.
  if (!driver || !*driver || std::strcmp(driver, "pulseaudio") == 0 ||
      std::strcmp(driver, "pipewire") == 0) {
    if (server.Open(error, chunk, about)) return &server;
    if (server.TimedOut()) return nullptr;
  }
  if (sdl.Open(error, chunk, about)) return &sdl;
  return nullptr;
}

bool WindowSound::Open(std::string* error, double* chunk, std::string* about) {
  // Both devices share one queue, so the old one is closed first.
  Close();
  open_ = OpenSoundDevice(server_, sdl_, error, chunk, about);
  return open_ != nullptr;
}

void WindowSound::Close() {
  if (open_) open_->Close();
  open_ = nullptr;
}

}  // namespace kel
