// The tunes queued for a sound device, taken by the device's thread as it
// plays, with silence where there are none. What is laid over them (the
// voice reading aloud) is mixed in there, into the same stream.
#pragma once

#include <cstdint>
#include <mutex>
#include <span>
#include <vector>

namespace kel {

// Sound mixed over the tunes on the device's thread.
class SoundOverlay {
 public:
  virtual ~SoundOverlay() = default;
  // Lays itself over `out`, the stream's next samples.
  virtual void MixOver(std::span<std::int16_t> out) = 0;
  // It has sound to come: the device is to stay open.
  virtual bool Sounding() = 0;
};

class SampleQueue {
 public:
  void Push(std::span<const std::int16_t> samples);
  void Clear();
  std::size_t Size() const;
  // The device's thread: the next samples into `out`.
  void Pull(std::span<std::int16_t> out);
  // Mixed in from the next pull on; nullptr for none. Once this returns
  // the old one is no longer used.
  void SetOverlay(SoundOverlay* overlay);

 private:
  mutable std::mutex mutex_;
  std::vector<std::int16_t> queue_;
  std::size_t front_ = 0;  // taken up to here
  SoundOverlay* overlay_ = nullptr;
};

}  // namespace kel
