// The speaker: tunes and the bell.
#include <cmath>
#include <cstdio>
#include <span>

#include "frame/frame_state.h"
#include "frame/services.h"

namespace kel {
using namespace detail;

void PlayMusic(std::string_view mml) {
  FrameState& st = S();
  PayPace();
  MusicPlayer::Result r = st.music.Parse(mml);
  char secs[32];
  std::snprintf(secs, sizeof secs, "%.6f", r.seconds);
  // A bad command cuts the tune short: the trace says so, and the music
  // event gives the seconds that were really played.
  TraceEvent("music", Quote(mml) + " " + secs);
  if (!r.complete) {
    TraceEvent("error", "tune stops at character " + std::to_string(r.stop + 1) + ": " +
                            Quote(mml.substr(r.stop)));
  }
  B().Present(st.screen, PresentReason::Music);
  Play(r.segments);
}

void Beep() {
  PayPace();
  TraceEvent("beep", "");  // kind with empty details: three fields on every line
  B().Present(S().screen, PresentReason::Music);
  const ToneSegment tone{800, std::llround(kSampleRate / 4 / S().options.speed)};
  Play(std::span<const ToneSegment>(&tone, 1));
}

}  // namespace kel
