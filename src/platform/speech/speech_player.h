// Speech for a real-time sound stream: texts are synthesized on a thread of
// their own and their samples taken by the sound device as it plays.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <thread>

#include "frame/speech.h"

namespace kel {

class SpeechPlayer {
 public:
  // `clock` gives seconds for FirstSoundAfter; by default the steady clock.
  explicit SpeechPlayer(std::function<double()> clock = {});
  ~SpeechPlayer();
  SpeechPlayer(const SpeechPlayer&) = delete;
  SpeechPlayer& operator=(const SpeechPlayer&) = delete;

  // In place of whatever is being said or made.
  void Say(Voice voice, std::string_view utf8);
  // After what is being said and what waits to be said.
  void Follow(Voice voice, std::string_view utf8);
  void Hush();
  // The sound device's side: the next samples of speech into `out`; how
  // many it had (the rest of `out` is left as it was).
  std::size_t Take(std::span<std::int16_t> out);
  // Nothing to say, nothing being made.
  bool Quiet();
  // Seconds from the last Say to its first sample taken by MixNext (< 0
  // while it has not been heard).
  double FirstSoundAfter();

 private:
  void Work();

  std::mutex mutex_;
  std::condition_variable wake_;
  bool quit_ = false;
  std::uint64_t wanted_ = 0;  // counts Say and Hush: a text made for an older one is dropped
  struct Job {
    Voice voice;
    std::string text;
  };
  std::deque<Job> jobs_;
  bool making_ = false;
  std::deque<std::int16_t> ready_;
  double saidAt_ = -1, firstSound_ = -1;
  std::function<double()> clock_;
  std::thread worker_;
};

}  // namespace kel
