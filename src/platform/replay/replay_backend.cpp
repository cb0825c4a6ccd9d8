#include "platform/replay/replay_backend.h"

namespace kel {

ReplayBackend::ReplayBackend(Backend& live, const std::vector<ScriptItem>& script,
                             ReplayOptions options)
    : liveBackend_(live), script_(script), options_(std::move(options)) {
  live_ = script_.Empty();
}

double ReplayBackend::Now() { return live_ ? liveBackend_.Now() + offset_ : clock_.Now(); }

double ReplayBackend::StartOfDay() {
  return options_.startOfDay >= 0 ? options_.startOfDay : liveBackend_.StartOfDay();
}

void ReplayBackend::Present(const Screen& screen, PresentReason why) {
  // The frame's screen outlives the run: kept by address, not copied.
  screen_ = &screen;
  why_ = why;
  if (live_ || options_.watch) liveBackend_.Present(screen, why);
}

void ReplayBackend::Sleep(double seconds) {
  if (live_) return liveBackend_.Sleep(seconds);
  const double before = clock_.Now();
  clock_.Sleep(seconds);
  if (options_.watch) liveBackend_.Sleep(clock_.Now() - before);
}

void ReplayBackend::Play(std::span<const ToneSegment> segments) {
  if (live_) return liveBackend_.Play(segments);
  clock_.Play(TuneSamples(segments));
  if (options_.watch) liveBackend_.Play(segments);
}

bool ReplayBackend::WatchedFor(double seconds) {
  if (!options_.watch) return true;
  if (seconds > 0) liveBackend_.Sleep(seconds);
  // Keys typed while watching are not the game's; a closed window is.
  const KeyResult r = liveBackend_.PollKey();
  if (r.status != KeyStatus::Quit) return true;
  quit_ = true;
  return false;
}

KeyResult ReplayBackend::WaitKey() {
  if (live_) return FromLive(liveBackend_.WaitKey());
  const double before = clock_.Now();
  const KeyResult r = script_.WaitKey(clock_);
  if (!WatchedFor(clock_.Now() - before)) return {KeyStatus::Quit};
  if (r.status == KeyStatus::Key) return r;
  // The frame presents Draw before the second and later keys of a line.
  const bool inLine = why_ == PresentReason::Draw;
  if (!options_.watch && inLine != options_.endsInLine) {
    failed_ = true;
    return {KeyStatus::Quit};
  }
  GoLive();
  return FromLive(liveBackend_.WaitKey());
}

KeyResult ReplayBackend::PollKey() {
  if (live_) return FromLive(liveBackend_.PollKey());
  const KeyResult r = script_.PollKey(clock_);
  if (!WatchedFor(0)) return {KeyStatus::Quit};
  if (r.status != KeyStatus::Exhausted) return r;
  if (!options_.watch && options_.endsInLine) {
    failed_ = true;
    return {KeyStatus::Quit};
  }
  GoLive();
  return FromLive(liveBackend_.PollKey());
}

void ReplayBackend::DropPendingKeys() {
  // A script's keys arrive as they are read: nothing waits.
  if (live_) liveBackend_.DropPendingKeys();
}

void ReplayBackend::Speak(Voice voice, std::string_view utf8) {
  if (live_ || options_.watch) liveBackend_.Speak(voice, utf8);
}

void ReplayBackend::SpeakNext(Voice voice, std::string_view utf8) {
  if (live_ || options_.watch) liveBackend_.SpeakNext(voice, utf8);
}

void ReplayBackend::Hush() {
  if (live_ || options_.watch) liveBackend_.Hush();
}

void ReplayBackend::Finish(int exitCode) {
  // A game that ends during a silent replay did not go as recorded.
  if (!live_ && !options_.watch && !quit_) failed_ = true;
  if (failed_) return;
  liveBackend_.Finish(exitCode);
}

void ReplayBackend::GoLive() {
  live_ = true;
  if (options_.onLive) options_.onLive(clock_);
  offset_ = clock_.Now() - liveBackend_.Now();
  if (options_.watch) return;
  // What was typed during the replay came before the player saw the game.
  liveBackend_.DropPendingKeys();
  if (screen_) liveBackend_.Present(*screen_, why_);
}

KeyResult ReplayBackend::FromLive(KeyResult r) {
  if (r.status == KeyStatus::Quit) quit_ = true;
  return r;
}

}  // namespace kel
