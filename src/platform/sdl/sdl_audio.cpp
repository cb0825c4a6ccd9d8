#include "platform/sdl/sdl_audio.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kel {
namespace {

constexpr int kChunk = 480;  // device buffer, samples (10 ms)

// Sound libraries print their own complaints when there is no sound card;
// the player gets one line from us instead.
class QuietStderr {
 public:
  QuietStderr() {
    std::fflush(stderr);
    saved_ = dup(2);
    const int null = open("/dev/null", O_WRONLY);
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

double VolumeGain(int volume) {
  const double v = std::clamp(volume, 0, 100) / 100.0;
  return v * v * v;
}

bool SdlAudio::Open(int volume, std::string* error, std::string* about) {
  gain_ = VolumeGain(volume);
  QuietStderr quiet;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    *error = SDL_GetError();
    return false;
  }
  SDL_AudioSpec want{};
  want.freq = kSampleRate;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = kChunk;
  SDL_AudioSpec have{};
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_ == 0) {
    *error = SDL_GetError();
    return false;
  }
  // `have` is the device's own buffer; the samples we queue are converted.
  if (have.freq > 0 && have.samples > 0) chunk_ = double(have.samples) / have.freq;
  SDL_PauseAudioDevice(device_, 0);
  char text[128];
  std::snprintf(text, sizeof text, "%s %d Hz, buffer %d, volume %d", SDL_GetCurrentAudioDriver(),
                have.freq, int(have.samples), volume);
  *about = text;
  return true;
}

void SdlAudio::Close() {
  if (!device_) return;
  SDL_ClearQueuedAudio(device_);
  SDL_CloseAudioDevice(device_);
  device_ = 0;
}

std::uint32_t SdlAudio::QueuedBytes() const {
  return device_ ? SDL_GetQueuedAudioSize(device_) : 0;
}

void SdlAudio::Queue(std::size_t silence, std::span<const ToneSegment> segments) {
  if (!device_) return;
  samples_.assign(silence, 0);
  const std::size_t from = samples_.size();
  synth_.Render(segments, samples_);
  if (gain_ != 1) {
    for (std::size_t i = from; i < samples_.size(); ++i) {
      samples_[i] = std::int16_t(std::lround(samples_[i] * gain_));
    }
  }
  SDL_QueueAudio(device_, samples_.data(), Uint32(samples_.size() * sizeof(std::int16_t)));
}

void SdlAudio::Clear() {
  if (device_) SDL_ClearQueuedAudio(device_);
}

void SdlAudio::Hold(bool held) {
  if (device_) SDL_PauseAudioDevice(device_, held ? 1 : 0);
}

}  // namespace kel
