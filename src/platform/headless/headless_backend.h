// A backend with no window and no sound device: keys from a script, a
// virtual clock that waits advance instead of sleeping, and an optional WAV
// of the speaker (pictures: FrameWriter).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "frame/backend.h"
#include "frame/virtual_clock.h"
#include "platform/audio/synth.h"
#include "platform/audio/voice_mix.h"
#include "platform/files.h"
#include "platform/replay/key_script.h"
#include "platform/replay/script_feed.h"

namespace kel {

struct HeadlessOptions {
  std::string wavPath;  // speaker, 48 kHz mono 16-bit
  double startOfDay = 12 * 3600;
  // The first write error of the WAV, as it happens.
  std::function<void(const std::string&)> onProblem;
  // Sound data past this many bytes makes the file RF64 (a RIFF header
  // counts to 4 GiB); lower only for tests.
  std::uint64_t wavRiffLimit = 0xFFFFFFFFu - 36;
};

class HeadlessBackend : public Backend {
 public:
  HeadlessBackend(std::vector<ScriptItem> script, HeadlessOptions options);
  ~HeadlessBackend() override;

  double Now() override;
  double StartOfDay() override { return options_.startOfDay; }
  void Present(const Screen& screen, PresentReason why) override;
  void Sleep(double seconds) override;
  void Play(std::span<const ToneSegment> segments) override;
  KeyResult WaitKey() override;
  KeyResult PollKey() override;
  void Accepts(const HitMap& map) override { script_.Accepts(map); }
  // Reading aloud goes into the WAV, over the speaker, from the clock's now.
  void Speak(Voice voice, std::string_view utf8) override;
  void SpeakNext(Voice voice, std::string_view utf8) override;
  void Hush() override;
  void Finish(int exitCode) override;

  // A replay hands its clock over: the run goes on from there. The sound
  // starts here too; the replay was silent.
  void ContinueClock(const VirtualClock& clock);

  // Trouble writing the sound (the first), for the runner to report.
  const std::string& Problem() const { return problem_; }

 private:
  void WriteSamples(const std::vector<std::int16_t>& samples);
  void PadSoundTo(std::int64_t sample);
  std::int64_t SampleNow() const;
  // The voice from sample voiceFrom_ on, cut off at `sample`.
  void CutVoiceAt(std::int64_t sample);

  ScriptFeed script_;
  HeadlessOptions options_;
  VirtualClock clock_;
  std::int64_t soundFrom_ = 0;  // the sample the WAV starts at
  SquareSynth synth_;
  OutputFile wav_;
  std::int64_t wavSamples_ = 0;
  std::vector<std::int16_t> voice_;  // speech not yet written
  std::int64_t voiceFrom_ = 0;
  VoiceMixer mixer_;
  bool finished_ = false;
  std::string problem_;
};

}  // namespace kel
