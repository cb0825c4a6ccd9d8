// The frame hooks the runner uses, and the trace.
#include "frame/frame.h"

#include <cstdio>
#include <ostream>

#include "frame/frame_state.h"
#include "frame/game.h"
#include "frame/key_names.h"
#include "frame/text.h"

namespace kel {
namespace detail {

FrameState& S() {
  static FrameState state;
  return state;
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
  B().Present(S().screen, PresentReason::End);
  throw ProgramEnd{3, "the key script is used up while " + who + " " + what};
}

}  // namespace detail

using namespace detail;

void BeginFrame(Backend& backend, const FrameOptions& options) {
  FrameState& st = S();
  st = FrameState{};
  st.backend = &backend;
  st.options = options;
  ResetScreen(Text80);
  game.Reset();
}

void EndFrame() { S().backend = nullptr; }

void SetTrace(std::ostream* trace) { S().options.trace = trace; }

void RestoreSystemScreen() {
  FrameState& st = S();
  if (st.screen.mode == Text80) return;
  ResetScreen(Text80);
  st.row = st.col = 1;
  st.fg = 7, st.bg = 0;
}

const Screen& CurrentScreen() { return S().screen; }
const MusicState& CurrentMusicState() { return S().music.state; }
void SetMusicState(const MusicState& state) { S().music.state = state; }
int CursorRow() { return S().row; }
int CursorColumn() { return S().col; }
int ForegroundColour() { return S().fg; }
long DrawingCalls() { return S().drawingCalls; }
double NowSeconds() { return S().backend ? B().Now() : 0; }

void TraceEvent(std::string_view kind, std::string_view details) {
  std::ostream* out = S().options.trace;
  if (!out || !S().backend) return;
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%.6f", B().Now());
  *out << stamp << '\t' << kind << '\t' << details << '\n';
}

void SetCurrentRoomName(std::string_view name) { S().roomName = name; }
const std::string& CurrentRoomName() { return S().roomName; }

}  // namespace kel
