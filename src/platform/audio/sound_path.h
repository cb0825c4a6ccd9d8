// The speaker in the window: tunes go to the sound device, whose pace is
// the game's while it takes sound. A device just opened is waited for until
// it plays, so no note is lost to one waking; one late but there (a loaded
// machine) is waited for too. One that stops taking sound is waited for
// while the system clock keeps the time, and is opened anew; when it takes
// sound again the tune goes on there.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "frame/backend.h"
#include "platform/audio/sample_queue.h"
#include "platform/audio/synth.h"
#include "platform/realtime/pacer.h"

namespace kel {

// The gain for a volume of 0 to 100: 100 is the synthesizer's own level;
// the steps follow the ear (cubic), so 50 sounds about half as loud.
double VolumeGain(int volume);

// A queue of 16-bit mono samples at 48 kHz that a device plays at its own
// pace: SDL's audio queue in the window, a fake in tests.
class SoundDevice {
 public:
  virtual ~SoundDevice() = default;
  // False with the reason when there is no device. *chunk: seconds of sound
  // the device takes at a time; *about describes it for the log.
  virtual bool Open(std::string* error, double* chunk, std::string* about) = 0;
  virtual void Close() = 0;
  virtual std::uint32_t QueuedBytes() const = 0;
  virtual void Queue(std::span<const std::int16_t> samples) = 0;
  virtual void Clear() = 0;
  // Holds the sound where it is, or lets it go on.
  virtual void Hold(bool held) = 0;
  // Seconds until a sample queued now is heard, when the device can tell
  // (its own buffer included); else the queue and its pulls tell.
  virtual bool Delay(double* seconds) const {
    (void)seconds;
    return false;
  }
  // Whether the device plays what it is given, when it can tell (a sound
  // server's sink still asleep takes samples into its buffer and plays
  // none): false when it cannot, else true with *playing.
  virtual bool Playing(bool* playing) {
    (void)playing;
    return false;
  }
  // Sound mixed over the queue as the device plays it; nullptr for none.
  virtual void SetOverlay(SoundOverlay* overlay) { (void)overlay; }
};

// What the window does while a tune is heard.
class SoundHost {
 public:
  virtual ~SoundHost() = default;
  // Events and pictures that came due; false once the game stops waiting.
  virtual bool Service() = 0;
  // The tunes are not to be heard now (hurried, muted): the clock plays them.
  virtual bool Quiet() { return false; }
  // Sleeps up to `seconds`, less when the window has something to do.
  virtual void Nap(double seconds) = 0;
  virtual void Log(const std::string& line) = 0;
  // There is no sound at all, for this reason (told once).
  virtual void NoSound(const std::string& reason) = 0;
};

class SoundPath {
 public:
  static constexpr double kStall = 0.25;       // nothing taken this long: the system clock's turn
  static constexpr double kReopen = 1.0;       // and this long: the device is opened anew
  static constexpr double kMostPatient = 4.0;  // the longest wait between two reopenings
  static constexpr double kIdle = 2.0;         // silence at a key wait that lets the device go
  static constexpr double kPadTolerance = 0.002;
  static constexpr double kWake = 0.5;  // a device opened is waited for this long to play
  static constexpr double kLate = 2.0;  // one that tells it is there but plays nothing: this long

  SoundPath(Pacer& pacer, SoundDevice& device, SoundHost& host, int volume, bool mute);
  ~SoundPath() { Close(); }

  // Plays a tune: returns when only the lead is left to hear (the device's
  // pace), or at its end on the system clock while the device is not there.
  void Play(std::span<const ToneSegment> segments);
  // Sound is queued and being taken: pauses keep the lead.
  bool Sounding();
  // At a key wait: lets the device go after kIdle of silence (its thread
  // would wake a hundred times a second) and looks after a stalled one.
  // Seconds until it wants to be asked again.
  double Idle();
  // A key came (the idle silence starts anew), or the window opened.
  // Before a picture a tune may come with (the first, the one after a key):
  // a device not open is opened and waited for until it plays, and the
  // game's time moves on to the moment a tune queued now is heard, so the
  // picture and its tune come together.
  void Ready();
  // Laid over the tunes in the device's stream (the voice reading aloud);
  // while it sounds the device is kept.
  void SetOverlay(SoundOverlay* overlay) {
    overlay_ = overlay;
    device_.SetOverlay(overlay);
  }
  // The overlay has something to say: a device let go is opened again.
  void Overlaid();
  // Seconds from the overlay's samples being taken to their being heard.
  double OverlayDelay() const;
  void Hold(bool held) { device_.Hold(held); }
  // For the tunes from the next on.
  void SetVolume(int volume) {
    volume_ = volume;
    gain_ = VolumeGain(volume);
  }
  void Clear() { device_.Clear(); }
  // The device went away (unplugged): opened anew, later.
  void Lost(const std::string& why);
  void Close();

  // How long before a tune's start the game queues it: two of the
  // device's buffers, or its own delay, and a little.
  double Lead() const { return std::max({Pacer::kLead, 2 * chunk_ + 0.015, delay_ + 0.020}); }
  bool Live() const { return state_ == State::Live; }
  bool Silent() const { return state_ == State::None; }
  std::uint32_t QueuedBytes() const { return open_ ? device_.QueuedBytes() : 0; }
  int Underruns() const { return underruns_; }
  int Reopened() const { return reopened_; }

 private:
  enum class State {
    Closed,   // opened with the next tune
    Live,     // taking sound
    Stalled,  // waited for; opened anew at reopenAt_
    None      // cannot be opened: silence
  };

  bool OpenDevice(bool first);
  // A device just opened: waited for until it plays (up to kWake), then the
  // game's time stands where a tune queued now is heard.
  void Start();
  // True when it plays; else the first tune starts late, when it does.
  bool AwaitPlaying();
  // A closed device opened for sound: live, or stalled (waited for) or
  // none when it does not open. True when live.
  bool Reopen();
  double Ahead();
  // The last moment the device was known to take sound.
  double Progress() const;
  // A live device that has taken nothing for kStall goes stalled; a stalled
  // one that took its probe goes live, one waited for long enough is
  // opened anew. True when live.
  bool Watch(double now);
  void Stall(double now, const char* why);
  // Queues samples (after `silence` zeros) and notes the queue.
  void Send(std::size_t silence, std::span<const std::int16_t> samples);
  // Waits on the device until only the lead is left to hear; false when it
  // stalled (or the game stopped waiting) first.
  bool HearOnDevice();
  void Log(const char* format, ...) __attribute__((format(printf, 2, 3)));

  Pacer& pacer_;
  SoundDevice& device_;
  SoundHost& host_;
  SoundOverlay* overlay_ = nullptr;
  int volume_;
  double gain_;
  SquareSynth synth_;
  std::vector<std::int16_t> tune_;

  State state_;
  bool open_ = false;
  bool everOpened_ = false;
  double chunk_ = 0.010;
  double delay_ = 0;  // the device's own, as it told when it began to play
  bool told_ = false;
  bool waking_ = false;  // opened, not seen playing since wakeFrom_
  double wakeFrom_ = 0;
  bool lateTold_ = false;
  double progress_ = 0;  // real seconds: opened, or queued onto an empty queue
  double reopenAt_ = 0;  // real seconds
  double patience_ = kReopen;
  double silentSince_ = -1;
  int underruns_ = 0;
  int reopened_ = 0;
};

}  // namespace kel
