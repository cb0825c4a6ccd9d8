#include "platform/headless/headless_backend.h"

#include <string>

namespace kel {
namespace {

void Put32(std::string& out, std::uint32_t v) {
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
    Put32(out, kUnknownSize);
    out += "WAVEds64";
    Put32(out, 28);
    Put64(out, kWavHeader + kDs64Chunk - 8 + dataBytes);
    Put64(out, dataBytes);
    Put64(out, dataBytes / 2);  // samples of the one channel
    Put32(out, 0);              // no table
  } else {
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
      wav_.OnProblem([this](const std::string& problem) {
        problem_ = problem;
        if (options_.onProblem) options_.onProblem(problem);
      });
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
  std::string bytes;
  bytes.reserve(samples.size() * 2);
  for (std::int16_t s : samples) Put16(bytes, static_cast<std::uint16_t>(s));
  wav_.Write(bytes);
  wavSamples_ += static_cast<std::int64_t>(samples.size());
}

void HeadlessBackend::PadSoundTo(std::int64_t sample) {
  sample -= soundFrom_;
  while (wav_.IsOpen() && wavSamples_ < sample) {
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
  if (wav_.IsOpen()) {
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
  if (wav_.IsOpen()) {
    PadSoundTo(clock_.Ticks() / VirtualClock::kTicksPerSample);
    const auto data = static_cast<std::uint64_t>(wavSamples_) * 2;
    const bool rf64 = data > options_.wavRiffLimit;
    if (!rf64 || wav_.ShiftTail(kWavHeader, kDs64Chunk)) wav_.WriteAt(WavHeader(data, rf64), 0);
    wav_.Close();
  }
}

}  // namespace kel
