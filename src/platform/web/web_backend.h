// The picture on the page's canvas, the speaker through Web Audio and keys
// from the page, for the WebAssembly build. The game's blocking calls sleep
// through Asyncify and hand the browser its event loop meanwhile.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/audio/synth.h"
#include "platform/realtime/realtime_backend.h"

namespace kel {

struct WebOptions {
  double fast = 1;         // the clock runs this many times as fast, silently
  bool keptGames = false;  // the F1 menu offers the list of kept games
};

class WebBackend : public RealtimeBackend {
 public:
  explicit WebBackend(const WebOptions& options);
  ~WebBackend() override;

  void Present(const Screen& screen, PresentReason why) override;
  void Play(std::span<const ToneSegment> segments) override;
  KeyResult WaitKey() override;
  KeyResult PollKey() override;
  void Finish(int exitCode) override;

  // A keydown on the page (`repeat`: the key held down); true when the game
  // or the page takes it.
  bool KeyDown(const char* key, int modifiers, bool repeat);
  // A keyup, and the page losing the focus (the hurry key's release goes
  // elsewhere).
  void KeyUp(const char* key);
  void Blurred();
  // The page's mute button.
  void ToggleMute() { AdjustSound(SoundKey::Mute); }
  // A tap or a click on the canvas, and the mouse over it, at its pixel
  // (x < 0: beside the picture, which goes on where any key does).
  void Click(int x, int y) {
    if (x < 0 || y < 0) {
      ClickBeside();
    } else {
      ClickAt(x, y);
    }
  }
  void Point(int x, int y) { PointAt(x, y); }
  // What the picture takes goes to the page too, for its pad.
  void Accepts(const HitMap& map) override;

 private:
  // F8: the page's "Vorlesen" turned over, said on the picture.
  void ToggleReadAloud() override;
  void OnPaused(bool paused, const char* how) override;
  std::string HurryHint() const override;
  bool HasFullscreen() const override { return true; }
  void ToggleFullscreen() override;
  bool CanStartNewGame() const override { return true; }
  void StartNewGame() override;
  bool HasKeptGames() const override { return options_.keptGames; }
  void ShowKeptGames() override;
  void QuitByKey() override { Stop(); }
  void SetHandPointer(bool hand) override;
  // Read aloud by the browser's own speech.
  void StartSpeech(Voice voice, std::string_view utf8) override;
  void FollowSpeech(Voice voice, std::string_view utf8) override;
  void StopSpeech() override;

  // Key: a key wait; Line: a line's first key; Typing: its further keys.
  enum class State { Busy, Key, Line, Typing, Poll, Over };

  // The page's own clock, seconds.
  static double Wall();
  // Hands the browser its event loop for about this long.
  void Nap(double seconds) override;
  void AwaitInput(double seconds) override;
  bool CloseEnough(double left) override;
  void Waited() override;
  void Show(const Screen& screen, bool blinkOff) override;
  bool Sounding() override;
  double SoundLead() const override;
  void Silence() override;
  void OnSoundLevel(const SoundLevel& level) override;

  void SetState(State state);
  double AudioTime() const;

  WebOptions options_;
  double lastYield_ = 0;  // page clock
  std::vector<std::uint32_t> rgba_;
  PresentReason lastReason_ = PresentReason::Draw;

  long keysTaken_ = 0;
  // The pictures a recording backend keeps (at key waits, a line's first
  // key and polled keys), so that tests can match the headless runner's.
  long recorded_ = 0;
  State state_ = State::Busy;
  bool finished_ = false;

  SquareSynth synth_;
  std::vector<std::int16_t> samples_;
  bool audioLost_ = false;
  double audioEnd_ = -1;  // audio clock when the queued sound ends
  int underruns_ = 0;
  int shortestLeftMs_ = -1;
};

}  // namespace kel
