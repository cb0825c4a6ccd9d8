// Reading aloud in the window: the speech player's samples laid over the
// speaker's stream on the sound device's thread, the tunes stepping back
// while it speaks, at the player's volume.
#pragma once

#include <atomic>
#include <span>
#include <string_view>

#include "frame/speech.h"
#include "platform/audio/sample_queue.h"
#include "platform/audio/voice_mix.h"
#include "platform/speech/speech_player.h"

namespace kel {

class VoiceOverlay : public SoundOverlay {
 public:
  void Say(Voice voice, std::string_view utf8) { player_.Say(voice, utf8); }
  void Follow(Voice voice, std::string_view utf8) { player_.Follow(voice, utf8); }
  void Hush() { player_.Hush(); }
  // Heard from the next samples on.
  void SetGain(double gain) { gain_.store(gain); }
  SpeechPlayer& Player() { return player_; }

  void MixOver(std::span<std::int16_t> out) override;
  bool Sounding() override { return !player_.Quiet(); }

 private:
  SpeechPlayer player_;
  std::atomic<double> gain_ = 1;
  VoiceMixer mixer_;  // the device's thread's
};

}  // namespace kel
