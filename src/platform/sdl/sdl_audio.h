// The sound device: a desktop's sound server through libpulse where there
// is one, else SDL's audio, at 48 kHz mono. Either takes the tunes from one
// queue, with the voice reading aloud mixed over them there.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <span>
#include <string>

#include "platform/sdl/pulse_audio.h"
#include "platform/sdl/sample_queue.h"
#include "platform/sdl/sound_path.h"

namespace kel {

class SdlAudio : public SoundDevice {
 public:
  ~SdlAudio() override { Close(); }

  // The default device; false with SDL's reason when there is none.
  // SDL_AUDIODRIVER other than pulseaudio or pipewire leaves the server out.
  bool Open(std::string* error, double* chunk, std::string* about) override;
  void Close() override;
  std::uint32_t QueuedBytes() const override;
  void Queue(std::span<const std::int16_t> samples) override;
  void Clear() override;
  void Hold(bool held) override;
  bool Delay(double* seconds) const override { return onServer_ && server_.Delay(seconds); }
  void SetOverlay(SoundOverlay* overlay) override { queue_.SetOverlay(overlay); }
  // SDL's device, 0 for none or the server's.
  SDL_AudioDeviceID Device() const { return device_; }

 private:
  static void Fill(void* self, Uint8* stream, int bytes);

  SampleQueue queue_;
  SDL_AudioDeviceID device_ = 0;
  PulseAudio server_{queue_};
  bool onServer_ = false;
};

}  // namespace kel
