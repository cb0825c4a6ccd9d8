// The frame hooks the runner uses, and the trace.
#include "frame/frame.h"

#include <cstdio>
#include <ostream>

#include "frame/frame_state.h"
#include "frame/game_state.h"
#include "frame/key_names.h"
#include "frame/speech.h"
#include "frame/text.h"

namespace kel {
namespace detail {

// Holds the process's one FrameState and the hooks that start, end and inspect a run. BeginFrame
// has to come before anything that uses B(), which dereferences the pointer BeginFrame sets and
// EndFrame clears. Trace events pass through TraceEvent, which drops them without a trace or a
// backend and thins out repeated texts during long polling.
FrameState gFrameState;

void Show(PresentReason why) {
  // Kept text must reach the cells before a picture that may be seen, and the closing picture is
  // completed even when nobody is watching.
  if (S().deferred.any && (why == PresentReason::End || !B().Unseen())) DrawDeferred();
  B().Present(S().screen, why);
  SpeechShown();
}

std::string Quote(std::string_view cp437) {
  std::string out = "\"";
  for (char ch : Utf8(cp437)) {
    if (ch == '"' || ch == '\\') out += '\\';
    out += ch;
  }
  return out + "\"";
}

[[noreturn]] void ScriptUsedUp(const char* what) {
  const std::string who = CurrentRoomName().empty() ? "the game" : CurrentRoomName();
  TraceEvent("end", "3");
  Show(PresentReason::End);
  throw ProgramEnd{3, "the key script is used up while " + who + " " + what};
}

}  // namespace detail

using namespace detail;

void BeginFrame(Backend& backend, const FrameOptions& options) {
  FrameState& st = S();
  // This wipes the whole state, so the backend and options can only be stored after it.
  st = FrameState{};
  st.backend = &backend;
  st.options = options;
  st.music.speed = options.speed;
  ResetScreen(Text80);
  game.Reset();
  ResetSpeech(options.readAloud);
}

void EndFrame() { S().backend = nullptr; }

void SetTrace(std::ostream* trace) { S().options.trace = trace; }

void ContinueRecording(std::ostream* record, const VirtualClock& clock) {
  S().options.record = record;
  S().replayClock = clock;
}

void RestoreSystemScreen() {
  FrameState& st = S();
  if (st.screen.mode == Text80) return;
  ResetScreen(Text80);
  st.row = st.col = 1;
  st.fg = 7, st.bg = 0;
}

const Screen& CurrentScreen() {
  // Text still waiting is drawn first, or the caller would read cells that lag behind what was
  // printed.
  DrawDeferred();
  return S().screen;
}
const MusicState& CurrentMusicState() { return S().music.state; }
void SetMusicState(const MusicState& state) { S().music.state = state; }
int CursorRow() { return S().row; }
int CursorColumn() { return S().col; }
int ForegroundColour() { return S().fg; }
long DrawingCalls() { return S().drawingCalls; }
double NowSeconds() { return S().backend ? GameNow() : 0; }

namespace {

// Seconds of polls without a key that the trace gives in full.
constexpr double kFullPollTrace = 60;

void WriteEvent(std::string_view kind, std::string_view details) {
  char stamp[32];
  // Stamps use the backend's clock even while recording, whereas the length of a poll stretch is
  // measured with GameNow.
  std::snprintf(stamp, sizeof stamp, "%.6f", B().Now());
  ++S().eventsWritten;
  *S().options.trace << stamp << '\t' << kind << '\t' << details << '\n';
}

}  // namespace

void detail::EndPollStretch() {
  FrameState& st = S();
  if (st.textsLeftOut > 0 && st.options.trace && st.backend) {
    WriteEvent("polls", std::to_string(st.emptyPolls) + " without a key, " +
                            std::to_string(st.textsLeftOut) + " repeated texts left out");
  }
  st.pollStretchFrom = st.pollStretchLast = -1;
  st.emptyPolls = st.textsLeftOut = 0;
  st.stretchTexts.clear();
}

void TraceEvent(std::string_view kind, std::string_view details) {
  FrameState& st = S();
  if (!st.options.trace || !st.backend) return;
  // The set is filled only once the minute is over, so a text polled at 10, 61 and 62 seconds is
  // written twice and counted once.
  if (st.pollStretchFrom >= 0) {
    // A room that redraws while it polls for long: after its first minute
    // the trace has each text once.
    if (kind == "text" && GameNow() - st.pollStretchFrom > kFullPollTrace &&
        !st.stretchTexts.emplace(details).second) {
      ++st.textsLeftOut;
      return;
    }
    // Closing the stretch here puts its summary line ahead of the end event.
    if (kind == "end") EndPollStretch();
  }
  WriteEvent(kind, details);
}

void SetCurrentRoomName(std::string_view name) { S().roomName = name; }
const std::string& CurrentRoomName() { return S().roomName; }

}  // namespace kel
