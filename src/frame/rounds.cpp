// Rounds of a polling scene that come back to where they started: while a
// replay knows no key comes, whole rounds pass at once.
#include <cstring>

#include "frame/frame_state.h"
#include "frame/game_state.h"
#include "frame/services.h"
#include "frame/speech.h"

namespace kel::detail {

// Everything of the frame that the next round can read, and the counters
// that a round moves on.
struct RoundMark {
  Screen screen;
  int row = 1, col = 1, fg = 7, bg = 0, pendingScan = -1;
  double lastX = 0, lastY = 0, paceDebt = 0;
  std::uint32_t rng = 0;
  MusicState music;
  std::array<int, 6> flags{};
  std::string roomName, speech;
  bool polledJustNow = false;  // the last poll was at this very time
  double at = 0;
  long keysTaken = 0, eventsWritten = 0;
  long emptyPolls = 0, textsLeftOut = 0, scrolls = 0, drawingCalls = 0;
};

namespace {

std::array<int, 6> Flags() {
  return {game.hasMagazine,   game.gaveMagazine,       game.hasDictaphone,
          game.pieceRecorded, game.editorsRoomVisited, game.returnToShell};
}

RoundMark MarkNow() {
  DrawDeferred();
  const FrameState& st = S();
  RoundMark m;
  m.screen = st.screen;
  m.row = st.row, m.col = st.col, m.fg = st.fg, m.bg = st.bg, m.pendingScan = st.pendingScan;
  m.lastX = st.lastX, m.lastY = st.lastY, m.paceDebt = st.paceDebt;
  m.rng = st.rng;
  m.music = st.music.state;
  m.flags = Flags();
  m.roomName = st.roomName;
  m.speech = SpeechFingerprint();
  m.at = GameNow();
  m.polledJustNow = st.lastPollAt == m.at;
  m.keysTaken = st.keysTaken, m.eventsWritten = st.eventsWritten;
  m.emptyPolls = st.emptyPolls, m.textsLeftOut = st.textsLeftOut;
  m.scrolls = st.scrolls, m.drawingCalls = st.drawingCalls;
  return m;
}

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool SameScreen(const Screen& a, const Screen& b) {
  return a.mode == b.mode && a.border == b.border && a.cursor == b.cursor && a.pixels == b.pixels &&
         std::memcmp(a.cells.data(), b.cells.data(), sizeof(Cell) * a.cells.size()) == 0;
}

// The same state, nothing taken or traced since, and time gone by.
bool Repeats(const RoundMark& was, const RoundMark& now) {
  return now.keysTaken == was.keysTaken && now.eventsWritten == was.eventsWritten &&
         now.at > was.at && now.row == was.row && now.col == was.col && now.fg == was.fg &&
         now.bg == was.bg && now.pendingScan == was.pendingScan && now.rng == was.rng &&
         SameBits(now.lastX, was.lastX) && SameBits(now.lastY, was.lastY) &&
         SameBits(now.paceDebt, was.paceDebt) && now.polledJustNow == was.polledJustNow &&
         now.music == was.music && now.flags == was.flags && now.roomName == was.roomName &&
         now.speech == was.speech && SameScreen(now.screen, was.screen);
}

}  // namespace
}  // namespace kel::detail

namespace kel {

using namespace detail;

void SceneComesRound() {
  FrameState& st = S();
  if (!st.backend) return;
  RoundMark now = MarkNow();
  // A recording writes each poll's time: nothing is skipped while it runs.
  const bool repeats = st.round && !st.options.record && Repeats(*st.round, now);
  const std::int64_t n = B().SkipRounds(repeats);
  if (n > 0) {
    const RoundMark& was = *st.round;
    const double moved = GameNow() - now.at;
    st.emptyPolls += long(n) * (now.emptyPolls - was.emptyPolls);
    st.textsLeftOut += long(n) * (now.textsLeftOut - was.textsLeftOut);
    st.scrolls += long(n) * (now.scrolls - was.scrolls);
    st.drawingCalls += long(n) * (now.drawingCalls - was.drawingCalls);
    if (st.pollStretchLast >= 0) st.pollStretchLast += moved;
    if (now.polledJustNow) st.lastPollAt = GameNow();
    now = MarkNow();
  }
  if (!st.round) st.round = std::make_shared<RoundMark>();
  *st.round = std::move(now);
}

bool PassUnseenRounds(int pauseSteps, const std::function<bool()>& round) {
  FrameState& st = S();
  // Nothing of a round left undrawn would be traced, recorded, said or
  // clicked, and its poll and pause would pay no drawing time.
  if (!st.backend || st.options.trace || st.options.record || st.pendingScan >= 0 ||
      st.paceDebt > 0 || !st.lastingAreas.empty() || st.capturing || !SpeechWaitsForNothing() ||
      !SpeechIgnoresPrints() || !AlreadySent(st, false)) {
    return true;
  }
  std::int64_t until = 0;
  VirtualClock* clock = B().QuietClock(&until);
  if (!clock) return true;
  const double pause = PauseSeconds(pauseSteps);
  // The clock is the game's (nothing is recorded), moved on as Sleep does.
  while (clock->Ticks() < until) {
    if (!round()) return false;
    // The poll, as PollKey's that finds no key; after a close the next
    // poll ends the game.
    if (!B().TakeEmptyPoll()) break;
    const double asked = clock->Now();
    RecordEmptyPoll(asked);
    const bool idle = asked == st.lastPollAt;
    if (idle) clock->Sleep(kFrameSeconds);
    st.lastPollAt = clock->Now();
    // The pause, as Pause's: what it presents no one sees, and the next
    // ask presents again.
    clock->Sleep(pause);
  }
  return true;
}

}  // namespace kel
