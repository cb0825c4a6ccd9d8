#include "platform/replay/replay_backend.h"

#include <chrono>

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
  const double before = options_.watch ? clock_.Now() : 0;
  const std::int64_t ticks = clock_.Ticks();
  clock_.Sleep(seconds);
  Counted(seconds, 0, ticks);
  if (options_.watch) liveBackend_.Sleep(clock_.Now() - before);
}

void ReplayBackend::Play(std::span<const ToneSegment> segments) {
  if (live_) return liveBackend_.Play(segments);
  const std::int64_t samples = TuneSamples(segments);
  const std::int64_t ticks = clock_.Ticks();
  clock_.Play(samples);
  Counted(0, samples, ticks);
  if (options_.watch) liveBackend_.Play(segments);
}

bool ReplayBackend::SeenAtNextAsk(bool poll) {
  if (!Unseen()) return true;
  return poll ? !script_.PollFindsScript(clock_) : script_.KeysLeft() == 0;
}

VirtualClock* ReplayBackend::QuietClock(std::int64_t* until) {
  // Rounds being counted for SkipRounds see each step of the clock.
  if (!Unseen() || failed_ || quit_ || counting_ || !script_.PollFindsNothing(clock_)) {
    return nullptr;
  }
  *until = script_.WaitingUntil();
  return &clock_;
}

bool ReplayBackend::TakeEmptyPoll() {
  // A close is looked for as at every poll.
  return !ClosedMeanwhile();
}

bool ReplayBackend::WatchedFor(double seconds) {
  if (!options_.watch) return !ClosedMeanwhile();
  if (seconds > 0) liveBackend_.Sleep(seconds);
  // Keys typed while watching are not the game's; a closed window is.
  const KeyResult r = liveBackend_.PollKey();
  if (r.status != KeyStatus::Quit) return true;
  quit_ = true;
  return false;
}

void ReplayBackend::Accepts(const HitMap& map) {
  script_.Accepts(map);
  liveBackend_.Accepts(map);
}

KeyResult ReplayBackend::WaitKey() {
  if (live_) return FromLive(liveBackend_.WaitKey());
  if (failed_ || quit_) return {KeyStatus::Quit};
  const double before = clock_.Now();
  const KeyResult r = script_.WaitKey(clock_);
  if (!WatchedFor(clock_.Now() - before)) return {KeyStatus::Quit};
  counting_ = false;  // a key wait is no round of polls
  if (r.status == KeyStatus::Key) return r;
  // The frame presents Draw before the second and later keys of a line. A
  // recording that ends in a line's keys at a key wait lost only its line
  // end.
  const bool inLine = why_ == PresentReason::Draw;
  if (!options_.watch && (inLine && !options_.endsInLine)) return Fail();
  GoLive();
  return FromLive(liveBackend_.WaitKey());
}

KeyResult ReplayBackend::PollKey() {
  if (live_) return FromLive(liveBackend_.PollKey());
  if (failed_ || quit_) return {KeyStatus::Quit};
  const KeyResult r = script_.PollKey(clock_);
  if (!WatchedFor(0)) return {KeyStatus::Quit};
  if (r.status == KeyStatus::Key) counting_ = false;
  if (r.status != KeyStatus::Exhausted) return r;
  GoLive();
  return FromLive(liveBackend_.PollKey());
}

void ReplayBackend::Mark(std::string_view where) {
  if (live_ || options_.watch || options_.checkpoints.empty() || failed_) return;
  const std::vector<Checkpoint>& all = options_.checkpoints;
  if (nextCheckpoint_ < all.size() && all[nextCheckpoint_].keys == script_.KeysTaken() &&
      all[nextCheckpoint_].where == where) {
    matched_ = static_cast<int>(nextCheckpoint_++);
    return;
  }
  // The game went elsewhere than recorded: the next key request ends the run.
  failed_ = true;
}

KeyResult ReplayBackend::Fail() {
  failed_ = true;
  return {KeyStatus::Quit};
}

std::int64_t ReplayBackend::SkipRounds(bool repeats) {
  const Round was = round_;
  const bool whole = steps_.size() <= kMostSteps;  // the last round's steps are all there
  const std::vector<ClockStep> steps = std::move(steps_);
  steps_.clear();
  counting_ = !live_ && !options_.watch;
  round_ = {clock_.Ticks(), script_.WaitingUntil(), script_.Left()};
  if (!counting_ || !repeats || !whole || was.ticks < 0 || round_.waitUntil < 0) return 0;
  // The same {wait} still being sat out.
  if (was.waitUntil != round_.waitUntil || was.left != round_.left) return 0;
  // The clock carries parts of a tick from pause to pause: each round is
  // run again on the clock alone, and counts while every step moves it as
  // far as it did last time; one round more is kept in hand before the key.
  std::int64_t n = 0;
  for (;;) {
    const VirtualClock start = clock_;
    bool same = true;
    for (const ClockStep& s : steps) {
      const std::int64_t before = clock_.Ticks();
      if (s.samples > 0) {
        clock_.Play(s.samples);
      } else {
        clock_.Sleep(s.seconds);
      }
      if (clock_.Ticks() - before != s.ticks) {
        same = false;
        break;
      }
    }
    const std::int64_t took = clock_.Ticks() - start.Ticks();
    if (!same || took <= 0 || clock_.Ticks() + took >= round_.waitUntil) {
      clock_ = start;
      break;
    }
    ++n;
  }
  round_.ticks = clock_.Ticks();
  return n;
}

void ReplayBackend::Counted(double seconds, std::int64_t samples, std::int64_t before) {
  if (!counting_) return;
  if (steps_.size() > kMostSteps) return;
  steps_.push_back({seconds, samples, clock_.Ticks() - before});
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

bool ReplayBackend::ClosedMeanwhile() {
  // Seldom enough to cost nothing, often enough to be answered at once.
  if (++calls_ % 64 != 0) return false;
  const auto now = std::chrono::steady_clock::now();
  if (now - lastLook_ < std::chrono::milliseconds(10)) return false;
  lastLook_ = now;
  if (!liveBackend_.Closed()) return false;
  quit_ = true;
  return true;
}

void ReplayBackend::Finish(int exitCode) {
  // A game that ends during a silent replay did not go as recorded.
  if (!live_ && !options_.watch && !quit_) failed_ = true;
  if (failed_) return;
  liveBackend_.Finish(exitCode);
}

void ReplayBackend::GoLive() {
  live_ = true;
  counting_ = false;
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
