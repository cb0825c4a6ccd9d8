/*
 * Plays the speech player's samples through an SDL audio device. Once Open has started the device,
 * SDL calls Fill from its audio thread whenever it needs samples, until Hold pauses it or Close
 * ends it.
 */
#include "platform/sdl/sdl_voice.h"

#include <cstring>
#include <span>

#include "frame/backend.h"

namespace kel {

bool SdlVoice::Open(double gain, std::string* error) {
  if (device_) return true;
  gain_ = gain;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    *error = SDL_GetError();
    return false;
  }
  SDL_AudioSpec want{};
  want.freq = kSampleRate;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = 480;  // 10 ms: the first word is heard soon after its box
  want.callback = Fill;
  want.userdata = this;
  // No changes to the format are allowed, so SDL converts where needed and Fill can count on
  // 16-bit mono.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  if (device_ == 0) {
    *error = SDL_GetError();
    return false;
  }
  // SDL opens devices paused; Fill is first called after this.
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void SdlVoice::Close() {
  if (!device_) return;
  SDL_CloseAudioDevice(device_);
  device_ = 0;
}

void SdlVoice::Hold(bool held) {
  if (device_) SDL_PauseAudioDevice(device_, held ? 1 : 0);
}

void SdlVoice::Fill(void* self, Uint8* stream, int bytes) {
  auto* voice = static_cast<SdlVoice*>(self);
  // SDL2 does not clear the buffer, so it starts as silence.
  std::memset(stream, 0, std::size_t(bytes));
  std::span samples(reinterpret_cast<std::int16_t*>(stream), std::size_t(bytes) / 2);
  voice->player_.MixNext(samples, voice->gain_);
}

}  // namespace kel
