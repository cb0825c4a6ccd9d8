// SDL's audio device at 48 kHz mono, taking the tunes from a queue on its
// own thread.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <span>
#include <string>

#include "platform/audio/sample_queue.h"
#include "platform/audio/sound_path.h"

namespace kel {

class SdlAudio : public SoundDevice {
 public:
  explicit SdlAudio(SampleQueue& queue) : queue_(queue) {}
  ~SdlAudio() override { Close(); }

  // The default device; false with SDL's reason when there is none.
  bool Open(std::string* error, double* chunk, std::string* about) override;
  void Close() override;
  std::uint32_t QueuedBytes() const override;
  void Queue(std::span<const std::int16_t> samples) override;
  void Clear() override { queue_.Clear(); }
  void Hold(bool held) override;
  void SetOverlay(SoundOverlay* overlay) override { queue_.SetOverlay(overlay); }
  // SDL's device, 0 for none.
  SDL_AudioDeviceID Device() const { return device_; }

 private:
  static void Fill(void* self, Uint8* stream, int bytes);

  SampleQueue& queue_;
  SDL_AudioDeviceID device_ = 0;
};

}  // namespace kel
