// Runs a routine headless and keeps the picture each time it is shown while
// the game pauses, plays or waits for a key, and counts the drawing calls.
#pragma once

#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "frame/frame.h"
#include "frame/game.h"
#include "frame/services.h"
#include "platform/headless/headless_backend.h"
#include "platform/headless/key_script.h"

namespace kel::test {

struct Shot {
  PresentReason why;
  Screen screen;
};

struct Captured {
  std::vector<Shot> shots;         // Pause, Music and WaitKey presents, in order
  int drawCalls = 0;               // lines, circles, boxes and points
  std::vector<std::string> music;  // the tunes played, in order (UTF-8)
  Screen screen;                   // the picture at the end
  MusicState musicState;
  int colour = 0;
  int exitCode = -1;  // 3: the keys ran out
  Room next = Room::End;

  // The shots taken while the n-th tune played.
  const Screen& WhilePlaying(std::size_t n) const {
    std::size_t seen = 0;
    for (const Shot& s : shots) {
      if (s.why == PresentReason::Music && seen++ == n) return s.screen;
    }
    throw std::out_of_range("no such tune");
  }
};

namespace capture_detail {

class CaptureBackend : public HeadlessBackend {
 public:
  CaptureBackend(std::vector<ScriptItem> script, Captured* out)
      : HeadlessBackend(std::move(script), {}), out_(out) {}
  void Present(const Screen& screen, PresentReason why) override {
    HeadlessBackend::Present(screen, why);
    if (why == PresentReason::Draw) {
      ++out_->drawCalls;
    } else if (why == PresentReason::Pause || why == PresentReason::Music ||
               why == PresentReason::WaitKey) {
      out_->shots.push_back({why, screen});
    }
  }

 private:
  Captured* out_;
};

// The tune of a "music" trace line: "\"mml\" seconds".
inline std::string TuneOf(const std::string& details) {
  const std::size_t last = details.rfind('"');
  return details.substr(1, last - 1);
}

}  // namespace capture_detail

// A drawing pace of one display frame per call makes every drawing call
// present once, which is how they are counted.
inline Captured RunCaptured(const std::function<Room()>& routine, std::string_view keys,
                            ScreenMode mode = VgaGraphics) {
  std::vector<ScriptItem> items;
  ScriptError err;
  if (!ParseKeyScript(keys, &items, &err)) throw std::invalid_argument("bad key script");
  Captured out;
  capture_detail::CaptureBackend backend(std::move(items), &out);
  FrameOptions options;
  options.drawPace = kFrameSeconds;
  std::ostringstream trace;
  BeginFrame(backend, options);
  SetScreenMode(mode);
  SetTrace(&trace);
  try {
    out.next = routine();
  } catch (const ProgramEnd& end) {
    out.exitCode = end.code;
  }
  out.screen = CurrentScreen();
  out.musicState = CurrentMusicState();
  out.colour = ForegroundColour();
  EndFrame();
  std::istringstream lines(trace.str());
  for (std::string line; std::getline(lines, line);) {
    const std::size_t kind = line.find('\t');
    const std::size_t details = line.find('\t', kind + 1);
    if (line.compare(kind + 1, details - kind - 1, "music") == 0) {
      out.music.push_back(capture_detail::TuneOf(line.substr(details + 1)));
    }
  }
  return out;
}

}  // namespace kel::test
