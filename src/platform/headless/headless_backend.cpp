#include "platform/headless/headless_backend.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/speech/speech_synth.h"

namespace kel {
namespace {

void Put32(std::ostream& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void Put16(std::ostream& out, std::uint16_t v) {
  out.put(static_cast<char>(v & 0xFF));
  out.put(static_cast<char>(v >> 8));
}

void WriteWavHeader(std::ostream& out, std::int64_t samples) {
  const auto data = static_cast<std::uint32_t>(samples * 2);
  out.write("RIFF", 4);
  Put32(out, 36 + data);
  out.write("WAVEfmt ", 8);
  Put32(out, 16);
  Put16(out, 1);  // PCM
  Put16(out, 1);  // mono
  Put32(out, kSampleRate);
  Put32(out, kSampleRate * 2);
  Put16(out, 2);
  Put16(out, 16);
  out.write("data", 4);
  Put32(out, data);
}

}  // namespace

HeadlessBackend::HeadlessBackend(std::vector<ScriptItem> script, HeadlessOptions options)
    : script_(script.begin(), script.end()), options_(std::move(options)) {
  // A path that cannot be written is found here, before the run.
  if (!options_.wavPath.empty() && problem_.empty()) {
    errno = 0;
    wav_.open(options_.wavPath, std::ios::binary | std::ios::trunc);
    if (!wav_) {
      problem_ = "cannot write " + options_.wavPath + ": " +
                 (errno ? std::strerror(errno) : "cannot open");
    } else {
      WriteWavHeader(wav_, 0);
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
  if (voice_.empty()) {
    for (std::int16_t s : samples) Put16(wav_, static_cast<std::uint16_t>(s));
  } else {
    std::vector<std::int16_t> mixed = samples;
    const std::int64_t start = voiceFrom_ - wavSamples_;  // the voice's start in these samples
    if (start >= 0 && start < std::int64_t(mixed.size())) {
      MixInto(std::span(mixed).subspan(std::size_t(start)), voice_);
    } else if (start < 0 && -start < std::int64_t(voice_.size())) {
      MixInto(mixed, std::span(voice_).subspan(std::size_t(-start)));
    }
    for (std::int16_t s : mixed) Put16(wav_, static_cast<std::uint16_t>(s));
  }
  wavSamples_ += static_cast<std::int64_t>(samples.size());
  // What is written is done with.
  const std::int64_t done = std::min<std::int64_t>(wavSamples_ - voiceFrom_, voice_.size());
  if (done > 0) {
    voice_.erase(voice_.begin(), voice_.begin() + done);
    voiceFrom_ += done;
  }
}

std::int64_t HeadlessBackend::SampleNow() const {
  return clock_.Ticks() / VirtualClock::kTicksPerSample;
}

void HeadlessBackend::CutVoiceAt(std::int64_t sample) {
  const std::int64_t keep = std::max<std::int64_t>(0, sample - voiceFrom_);
  if (keep < std::int64_t(voice_.size())) voice_.resize(std::size_t(keep));
}

void HeadlessBackend::Speak(Voice voice, std::string_view utf8) {
  if (!wav_.is_open() || !OpenSpeech(nullptr)) return;
  const std::int64_t now = SampleNow();
  CutVoiceAt(now);
  if (voice_.empty()) voiceFrom_ = std::max(now, wavSamples_);
  voice_.resize(std::size_t(now - voiceFrom_), 0);
  const std::vector<std::int16_t> said = Synthesize(voice, utf8);
  voice_.insert(voice_.end(), said.begin(), said.end());
}

void HeadlessBackend::Hush() { CutVoiceAt(SampleNow()); }

void HeadlessBackend::PadSoundTo(std::int64_t sample) {
  while (wav_.is_open() && wavSamples_ < sample) {
    const std::int64_t n = std::min<std::int64_t>(sample - wavSamples_, kSampleRate);
    const ToneSegment silence{0, n};
    std::vector<std::int16_t> out;
    synth_.Render(std::span<const ToneSegment>(&silence, 1), out);
    WriteSamples(out);
  }
}

void HeadlessBackend::Play(std::span<const ToneSegment> segments) {
  std::int64_t total = 0;
  for (const ToneSegment& s : segments) total += s.samples;
  if (wav_.is_open()) {
    PadSoundTo(clock_.Ticks() / VirtualClock::kTicksPerSample);
    std::vector<std::int16_t> out;
    synth_.Render(segments, out);
    WriteSamples(out);
  }
  clock_.Play(total);
}

KeyResult HeadlessBackend::WaitKey() {
  while (!script_.empty() && script_.front().IsWait()) {
    const std::int64_t wait = VirtualClock::WaitTicks(script_.front().wait);
    clock_.AdvanceTo(waitUntil_ >= 0 ? waitUntil_ : clock_.Ticks() + wait);
    waitUntil_ = -1;
    script_.pop_front();
  }
  if (script_.empty()) return {KeyStatus::Exhausted};
  const Key k = script_.front().key;
  script_.pop_front();
  return {KeyStatus::Key, k};
}

KeyResult HeadlessBackend::PollKey() {
  while (!script_.empty() && script_.front().IsWait()) {
    if (waitUntil_ < 0) waitUntil_ = clock_.Ticks() + VirtualClock::WaitTicks(script_.front().wait);
    if (clock_.Ticks() < waitUntil_) return {KeyStatus::None};
    waitUntil_ = -1;
    script_.pop_front();
  }
  if (script_.empty()) return {KeyStatus::Exhausted};
  const Key k = script_.front().key;
  script_.pop_front();
  return {KeyStatus::Key, k};
}

void HeadlessBackend::Finish(int) {
  if (finished_) return;
  finished_ = true;
  if (wav_.is_open()) {
    PadSoundTo(clock_.Ticks() / VirtualClock::kTicksPerSample);
    wav_.seekp(0);
    WriteWavHeader(wav_, wavSamples_);
    wav_.close();
    if (!wav_) problem_ = "cannot write " + options_.wavPath;
  }
}

}  // namespace kel
