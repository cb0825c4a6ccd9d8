// The window's sound device: the desktop's sound server where there is one,
// else SDL's audio. Either takes the tunes from one queue, with the voice
// reading aloud mixed over them there.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/audio/pulse_audio.h"
#include "platform/audio/sample_queue.h"
#include "platform/audio/sound_path.h"
#include "platform/sdl/sdl_audio.h"

namespace kel {

// Tries the sound server, then SDL's audio; the one that opened, or nullptr
// with the reason. SDL_AUDIODRIVER other than pulseaudio or pipewire leaves
// the server out; a server that is there but does not answer is no sound
// (SDL would wait for it for ever).
SoundDevice* OpenSoundDevice(PulseAudio& server, SdlAudio& sdl, std::string* error, double* chunk,
                             std::string* about);

class WindowSound : public SoundDevice {
 public:
  ~WindowSound() override { Close(); }

  bool Open(std::string* error, double* chunk, std::string* about) override;
  void Close() override;
  std::uint32_t QueuedBytes() const override { return open_ ? open_->QueuedBytes() : 0; }
  void Queue(std::span<const std::int16_t> samples) override {
    if (open_) open_->Queue(samples);
  }
  void Clear() override { queue_.Clear(); }
  void Hold(bool held) override {
    if (open_) open_->Hold(held);
  }
  bool Delay(double* seconds) const override { return open_ && open_->Delay(seconds); }
  bool Playing(bool* playing) override { return open_ && open_->Playing(playing); }
  void SetOverlay(SoundOverlay* overlay) override { queue_.SetOverlay(overlay); }
  // SDL's device when that is the one open, else 0.
  SDL_AudioDeviceID SdlDevice() const { return open_ == &sdl_ ? sdl_.Device() : 0; }

 private:
  SampleQueue queue_;
  PulseAudio server_{queue_};
  SdlAudio sdl_{queue_};
  SoundDevice* open_ = nullptr;
};

}  // namespace kel
