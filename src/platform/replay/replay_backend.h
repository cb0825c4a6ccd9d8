// A game that continues: the keys of a recording served on the recorded
// clock, then the live backend. Silently, the replay shows and sounds
// nothing and costs no real time; at the script's end the picture the game
// stands at is presented and keys and clock are the live backend's, the
// game's time going on from the recording's end. Watching, the replay is
// shown and heard at its own pace before the player takes over.
#pragma once

#include <chrono>
#include <functional>
#include <vector>

#include "frame/backend.h"
#include "frame/virtual_clock.h"
#include "platform/replay/key_script.h"
#include "platform/replay/recording.h"
#include "platform/replay/script_feed.h"

namespace kel {

struct ReplayOptions {
  bool watch = false;
  double startOfDay = -1;  // the recording's (< 0: the live backend's)
  // The recording stops inside a typed line (its last line has keys and
  // no line end): the replay must end in a line too.
  bool endsInLine = false;
  // Called at the hand-over with the replay's clock, before the live
  // backend is used (to go on recording, to set a virtual live clock).
  std::function<void(const VirtualClock&)> onLive;
  // The recording's room entries: the replay must reach each after as many
  // keys, with the same flags, and no other. (One the recording reached
  // after its last key by the clock alone may still come live.)
  std::vector<Checkpoint> checkpoints;
};

class ReplayBackend : public Backend {
 public:
  // An empty script is live from the start.
  ReplayBackend(Backend& live, const std::vector<ScriptItem>& script, ReplayOptions options);

  double Now() override;
  double StartOfDay() override;
  void Present(const Screen& screen, PresentReason why) override;
  void Sleep(double seconds) override;
  void Play(std::span<const ToneSegment> segments) override;
  KeyResult WaitKey() override;
  KeyResult PollKey() override;
  void Accepts(const HitMap& map) override;
  void DropPendingKeys() override;
  // Silently nothing is seen until the script runs out.
  bool Unseen() override { return !live_ && !options_.watch; }
  bool SeenAtNextAsk(bool poll) override;
  VirtualClock* QuietClock(std::int64_t* until) override;
  bool TakeEmptyPoll() override;
  // Silently, while polls sit out a {wait}: the rounds that end before it.
  std::int64_t SkipRounds(bool repeats) override;
  // Said by the live backend; a silent replay says nothing.
  void Speak(Voice voice, std::string_view utf8) override;
  void SpeakNext(Voice voice, std::string_view utf8) override;
  void Hush() override;
  void Mark(std::string_view where) override;
  void Finish(int exitCode) override;

  bool Live() const { return live_; }
  // The replay did not come out as recorded: the game ended during it, or
  // it ran out somewhere else than the recording did. The live backend is
  // untouched (not finished) and can run another game.
  bool Failed() const { return failed_; }
  // The player closed the window (or the live backend's input ended).
  bool Quit() const { return quit_; }
  // The last checkpoint the replay reached as recorded (-1: none): where
  // a game that no longer plays as recorded can go on.
  int LastMatched() const { return matched_; }
  // It went live inside a typed line.
  bool InLine() const { return why_ == PresentReason::Draw; }

 private:
  void GoLive();
  KeyResult Fail();
  KeyResult FromLive(KeyResult r);
  // Watching: the real time the replay just took, and the window's close.
  bool WatchedFor(double seconds);
  // Silently: whether the window was closed, looked at every few ms.
  bool ClosedMeanwhile();
  long calls_ = 0;
  std::chrono::steady_clock::time_point lastLook_{};

  Backend& liveBackend_;
  ScriptFeed script_;
  ReplayOptions options_;
  VirtualClock clock_;
  bool live_ = false;
  bool failed_ = false;
  bool quit_ = false;
  std::size_t nextCheckpoint_ = 0;
  int matched_ = -1;
  double offset_ = 0;  // live: the game's time less the live backend's
  const Screen* screen_ = nullptr;
  // The replay's side at the last SkipRounds, and each step of the clock
  // since (a pause: its seconds; a tune: its samples; the ticks it took).
  struct Round {
    std::int64_t ticks = -1, waitUntil = -1;
    std::size_t left = 0;
  } round_;
  struct ClockStep {
    double seconds;
    std::int64_t samples, ticks;
  };
  static constexpr std::size_t kMostSteps = 100000;
  void Counted(double seconds, std::int64_t samples, std::int64_t before);
  std::vector<ClockStep> steps_;
  bool counting_ = false;  // from a SkipRounds on, until a key
  PresentReason why_ = PresentReason::Draw;
};

}  // namespace kel
