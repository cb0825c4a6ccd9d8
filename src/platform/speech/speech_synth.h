// Speech for reading aloud: libespeak-ng's German voice at the speaker's
// sample rate, a pitch and pace for each speaker. One synthesizer serves
// the whole program; call it from one thread at a time.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "frame/speech.h"

namespace kel {

// The voice's peak, as a share of full scale. Speech is mostly far below
// its peaks: at this level it sounds a little louder than the speaker's
// square wave (0.22) once the tunes step back under it (VoiceMixer).
inline constexpr double kVoicePeak = 0.60;

// Whether this build can speak (it was built with libespeak-ng).
bool SpeechBuiltIn();

// Starts the synthesizer once; false with the reason when it cannot (no
// voice data, no German voice). Later calls give the first answer.
bool OpenSpeech(std::string* error);

// The text in the speaker's voice, 48 kHz mono, peaks near kVoicePeak,
// handed to `sink` piece by piece as it is made (from the first word on);
// the sink returns false to stop. False when the synthesizer is not open.
// The same text gives the same samples.
using SpeechSink = std::function<bool(std::span<const std::int16_t>)>;
bool SynthesizeInto(Voice voice, std::string_view utf8, const SpeechSink& sink);
// All of it at once.
std::vector<std::int16_t> Synthesize(Voice voice, std::string_view utf8);

}  // namespace kel
