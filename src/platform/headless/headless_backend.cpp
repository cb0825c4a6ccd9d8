/*
 * Runs the game on a virtual clock with scripted keys and, when a WAV path is given, records what
 * the speaker and the reading voice would have sounded like. Play first fills the file with
 * silence up to the clock, then appends its tones and moves the clock on. Speech is only queued in
 * voice_; WriteSamples mixes it into whatever speaker samples, tones or silence, are written over
 * the same stretch. Finish pads to the clock's last moment and puts the real sizes into the
 * header, so it must come after all sound.
 */
#include "platform/headless/headless_backend.h"

#include <string>

#include "platform/realtime/messages.h"
#include "platform/speech/speech_synth.h"

namespace kel {
namespace {

void Put32(std::string& out, std::uint32_t v) {
  // Lowest byte first, whatever the machine's own order: 0x01020304 goes out as 04 03 02 01.
  for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}
void Put64(std::string& out, std::uint64_t v) {
  Put32(out, static_cast<std::uint32_t>(v));
  Put32(out, static_cast<std::uint32_t>(v >> 32));
}
void Put16(std::string& out, std::uint16_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>(v >> 8);
}

constexpr std::uint32_t kUnknownSize = 0xFFFFFFFF;
// 12 bytes of RIFF, size and "WAVE", 24 of format chunk, 8 of "data" and its size.
constexpr off_t kWavHeader = 44;
// RF64 has a ds64 chunk (8 + 28 bytes) after "WAVE" with the 64-bit sizes.
constexpr off_t kDs64Chunk = 36;

std::string FormatChunk() {
  std::string out = "fmt ";
  Put32(out, 16);
  Put16(out, 1);  // PCM
  Put16(out, 1);  // mono
  Put32(out, kSampleRate);
  Put32(out, kSampleRate * 2);
  Put16(out, 2);
  Put16(out, 16);
  return out;
}

// A RIFF header while the data fits 32 bits, else RF64 (EBU Tech 3306).
std::string WavHeader(std::uint64_t dataBytes, bool rf64) {
  std::string out = rf64 ? "RF64" : "RIFF";
  if (rf64) {
    // The 32-bit size fields are all ones here; the real sizes stand in the ds64 chunk.
    Put32(out, kUnknownSize);
    out += "WAVEds64";
    Put32(out, 28);
    Put64(out, kWavHeader + kDs64Chunk - 8 + dataBytes);
    Put64(out, dataBytes);
    Put64(out, dataBytes / 2);  // samples of the one channel
    Put32(out, 0);              // no table
  } else {
    // The size leaves out the first 8 bytes: 96000 bytes of sound give 96036.
    Put32(out, static_cast<std::uint32_t>(kWavHeader - 8 + dataBytes));
    out += "WAVE";
  }
  out += FormatChunk();
  out += "data";
  Put32(out, rf64 ? kUnknownSize : static_cast<std::uint32_t>(dataBytes));
  return out;
}

}  // namespace

HeadlessBackend::HeadlessBackend(std::vector<ScriptItem> script, HeadlessOptions options)
    : script_(script), options_(std::move(options)) {
  // A path that cannot be written is found here, before the run.
  if (!options_.wavPath.empty()) {
    if (!wav_.Open(options_.wavPath)) {
      problem_ = wav_.Problem();
    } else {
      // Set before the first write, so that a header that fails is reported too.
      wav_.OnProblem([this](const FileTrouble& trouble) {
        const std::string problem = English(trouble);
        problem_ = problem;
        if (options_.onProblem) options_.onProblem(problem);
      });
      // Holds the first 44 bytes with a size of zero; Finish writes over them once the length is
      // known.
      wav_.Write(WavHeader(0, false));
    }
  }
}

HeadlessBackend::~HeadlessBackend() {
  if (!finished_) Finish(0);
}

double HeadlessBackend::Now() { return clock_.Now(); }

void HeadlessBackend::Present(const Screen&, PresentReason) {}

void HeadlessBackend::Sleep(double seconds) { clock_.Sleep(seconds); }

void HeadlessBackend::WriteSamples(const std::vector<std::int16_t>& samples) {
  std::vector<std::int16_t> mixed;
  std::span<const std::int16_t> out = samples;
  if (!voice_.empty() || !mixer_.Settled()) {
    mixed = samples;
    // The voice for these samples: from its start, or from where it stands.
    const std::int64_t start = voiceFrom_ - wavSamples_;
    // `start` is where the voice begins within this block. With voiceFrom_ 1000 and wavSamples_
    // 900 it is 100, so over[100] takes voice_[0] and what comes before stays silent.
    std::vector<std::int16_t> over(mixed.size(), 0);
    for (std::size_t i = 0; i < over.size(); ++i) {
      const std::int64_t at = std::int64_t(i) - start;
      if (at >= 0 && at < std::int64_t(voice_.size())) over[i] = voice_[std::size_t(at)];
    }
    mixer_.Mix(mixed, over, 1.0);
    out = mixed;
  }
  std::string bytes;
  bytes.reserve(out.size() * 2);
  for (std::int16_t s : out) Put16(bytes, static_cast<std::uint16_t>(s));
  wav_.Write(bytes);
  wavSamples_ += static_cast<std::int64_t>(samples.size());
  // What is written is done with.
  const std::int64_t done = std::min<std::int64_t>(wavSamples_ - voiceFrom_, voice_.size());
  // Negative while the voice still lies ahead, and then nothing is dropped. With voiceFrom_ 1000,
  // 500 samples of voice and the file now at 1300, 300 go and voiceFrom_ becomes 1300.
  if (done > 0) {
    voice_.erase(voice_.begin(), voice_.begin() + done);
    voiceFrom_ += done;
  }
}

std::int64_t HeadlessBackend::SampleNow() const {
  return clock_.Ticks() / VirtualClock::kTicksPerSample;
}

void HeadlessBackend::CutVoiceAt(std::int64_t sample) {
  // A cut before the voice's start keeps nothing; one past its end changes nothing, as this never
  // lengthens it.
  const std::int64_t keep = std::max<std::int64_t>(0, sample - voiceFrom_);
  if (keep < std::int64_t(voice_.size())) voice_.resize(std::size_t(keep));
}

// Breaks off what is being said: the queue is cut at the clock's now before the new words are
// added. Without a WAV there is nowhere for speech to go, so none is made.
void HeadlessBackend::Speak(Voice voice, std::string_view utf8) {
  if (!wav_.IsOpen() || !OpenSpeech(nullptr)) return;
  const std::int64_t now = SampleNow();
  CutVoiceAt(now);
  if (voice_.empty()) voiceFrom_ = std::max(now, wavSamples_);
  voice_.resize(std::size_t(now - voiceFrom_), 0);
  const std::vector<std::int16_t> said = Synthesize(voice, utf8);
  voice_.insert(voice_.end(), said.begin(), said.end());
}

void HeadlessBackend::SpeakNext(Voice voice, std::string_view utf8) {
  if (!wav_.IsOpen() || !OpenSpeech(nullptr)) return;
  const std::int64_t now = SampleNow();
  // After the end of what is still being said, or now.
  if (voice_.empty()) voiceFrom_ = std::max(now, wavSamples_);
  // Speech that ended before now is filled up with silence to now; speech that reaches past it
  // keeps its length, and the new words follow directly. The inner max keeps a negative difference
  // from becoming a huge size.
  voice_.resize(std::max(voice_.size(), std::size_t(std::max<std::int64_t>(0, now - voiceFrom_))),
                0);
  const std::vector<std::int16_t> said = Synthesize(voice, utf8);
  voice_.insert(voice_.end(), said.begin(), said.end());
}

void HeadlessBackend::Hush() { CutVoiceAt(SampleNow()); }

void HeadlessBackend::PadSoundTo(std::int64_t sample) {
  // From the clock's samples to the file's, which start at soundFrom_.
  sample -= soundFrom_;
  while (wav_.IsOpen() && wavSamples_ < sample) {
    // At most a second at a time, so a long wait needs no large buffer: 100000 missing samples at
    // 48 kHz go out as 48000, 48000 and 4000.
    const std::int64_t n = std::min<std::int64_t>(sample - wavSamples_, kSampleRate);
    const ToneSegment silence{0, n};
    std::vector<std::int16_t> out;
    synth_.Render(std::span<const ToneSegment>(&silence, 1), out);
    WriteSamples(out);
  }
}

void HeadlessBackend::Play(std::span<const ToneSegment> segments) {
  const std::int64_t total = TuneSamples(segments);
  if (wav_.IsOpen()) {
    PadSoundTo(clock_.Ticks() / VirtualClock::kTicksPerSample);
    std::vector<std::int16_t> out;
    synth_.Render(segments, out);
    WriteSamples(out);
  }
  // Done with or without a WAV, so recording does not change the run's timing.
  clock_.Play(total);
}

KeyResult HeadlessBackend::WaitKey() { return script_.WaitKey(clock_); }

KeyResult HeadlessBackend::PollKey() { return script_.PollKey(clock_); }

void HeadlessBackend::ContinueClock(const VirtualClock& clock) {
  clock_ = clock;
  soundFrom_ = clock_.Ticks() / VirtualClock::kTicksPerSample;
}

void HeadlessBackend::Finish(int) {
  // The destructor calls this too when nobody has; a second call must not pad or write the header
  // again.
  if (finished_) return;
  finished_ = true;
  if (wav_.IsOpen()) {
    PadSoundTo(clock_.Ticks() / VirtualClock::kTicksPerSample);
    const auto data = static_cast<std::uint64_t>(wavSamples_) * 2;
    const bool rf64 = data > options_.wavRiffLimit;
    // The RF64 header is 36 bytes longer, so the sound moves on first. If that fails the header is
    // not written, as it would cover the first samples.
    if (!rf64 || wav_.ShiftTail(kWavHeader, kDs64Chunk)) wav_.WriteAt(WavHeader(data, rf64), 0);
    wav_.Close();
  }
}

}  // namespace kel
