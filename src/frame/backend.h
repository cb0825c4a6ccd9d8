// What the frame needs from a platform: present a picture, keys, the
// speaker and a clock. The frame owns all game state; a backend never sees
// a room.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "frame/screen.h"
#include "frame/speech.h"

namespace kel {

struct HitMap;
class VirtualClock;

// A key as the keyboard delivers it: a character code, or code 0 and the
// PC scan code for keys without a character.
struct Key {
  std::uint8_t code = 0;
  std::uint8_t scan = 0;
  bool operator==(const Key&) const = default;
};

// A piece of the speaker's output: a square wave of freq Hz, or silence
// when freq is 0, lasting a whole number of samples at kSampleRate.
struct ToneSegment {
  double freq = 0;
  std::int64_t samples = 0;
};
inline constexpr int kSampleRate = 48000;

// How long a tune lasts, in samples.
inline std::int64_t TuneSamples(std::span<const ToneSegment> segments) {
  std::int64_t samples = 0;
  for (const ToneSegment& s : segments) samples += s.samples;
  return samples;
}

// Why the frame presents: backends that record pictures keep only the
// ones the player looks at while the game waits for input.
enum class PresentReason { Draw, Pause, Music, WaitKey, WaitLine, Poll, End };

enum class KeyStatus {
  Key,        // a key was taken
  None,       // PollKey only: nothing waiting
  Exhausted,  // headless: the key script is used up
  Quit,       // the player closed the window
};

struct KeyResult {
  KeyStatus status = KeyStatus::None;
  Key key{};
};

class Backend {
 public:
  virtual ~Backend() = default;

  // Seconds since the run started, on this backend's clock.
  virtual double Now() = 0;
  // Seconds since midnight when the run started.
  virtual double StartOfDay() = 0;

  virtual void Present(const Screen& screen, PresentReason why) = 0;
  // Let this much time pass (a pause, a frame of pace).
  virtual void Sleep(double seconds) = 0;
  // Sound the segments from now; returns when they have been heard (the
  // clock has moved on by their length).
  virtual void Play(std::span<const ToneSegment> segments) = 0;

  // Blocks until a key arrives (or input ends).
  virtual KeyResult WaitKey() = 0;
  // Does not block. (The frame lets a display frame pass when it is empty.)
  virtual KeyResult PollKey() = 0;
  // Drops the keys that are waiting now. A key script's keys arrive as they
  // are read, so a script backend has none.
  virtual void DropPendingKeys() {}
  // Nobody sees the picture now (a silent replay): the frame may keep the
  // text it prints for later, and draws it before the picture may be seen,
  // at the latest before a key is asked for that SeenAtNextAsk names.
  virtual bool Unseen() { return false; }
  virtual bool SeenAtNextAsk(bool poll) {
    (void)poll;
    return true;
  }
  // Unseen, while polls find no key (a silent replay sitting out a
  // {wait}): the clock, which the frame may move on itself as Sleep would,
  // and in *until the tick from which a poll may find a key or hand over;
  // null where a poll may be seen or find a key now. TakeEmptyPoll takes
  // such a poll, no picture presented for it; false if the window was
  // closed (the next poll says so).
  virtual VirtualClock* QuietClock(std::int64_t* until) {
    (void)until;
    return nullptr;
  }
  virtual bool TakeEmptyPoll() { return true; }
  // Whether the player has closed the window, looked for without taking
  // any key (a silent replay asks now and then).
  virtual bool Closed() { return false; }
  // A scene that polls without a key has come round to where it stood at
  // its previous call of this (`repeats`: the frame found its own side
  // unchanged). Returns how many more such rounds pass at once, the clock
  // moved on by as many periods, because no key can come before they are
  // over; 0 where that is not known in advance (a player at the keys).
  virtual std::int64_t SkipRounds(bool repeats) {
    (void)repeats;
    return 0;
  }

  // What the picture presented next accepts where (hit_map.h), for clicks
  // and taps; given whenever it changes, before the picture.
  virtual void Accepts(const HitMap& /*map*/) {}

  // A short message for the player beside the picture (a window's title).
  virtual void Note(const std::string& text) { (void)text; }
  // The same for a longer text, shown for `seconds` (about its reading).
  virtual void Tell(const std::string& text, double seconds) {
    (void)seconds;
    Note(text);
  }

  // A point the game has reached (a room entered, with its flags), as a
  // recording writes it: a replay checks it against the recording.
  virtual void Mark(std::string_view where) { (void)where; }

  // A file of the run cannot be written (said on stderr already): a window
  // shows it, in the player's words, while the game plays on.
  virtual void Warn(const std::string&) {}

  // Reading aloud: say a UTF-8 text in a speaker's voice from now, over the
  // speaker, in place of anything still being said; Hush stops it. The
  // game's clock does not wait for either.
  virtual void Speak(Voice /*voice*/, std::string_view /*utf8*/) {}
  // The same, but after what is still being said (the game moved on by
  // itself, without a key): it follows to its end.
  virtual void SpeakNext(Voice voice, std::string_view utf8) { Speak(voice, utf8); }
  virtual void Hush() {}

  // The game is over: silence, flush recordings.
  virtual void Finish(int exitCode) = 0;
};

inline constexpr double kFrameSeconds = 1.0 / 60.0;

}  // namespace kel
