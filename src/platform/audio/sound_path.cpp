#include "platform/audio/sound_path.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>

namespace kel {
namespace {

constexpr double kProbeChunks = 4;     // silence queued to see whether a device takes sound
constexpr double kTakenChunks = 2;     // taken of it: the device plays again
constexpr double kResumeLeast = 0.05;  // a tune's rest shorter than this stays on the clock
constexpr double kWatchStep = 0.05;    // a stalled device is looked at this often
constexpr double kOverlayCheck = 0.1;  // at a key wait, whether the overlay is done
constexpr double kWakeStep = 0.002;    // a device waking is asked this often

}  // namespace

double VolumeGain(int volume) {
  const double v = std::clamp(volume, 0, 100) / 100.0;
  return v * v * v;
}

SoundPath::SoundPath(Pacer& pacer, SoundDevice& device, SoundHost& host, int volume, bool mute)
    : pacer_(pacer),
      device_(device),
      host_(host),
      volume_(volume),
      gain_(VolumeGain(volume)),
      state_(mute ? State::None : State::Closed) {}

void SoundPath::Log(const char* format, ...) {
  char line[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  host_.Log(line);
}

bool SoundPath::OpenDevice(bool first) {
  std::string error, about;
  double chunk = chunk_;
  if (!device_.Open(&error, &chunk, &about)) {
    if (first) {
      state_ = State::None;
      Log("audio none: %s", error.c_str());
      host_.NoSound(error);
    } else {
      Log("audio not reopened: %s", error.c_str());
    }
    return false;
  }
  open_ = true;
  everOpened_ = true;
  chunk_ = chunk;
  delay_ = 0;
  told_ = device_.Delay(&delay_);
  pacer_.SetChunk(chunk);
  pacer_.Queued(0);
  progress_ = pacer_.Real();
  Log("audio %s, volume %d", about.c_str(), volume_);
  return true;
}

void SoundPath::Close() {
  if (open_) {
    device_.Clear();
    device_.Close();
    open_ = false;
  }
  if (state_ != State::None) state_ = State::Closed;
  silentSince_ = -1;
}

void SoundPath::Lost(const std::string& why) {
  if (!open_) return;
  device_.Close();
  open_ = false;
  state_ = State::Stalled;
  reopenAt_ = pacer_.Real() + patience_;
  Log("audio lost: %s", why.c_str());
}

double SoundPath::Ahead() {
  const double estimate = pacer_.Ahead(device_.QueuedBytes());
  double told = 0;
  return device_.Delay(&told) ? told : estimate;
}

double SoundPath::Progress() const { return std::max(progress_, pacer_.LastPull()); }

void SoundPath::Send(std::size_t silence, std::span<const std::int16_t> samples) {
  if (device_.QueuedBytes() == 0) progress_ = pacer_.Real();
  if (silence > 0) {
    const std::vector<std::int16_t> zeros(silence, 0);
    device_.Queue(zeros);
  }
  if (!samples.empty()) device_.Queue(samples);
  pacer_.Queued(device_.QueuedBytes());
}

void SoundPath::Stall(double now, const char* why) {
  Log("audio stalled: %s", why);
  device_.Clear();
  state_ = State::Stalled;
  reopenAt_ = Progress() + patience_;
  Send(std::size_t(std::lround(kProbeChunks * chunk_ * kSampleRate)), {});
  progress_ = now;
}

bool SoundPath::Watch(double now) {
  switch (state_) {
    case State::Live: {
      if (!open_) return false;
      Ahead();
      if (waking_ && pacer_.LastPull() > wakeFrom_) {
        // Playing at last: its delay now is its own, not the wait's.
        waking_ = false;
        told_ = device_.Delay(&delay_);
      }
      const double still = now - Progress();
      if (device_.QueuedBytes() == 0 || still <= kStall) {
        if (still <= kStall) lateTold_ = false;
        return true;
      }
      // Late, not gone: a device still waking, or a server that answers
      // (on a loaded machine its thread may wait its turn). The tune waits
      // for it rather than being lost.
      bool playing = false;
      if (still <= kLate && (waking_ || device_.Playing(&playing))) {
        if (!lateTold_) Log("audio late: nothing taken for %.0f ms, waited for", still * 1000);
        lateTold_ = true;
        return true;
      }
      Stall(now, "the sound device takes no sound");
      return false;
    }
    case State::Stalled: {
      if (open_) {
        const double probe = kProbeChunks * chunk_ * Pacer::kBytesPerSecond;
        const double taken = probe - device_.QueuedBytes();
        if (taken >= kTakenChunks * chunk_ * Pacer::kBytesPerSecond - 1) {
          state_ = State::Live;
          patience_ = kReopen;
          Log("audio back");
          return true;
        }
      }
      if (now < reopenAt_) return false;
      if (open_) {
        device_.Clear();
        device_.Close();
        open_ = false;
      }
      ++reopened_;
      reopenAt_ = now + patience_;
      patience_ = std::min(2 * patience_, kMostPatient);
      if (OpenDevice(false))
        Send(std::size_t(std::lround(kProbeChunks * chunk_ * kSampleRate)), {});
      return false;
    }
    case State::Closed:
    case State::None:
      return false;
  }
  return false;
}

bool SoundPath::Sounding() { return state_ == State::Live && QueuedBytes() > 0; }

void SoundPath::Overlaid() {
  silentSince_ = -1;
  if (state_ == State::Closed) Reopen();
}

void SoundPath::Ready() {
  silentSince_ = -1;
  if (state_ != State::Closed || host_.Quiet()) return;
  if (Reopen()) Start();
}

void SoundPath::Start() {
  AwaitPlaying();
  // The time the device took is the game's too, and so is its delay.
  pacer_.KeyTaken();
  double delay = 0;
  if (device_.Delay(&delay)) pacer_.Sleep(delay, false);
}

bool SoundPath::AwaitPlaying() {
  const double from = pacer_.Real();
  const auto probe = std::size_t(std::lround(kProbeChunks * chunk_ * kSampleRate));
  Send(probe, {});
  for (;;) {
    const double t = pacer_.Real();
    bool playing = false;
    const bool told = device_.Playing(&playing);
    if (playing || (!told && device_.QueuedBytes() < probe * sizeof(std::int16_t))) {
      // The probe's rest would only hold the tune back.
      device_.Clear();
      pacer_.Queued(0);
      progress_ = t;
      waking_ = false;
      told_ = device_.Delay(&delay_);
      Log("audio playing after %.1f ms", (t - from) * 1000);
      return true;
    }
    if (t - from >= kWake) {
      progress_ = t;
      wakeFrom_ = t;
      waking_ = true;
      Log("audio late: not playing after %.0f ms, the tune starts when it does", (t - from) * 1000);
      return false;
    }
    host_.Nap(kWakeStep);
  }
}

bool SoundPath::Reopen() {
  if (OpenDevice(!everOpened_)) {
    state_ = State::Live;
    return true;
  }
  if (state_ != State::None) {
    state_ = State::Stalled;
    reopenAt_ = pacer_.Real() + patience_;
  }
  return false;
}

double SoundPath::OverlayDelay() const {
  double told = 0;
  if (open_ && device_.Delay(&told)) {
    return std::max(0.0, told - double(device_.QueuedBytes()) / Pacer::kBytesPerSecond);
  }
  return chunk_;
}

double SoundPath::Idle() {
  if (!open_ || state_ == State::None) {
    silentSince_ = -1;
    return kIdle;
  }
  const double now = pacer_.Real();
  if (overlay_ && overlay_->Sounding()) {
    silentSince_ = -1;
    return kOverlayCheck;
  }
  if (state_ == State::Live && device_.QueuedBytes() > 0) {
    silentSince_ = -1;
    return std::min(kIdle, double(device_.QueuedBytes()) / Pacer::kBytesPerSecond + 0.01);
  }
  if (silentSince_ < 0) silentSince_ = now;
  if (now - silentSince_ < kIdle) return silentSince_ + kIdle - now;
  Close();
  Log("audio idle");
  return kIdle;
}

bool SoundPath::HearOnDevice() {
  // Back to the game when only the lead is left to hear, so the next tune
  // joins without a gap.
  for (;;) {
    if (!host_.Service()) return true;
    // Gone, or hurried or muted meanwhile: the rest of the tune on the clock.
    if (!open_) return false;
    if (host_.Quiet()) {
      device_.Clear();
      return false;
    }
    const double t = pacer_.Real();
    const double left = Ahead() - Lead();
    if (left <= 0) return true;
    if (!Watch(t)) return false;
    // A device that tells its delay is followed smoothly; one seen only
    // through its pulls is watched closely over the last stretch.
    const double coarse = told_ ? left : left - 1.5 * chunk_;
    host_.Nap(coarse > 0.001 ? std::min(coarse, kStall / 2) : std::min(left, 0.0005));
  }
}

void SoundPath::Play(std::span<const ToneSegment> segments) {
  const std::int64_t total = TuneSamples(segments);
  if (total <= 0) return;
  const double length = double(total) / kSampleRate;
  if (!host_.Service()) {
    // After a quit the game runs on to its next key without waiting.
    pacer_.TunePlayed(length);
    return;
  }
  const bool quiet = host_.Quiet();
  if (state_ == State::Closed && !quiet && Reopen()) Start();
  if (state_ != State::None) {
    tune_.clear();
    synth_.Render(segments, tune_);
    if (gain_ != 1) {
      for (std::int16_t& s : tune_) s = std::int16_t(std::lround(s * gain_));
    }
  }

  const double now = pacer_.Real();
  if (!quiet && Watch(now)) {
    const double ahead = Ahead();
    const double start = pacer_.Due();
    // Straight after the last tune, the queue should still hold its end.
    if (pacer_.FollowsTune() && now > start + kPadTolerance) {
      ++underruns_;
      Log("underrun %.6f", now - start);
    }
    // Silence up to the moment the game means the tune to start. One that
    // cannot be heard that soon (after a key, the device's own delay) starts
    // when it can, and the game's time moves on with it.
    double gap = start - (now + ahead);
    if (gap < 0) {
      pacer_.Sleep(-gap, false);
      gap = 0;
    }
    Send(gap > 0 ? std::size_t(std::lround(gap * kSampleRate)) : 0, tune_);
    if (HearOnDevice()) {
      // The sound device keeps the time: the game stands where the queue ends.
      const double t = pacer_.Real();
      pacer_.TuneQueued(length, t + Ahead());
      Log("tune length=%.6f game=%.6f clock=%.6f due=%.6f heard=yes", length, pacer_.Game(), t,
          pacer_.Due());
      return;
    }
  }

  // On the system clock, while the device is waited for; when it takes
  // sound again, the rest of the tune goes there.
  const double until = pacer_.TunePlayed(length);
  const double begun = until - length;
  for (;;) {
    if (!host_.Service()) break;
    const double t = pacer_.Real();
    if (t >= until) break;
    if (state_ != State::None && !host_.Quiet() && Watch(t)) {
      const double from = (t + Ahead() - begun) * kSampleRate;
      if (from + kResumeLeast * kSampleRate < double(tune_.size())) {
        Send(0, std::span<const std::int16_t>(tune_).subspan(std::size_t(std::max(0.0, from))));
        if (HearOnDevice()) {
          const double heard = pacer_.Real();
          pacer_.TuneQueued(0, heard + Ahead());
          Log("tune length=%.6f game=%.6f clock=%.6f due=%.6f heard=yes", length, pacer_.Game(),
              heard, pacer_.Due());
          return;
        }
        continue;
      }
    }
    host_.Nap(std::min(until - t, kWatchStep));
  }
  const double t = pacer_.Real();
  Log("tune length=%.6f game=%.6f clock=%.6f due=%.6f heard=no", length, pacer_.Game(), t, t);
}

}  // namespace kel
