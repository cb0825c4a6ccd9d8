#include "platform/headless/headless_backend.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>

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
    : script_(script), options_(std::move(options)) {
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
  for (std::int16_t s : samples) Put16(wav_, static_cast<std::uint16_t>(s));
  wavSamples_ += static_cast<std::int64_t>(samples.size());
}

void HeadlessBackend::PadSoundTo(std::int64_t sample) {
  sample -= soundFrom_;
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

KeyResult HeadlessBackend::WaitKey() { return script_.WaitKey(clock_); }

KeyResult HeadlessBackend::PollKey() { return script_.PollKey(clock_); }

void HeadlessBackend::ContinueClock(const VirtualClock& clock) {
  clock_ = clock;
  soundFrom_ = clock_.Ticks() / VirtualClock::kTicksPerSample;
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
