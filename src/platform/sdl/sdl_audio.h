// The sound device: the speaker's samples queued at 48 kHz mono, at the
// player's volume.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "frame/backend.h"
#include "platform/audio/synth.h"

namespace kel {

// The gain for a volume of 0 to 100: 100 is the synthesizer's own level;
// the steps follow the ear (cubic), so 50 sounds about half as loud.
double VolumeGain(int volume);

class SdlAudio {
 public:
  ~SdlAudio() { Close(); }

  // Opens the default device; false with the reason when there is none.
  // *about describes the device for the log.
  bool Open(int volume, std::string* error, std::string* about);
  void Close();
  bool IsOpen() const { return device_ != 0; }
  SDL_AudioDeviceID Device() const { return device_; }
  // Seconds of sound the device takes at a time.
  double ChunkSeconds() const { return chunk_; }
  std::uint32_t QueuedBytes() const;
  // Queues `silence` samples of silence, then the segments.
  void Queue(std::size_t silence, std::span<const ToneSegment> segments);
  void Clear();
  // For sound queued from now on.
  void SetVolume(int volume) { gain_ = VolumeGain(volume); }
  // Holds the sound where it is, or lets it go on.
  void Hold(bool held);

 private:
  SDL_AudioDeviceID device_ = 0;
  double gain_ = 1;
  double chunk_ = 0.010;
  SquareSynth synth_;
  std::vector<std::int16_t> samples_;
};

}  // namespace kel
