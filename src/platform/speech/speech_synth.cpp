#include "platform/speech/speech_synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "frame/backend.h"

#ifdef KELMORO_HAVE_ESPEAK
#include <espeak-ng/speak_lib.h>
#endif

namespace kel {

std::vector<std::int16_t> Synthesize(Voice voice, std::string_view utf8) {
  std::vector<std::int16_t> all;
  SynthesizeInto(voice, utf8, [&all](std::span<const std::int16_t> part) {
    all.insert(all.end(), part.begin(), part.end());
    return true;
  });
  return all;
}

#ifndef KELMORO_HAVE_ESPEAK

bool SpeechBuiltIn() { return false; }

bool OpenSpeech(std::string* error) {
  *error = "reading aloud is not available: this build has no libespeak-ng";
  return false;
}

bool SynthesizeInto(Voice, std::string_view, const SpeechSink&) { return false; }

#else

namespace {

// One German voice, varied: base pitch and range (0 to 100, 50 normal) and
// the pace in words a minute, a little slow for young listeners.
struct VoiceShape {
  int pitch, range, rate;
};
constexpr std::array<VoiceShape, kVoiceCount> kShapes = {{
    {72, 70, 160},  // hero: a young dinosaur, lively
    {22, 60, 145},  // villain: deep and slow
    {45, 50, 160},  // editor
    {64, 60, 170},  // classmate
    {30, 40, 140},  // guard: gruff
    {40, 45, 150},  // teacher
    {56, 80, 175},  // musician: sing-song
    {50, 50, 155},  // narrator
    {48, 5, 165},   // pc: nearly flat
}};

// The synthesizer's level: its peaks come near this.
constexpr double kSynthPeak = 24000;

// Linear interpolation up to the speaker's rate, without the silence the
// synthesizer puts before the first word.
class Resampler {
 public:
  Resampler(int rate, const SpeechSink& sink) : step_(double(rate) / kSampleRate), sink_(sink) {}

  bool Feed(const short* in, int count) {
    int i = 0;
    if (!started_) {
      while (i < count && std::abs(in[i]) < 64) ++i;
      if (i == count) return true;
      started_ = true;
    }
    held_.insert(held_.end(), in + i, in + count);
    out_.clear();
    constexpr double kGain = kVoicePeak * 32767 / kSynthPeak;
    while (at_ + 1 < double(held_.size())) {
      const auto k = static_cast<std::size_t>(at_);
      const double f = at_ - double(k);
      const double v = (held_[k] + (held_[k + 1] - held_[k]) * f) * kGain;
      out_.push_back(static_cast<std::int16_t>(std::clamp(std::lround(v), -32767L, 32767L)));
      at_ += step_;
    }
    // Keep the sample the next position lies after.
    const auto used = static_cast<std::size_t>(at_);
    held_.erase(held_.begin(), held_.begin() + std::ptrdiff_t(used));
    at_ -= double(used);
    return out_.empty() || sink_(out_);
  }

 private:
  double step_;
  const SpeechSink& sink_;
  bool started_ = false;
  std::vector<short> held_;
  double at_ = 0;
  std::vector<std::int16_t> out_;
};

struct Engine {
  bool tried = false, open = false;
  std::string error;
  int rate = 22050;
  Resampler* into = nullptr;  // the text being synthesized
};

Engine& E() {
  static Engine engine;
  return engine;
}

int Collect(short* wav, int count, espeak_EVENT*) {
  if (!wav || count <= 0 || !E().into) return 0;
  return E().into->Feed(wav, count) ? 0 : 1;  // 1 stops the synthesis
}

}  // namespace

bool SpeechBuiltIn() { return true; }

}  // namespace kel

// libespeak-ng 1.51 opens a sound device through libpcaudio whatever the
// output mode, synchronous too: it connects to the desktop's sound server
// (or starts one) for a device it never plays on. The program plays the
// voice itself, so the library is given none; later versions no longer ask
// for one in this mode.
extern "C" struct audio_object* create_audio_device_object(const char*, const char*, const char*) {
  return nullptr;
}

namespace kel {

bool OpenSpeech(std::string* error) {
  Engine& e = E();
  if (!e.tried) {
    e.tried = true;
    const int rate =
        espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT);
    if (rate <= 0) {
      e.error =
          "reading aloud is not available: libespeak-ng finds no voice data "
          "(install espeak-ng-data)";
    } else if (espeak_SetVoiceByName("de") != EE_OK) {
      e.error = "reading aloud is not available: libespeak-ng has no German voice";
    } else {
      e.rate = rate;
      e.open = true;
      espeak_SetSynthCallback(Collect);
    }
  }
  if (!e.open && error) *error = e.error;
  return e.open;
}

bool SynthesizeInto(Voice voice, std::string_view utf8, const SpeechSink& sink) {
  Engine& e = E();
  if (!e.open) return false;
  if (utf8.empty()) return true;
  const VoiceShape& shape = kShapes[static_cast<std::size_t>(voice)];
  espeak_SetParameter(espeakPITCH, shape.pitch, 0);
  espeak_SetParameter(espeakRANGE, shape.range, 0);
  espeak_SetParameter(espeakRATE, shape.rate, 0);
  Resampler resampler(e.rate, sink);
  e.into = &resampler;
  const std::string text(utf8);
  espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr,
               nullptr);
  espeak_Synchronize();
  e.into = nullptr;
  return true;
}

#endif

}  // namespace kel
