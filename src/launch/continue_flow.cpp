#include "launch/continue_flow.h"

#include "platform/realtime/messages.h"
#include "platform/replay/replay_backend.h"

namespace kel {
namespace {

// Long enough for a child to read that the game has changed.
constexpr double kChangedSeconds = 8;

// "MusicRoom hasMagazine 0 ..." -> "MusicRoom"
std::string RoomOf(std::string_view where) { return std::string(where.substr(0, where.find(' '))); }

}  // namespace

GameOutcome PlayOn(Backend& live, const GamePlan& plan, GameWriter* writer) {
  Recording kept = plan.kept;
  std::string changedAt;
  for (bool again = false;; again = true) {
    FrameOptions frame = plan.frame;
    ReplayOptions replay;
    replay.watch = plan.watch;
    const ReplayBackend* replaying = nullptr;
    if (kept.items.empty()) {
      if (writer) frame.record = &writer->Begin(plan.head, false);
    } else {
      replay.startOfDay = plan.startOfDay;
      replay.endsInLine = kept.endsInLine;
      replay.checkpoints = kept.checkpoints;
      frame.recordedStartOfDay = plan.startOfDay;
      replay.onLive = [&](const VirtualClock& clock) {
        if (plan.onLive) plan.onLive(clock);
        if (!changedAt.empty()) {
          TraceEvent("changed", changedAt);
          if (frame.trace) frame.trace->flush();  // read while the game waits
          live.Tell(Message(Say::GameChanged, RoomPlace(changedAt)), kChangedSeconds);
        }
        if (!writer) return;
        std::ostream& out = writer->Begin(kept.text, true);
        // A key's line whose end was lost gets it back before the next.
        if (!kept.text.empty() && kept.text.back() != '\n' && !replaying->InLine()) out << '\n';
        ContinueRecording(&out, clock);
      };
    }
    ReplayBackend run(live, kept.items, replay);
    replaying = &run;
    GameOutcome outcome;
    outcome.end = PlayGame(run, frame, plan.start);
    if (run.Failed()) {
      // Back to the last room that was entered as recorded, and on from its
      // first key wait; a second try must end before the first did.
      const int at = run.LastMatched();
      const bool earlier = !again || at + 1 < static_cast<int>(kept.checkpoints.size());
      if (at >= 0 && !plan.watch && earlier) {
        kept = kept.UpTo(static_cast<std::size_t>(at));
        changedAt = RoomOf(kept.checkpoints.back().where);
        if (plan.onChanged) plan.onChanged(changedAt);
        continue;
      }
      outcome.unfit = true;
      return outcome;
    }
    outcome.quit = run.Quit();
    outcome.live = run.Live();
    outcome.changedAt = changedAt;
    if (writer) {
      Ending how = Ending::Stopped;
      if (plan.keep && outcome.live && !outcome.quit && outcome.end.code == 0) {
        how = outcome.end.finished ? Ending::Finished : Ending::Left;
      }
      writer->End(how);
    }
    return outcome;
  }
}

}  // namespace kel
