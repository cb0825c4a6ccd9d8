// Reading aloud in the window: the speech player's samples through a sound
// device of their own, at the player's volume.
#pragma once

#include <SDL.h>

#include <string>
#include <string_view>

#include "frame/speech.h"
#include "platform/speech/speech_player.h"

namespace kel {

class SdlVoice {
 public:
  ~SdlVoice() { Close(); }
  // False with the reason when there is no device.
  bool Open(double gain, std::string* error);
  void Close();
  bool IsOpen() const { return device_ != 0; }

  void Say(Voice voice, std::string_view utf8) { player_.Say(voice, utf8); }
  void Hush() { player_.Hush(); }
  void Hold(bool held);
  SpeechPlayer& Player() { return player_; }

 private:
  static void Fill(void* self, Uint8* stream, int bytes);

  SpeechPlayer player_;
  SDL_AudioDeviceID device_ = 0;
  double gain_ = 1;
};

}  // namespace kel
