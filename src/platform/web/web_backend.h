// The picture on the page's canvas, the speaker through Web Audio and keys
// from the page, for the WebAssembly build. The game's blocking calls sleep
// through Asyncify and hand the browser its event loop meanwhile.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "frame/backend.h"
#include "platform/audio/synth.h"

namespace kel {

struct WebOptions {
  double fast = 1;  // the clock runs this many times as fast, silently
};

class WebBackend : public Backend {
 public:
  explicit WebBackend(const WebOptions& options);
  ~WebBackend() override;

  double Now() override { return game_; }
  double StartOfDay() override { return startOfDay_; }
  void Present(const Screen& screen, PresentReason why) override;
  void Sleep(double seconds) override;
  void Play(std::span<const ToneSegment> segments) override;
  KeyResult WaitKey() override;
  KeyResult PollKey() override;
  void DropPendingKeys() override;
  // Read aloud by the browser's own speech, with its picture.
  void Speak(Voice voice, std::string_view utf8) override;
  void Hush() override;
  void Finish(int exitCode) override;

  // A keydown on the page; true when the game takes it.
  bool KeyDown(const char* key, int modifiers);

 private:
  // Key: a key wait; Line: a line's first key; Typing: its further keys.
  enum class State { Busy, Key, Line, Typing, Poll, Over };
  struct Pending {
    double due;
    Screen screen;
  };

  // The game's clock in seconds: the page's clock times options_.fast.
  double Real() const;
  // The page's own clock (drawing, blink), seconds.
  static double Wall();
  // Pictures that have come due, the blink.
  void Service();
  double NextService(double now) const;
  void Draw(double now);
  // Hands the browser its event loop for about this long (game seconds).
  void Nap(double seconds);
  void WaitUntil(double real);
  void SetState(State state);
  bool Sounding() const;
  double AudioTime() const;

  WebOptions options_;
  double start_ = 0;  // page clock at the start, seconds
  double startOfDay_ = 0;
  // game_ is the game's time; the real moment it stands for is
  // game_ + offset_ on Real(). The sound keeps offset_ while music plays.
  double game_ = 0;
  double offset_ = 0;
  double lastYield_ = 0;  // page clock

  Screen shown_;
  bool shownBlinks_ = false;
  bool shownBlinkOff_ = false;
  bool drewOnce_ = false;
  Screen latest_;
  bool haveLatest_ = false;
  std::deque<Pending> pending_;
  double lastDraw_ = -1e9;
  std::vector<std::uint32_t> rgba_;
  PresentReason lastReason_ = PresentReason::Draw;

  // A text to say when its picture, held back for a tune, is shown.
  bool speechHeld_ = false;
  double speechDue_ = 0;
  Voice speechVoice_ = Voice::Narrator;
  std::string speechText_;

  std::deque<Key> keys_;
  long keysTaken_ = 0;
  // The pictures a recording backend keeps (at key waits, a line's first
  // key and polled keys), so that tests can match the headless runner's.
  long recorded_ = 0;
  State state_ = State::Busy;
  bool finished_ = false;

  SquareSynth synth_;
  std::vector<std::int16_t> samples_;
  bool audioLost_ = false;
  double audioEnd_ = -1;     // audio clock when the queued sound ends
  double lastPlayEnd_ = -1;  // game_ when the last tune ended
  int underruns_ = 0;
};

}  // namespace kel
