/*
 * Plays the samples of a shared queue through SDL's default audio device. Queue pushes on the
 * caller's thread, and SDL calls Fill on its own thread to pull them. device_ tells whether a
 * device is open: without one, samples are dropped and Hold does nothing.
 */
#include "platform/sdl/sdl_audio.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace kel {
namespace {

// The device buffer, samples (10 ms).
constexpr int kChunk = 480;

// Sound libraries print their own complaints when there is no sound card;
// the player gets one line from us instead.
class QuietStderr {
 public:
  // Works on descriptor 2 itself, so it also silences libraries that bypass our stderr, and every
  // thread meanwhile. Flushing first lets earlier text still reach the terminal.
  QuietStderr() {
    std::fflush(stderr);
    saved_ = dup(2);
    const int null = open("/dev/null", O_WRONLY);
    // Without a saved copy there would be no way back, so stderr then stays as it is.
    if (saved_ >= 0 && null >= 0) dup2(null, 2);
    if (null >= 0) close(null);
  }
  ~QuietStderr() { Restore(); }
  void Restore() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    dup2(saved_, 2);
    close(saved_);
    saved_ = -1;
  }

 private:
  int saved_ = -1;
};

}  // namespace

bool SdlAudio::Open(std::string* error, double* chunk, std::string* about) {
  Close();
  // Its destructor brings stderr back on each return below.
  QuietStderr quiet;
  if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    *error = SDL_GetError();
    return false;
  }
  SDL_AudioSpec want{};
  want.freq = kSampleRate;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = kChunk;
  want.callback = Fill;
  want.userdata = this;
  SDL_AudioSpec have{};
  // No changes allowed: Fill is asked for 16-bit mono at kSampleRate whatever the hardware takes.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_ == 0) {
    *error = SDL_GetError();
    return false;
  }
  // `have` is the device's own buffer; SDL converts what we give it.
  if (have.freq > 0 && have.samples > 0) *chunk = double(have.samples) / have.freq;
  // SDL opens devices paused; this starts the callbacks.
  SDL_PauseAudioDevice(device_, 0);
  char text[128];
  std::snprintf(text, sizeof text, "%s %d Hz, buffer %d", SDL_GetCurrentAudioDriver(), have.freq,
                int(have.samples));
  *about = text;
  return true;
}

void SdlAudio::Close() {
  if (!device_) return;
  // Returns once the callback has ended, so nothing pulls while the queue is cleared.
  SDL_CloseAudioDevice(device_);
  device_ = 0;
  queue_.Clear();
}

// The length comes in bytes, two a sample: 960 bytes ask for 480 samples.
void SdlAudio::Fill(void* self, Uint8* stream, int bytes) {
  static_cast<SdlAudio*>(self)->queue_.Pull(
      std::span(reinterpret_cast<std::int16_t*>(stream), std::size_t(bytes) / 2));
}

std::uint32_t SdlAudio::QueuedBytes() const {
  return device_ ? std::uint32_t(queue_.Size() * sizeof(std::int16_t)) : 0;
}

void SdlAudio::Queue(std::span<const std::int16_t> samples) {
  if (device_) queue_.Push(samples);
}

void SdlAudio::Hold(bool held) {
  if (device_) SDL_PauseAudioDevice(device_, held ? 1 : 0);
}

}  // namespace kel
