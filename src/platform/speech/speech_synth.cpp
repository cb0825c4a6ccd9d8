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

void MixInto(std::span<std::int16_t> mix, std::span<const std::int16_t> voice) {
  const std::size_t n = std::min(mix.size(), voice.size());
  for (std::size_t i = 0; i < n; ++i) {
    mix[i] = static_cast<std::int16_t>(std::clamp(int(mix[i]) + int(voice[i]), -32767, 32767));
  }
}

#ifndef KELMORO_HAVE_ESPEAK

bool SpeechBuiltIn() { return false; }

bool OpenSpeech(std::string* error) {
  *error = "reading aloud is not available: this build has no libespeak-ng";
  return false;
}

std::vector<std::int16_t> Synthesize(Voice, std::string_view) { return {}; }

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

struct Engine {
  bool tried = false, open = false;
  std::string error;
  int rate = 22050;
  std::vector<std::int16_t> out;  // the text being synthesized, at `rate`
};

Engine& E() {
  static Engine engine;
  return engine;
}

int Collect(short* wav, int count, espeak_EVENT*) {
  if (wav && count > 0) E().out.insert(E().out.end(), wav, wav + count);
  return 0;  // go on
}

// Linear interpolation to the speaker's rate, scaled to kVoicePeak, without
// the silence the synthesizer puts before the first word.
std::vector<std::int16_t> Shaped(const std::vector<std::int16_t>& in, int rate) {
  std::size_t start = 0;
  while (start < in.size() && std::abs(in[start]) < 64) ++start;
  if (start == in.size()) return {};
  int peak = 1;
  for (std::size_t i = start; i < in.size(); ++i) peak = std::max(peak, std::abs(int(in[i])));
  const double gain = kVoicePeak * 32767.0 / peak;
  const std::size_t n = in.size() - start;
  const auto outCount = static_cast<std::size_t>(double(n) * kSampleRate / rate);
  std::vector<std::int16_t> out(outCount);
  for (std::size_t i = 0; i < outCount; ++i) {
    const double at = double(i) * rate / kSampleRate;
    const auto k = static_cast<std::size_t>(at);
    const double f = at - double(k);
    const double a = in[start + k];
    const double b = start + k + 1 < in.size() ? in[start + k + 1] : 0.0;
    out[i] = static_cast<std::int16_t>(std::lround((a + (b - a) * f) * gain));
  }
  return out;
}

}  // namespace

bool SpeechBuiltIn() { return true; }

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

std::vector<std::int16_t> Synthesize(Voice voice, std::string_view utf8) {
  Engine& e = E();
  if (!e.open || utf8.empty()) return {};
  const VoiceShape& shape = kShapes[static_cast<std::size_t>(voice)];
  espeak_SetParameter(espeakPITCH, shape.pitch, 0);
  espeak_SetParameter(espeakRANGE, shape.range, 0);
  espeak_SetParameter(espeakRATE, shape.rate, 0);
  e.out.clear();
  const std::string text(utf8);
  espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr,
               nullptr);
  espeak_Synchronize();
  return Shaped(e.out, e.rate);
}

#endif

}  // namespace kel
