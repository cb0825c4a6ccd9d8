#include "platform/web/web_backend.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <ctime>

#include "frame/frame.h"
#include "platform/web/web_keys.h"

// The page's side, in kelmoro_web.js.
extern "C" {
void kelweb_picture(const std::uint32_t* rgba, int width, int height, int border);
void kelweb_state(int state, double keysTaken, double recorded);
double kelweb_audio_time();
void kelweb_audio_play(const std::int16_t* samples, int count, double when);
void kelweb_audio_stop();
void kelweb_stat(const char* name, double value);
}

namespace kel {
namespace {

constexpr double kDisplayFrame = 1.0 / 60;  // page seconds between drawings
constexpr double kBlinkPhase = 0.267;       // page seconds on, seconds off
constexpr double kLead = 0.040;             // sound kept queued ahead of the game
constexpr double kMaxLag = 0.100;           // page seconds the clock may make up
constexpr double kShortest = 0.004;         // page seconds: a shorter nap oversleeps
constexpr double kKeyNap = 0.010;           // page seconds between looks for a key
constexpr double kStall = 1.0;              // page seconds without audio progress

bool BlinkOff(double wall) { return std::fmod(wall, 2 * kBlinkPhase) >= kBlinkPhase; }

// Canvas pixels are R, G, B, A bytes in memory order.
std::uint32_t Rgba(const Rgb& c) {
  return std::uint32_t(c.r) | (std::uint32_t(c.g) << 8) | (std::uint32_t(c.b) << 16) | 0xFF000000u;
}

double LocalSecondsOfDay() {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  const double ms = std::fmod(emscripten_get_now(), 1000.0) / 1000.0;
  return tm.tm_hour * 3600.0 + tm.tm_min * 60.0 + tm.tm_sec + std::clamp(ms, 0.0, 0.999);
}

}  // namespace

WebBackend::WebBackend(const WebOptions& options) : options_(options) {
  if (!(options_.fast > 0)) options_.fast = 1;
  start_ = Wall();
  lastYield_ = start_;
  startOfDay_ = LocalSecondsOfDay();
  SetState(State::Busy);
}

WebBackend::~WebBackend() { Finish(0); }

double WebBackend::Wall() { return emscripten_get_now() / 1000.0; }

double WebBackend::Real() const { return (Wall() - start_) * options_.fast; }

void WebBackend::SetState(State state) {
  state_ = state;
  kelweb_state(static_cast<int>(state), double(keysTaken_), double(recorded_));
}

// ---- the picture ----

void WebBackend::Present(const Screen& screen, PresentReason why) {
  lastReason_ = why;
  if (finished_) return;
  if (why == PresentReason::WaitKey || why == PresentReason::WaitLine) ++recorded_;
  // A picture drawn after a tune is shown when the tune has been heard.
  const double due = game_ + offset_;
  if (due <= Real() + 0.001) {
    pending_.clear();
    latest_ = screen;
    haveLatest_ = true;
  } else {
    if (pending_.size() >= 16) pending_.pop_front();
    pending_.push_back({due, screen});
  }
  Service();
}

void WebBackend::Draw(double wall) {
  shownBlinkOff_ = shownBlinks_ && BlinkOff(wall);
  const int w = shown_.ImageWidth(), h = shown_.ImageHeight();
  rgba_.resize(std::size_t(w) * h);
  if (shown_.mode == Text80) {
    const std::vector<Rgb> rgb = shown_.Render(shownBlinkOff_);
    for (std::size_t i = 0; i < rgba_.size(); ++i) rgba_[i] = Rgba(rgb[i]);
  } else {
    std::uint32_t packed[16];
    for (int c = 0; c < 16; ++c) packed[c] = Rgba(kPalette[c]);
    for (std::size_t i = 0; i < rgba_.size(); ++i) rgba_[i] = packed[shown_.pixels[i] & 15];
    shown_.PaintCursor(shownBlinkOff_,
                       [&](std::size_t i, std::uint8_t colour) { rgba_[i] = packed[colour]; });
  }
  // The border shows on the text screen, as on the PC's monitor.
  int border = 0;
  if (shown_.mode == Text80) {
    const Rgb b = kPalette[shown_.border & 15];
    border = (b.r << 16) | (b.g << 8) | b.b;
  }
  kelweb_picture(rgba_.data(), w, h, border);
  lastDraw_ = wall;
  drewOnce_ = true;
}

double WebBackend::NextService(double now) const {
  const double wall = Wall();
  double t = 1e9;  // page seconds
  if (!pending_.empty()) t = std::min(t, (pending_.front().due - now) / options_.fast);
  if (haveLatest_) t = std::min(t, lastDraw_ + kDisplayFrame - wall);
  if (shownBlinks_) t = std::min(t, kBlinkPhase - std::fmod(wall, kBlinkPhase) + 0.0005);
  return std::max(0.0, t) * options_.fast;
}

void WebBackend::Service() {
  if (finished_) return;
  const double now = Real(), wall = Wall();
  while (!pending_.empty() && pending_.front().due <= now) {
    latest_ = std::move(pending_.front().screen);
    haveLatest_ = true;
    pending_.pop_front();
  }
  bool changed = false;
  // Pictures come faster than the display shows them only in bursts; the
  // newest one is drawn at the next display frame.
  if (haveLatest_ && wall - lastDraw_ >= kDisplayFrame - 0.001) {
    haveLatest_ = false;
    if (!drewOnce_ || !shown_.SamePicture(latest_)) {
      std::swap(shown_, latest_);
      shownBlinks_ = shown_.Blinks();
      changed = true;
    }
  }
  const bool blinkTurned = shownBlinks_ && BlinkOff(wall) != shownBlinkOff_;
  if (changed || blinkTurned) Draw(wall);
}

// ---- keys ----

bool WebBackend::KeyDown(const char* key, int modifiers) {
  if (finished_) return false;
  const std::optional<Key> k = KeyFromDom(key, modifiers);
  if (!k) return false;
  // The PC's keyboard buffer holds 15 keys; a key held through a long tune
  // does not pile up more.
  if (keys_.size() < 15) keys_.push_back(*k);
  return true;
}

KeyResult WebBackend::WaitKey() {
  SetState(lastReason_ == PresentReason::WaitKey    ? State::Key
           : lastReason_ == PresentReason::WaitLine ? State::Line
                                                    : State::Typing);
  for (;;) {
    Service();
    if (finished_) return {KeyStatus::Quit};
    if (!keys_.empty()) break;
    Nap(std::min(NextService(Real()), kKeyNap * options_.fast));
  }
  const Key k = keys_.front();
  keys_.pop_front();
  ++keysTaken_;
  // The time the player took is the game's time too.
  game_ = std::max(game_, Real() - offset_);
  SetState(State::Busy);
  return {KeyStatus::Key, k};
}

KeyResult WebBackend::PollKey() {
  if (state_ != State::Poll) SetState(State::Poll);
  Service();
  if (finished_) return {KeyStatus::Quit};
  if (keys_.empty()) return {KeyStatus::None};
  const Key k = keys_.front();
  keys_.pop_front();
  ++keysTaken_;
  ++recorded_;
  SetState(State::Busy);
  return {KeyStatus::Key, k};
}

void WebBackend::DropPendingKeys() { keys_.clear(); }

// ---- time ----

void WebBackend::Nap(double seconds) {
  const double wall = std::max(0.0, seconds / options_.fast);
  emscripten_sleep(static_cast<unsigned>(wall * 1000));
  lastYield_ = Wall();
}

void WebBackend::WaitUntil(double real) {
  double now = Real();
  if (now > real + kMaxLag * options_.fast) {
    // Far behind (a slow drawing, the tab in the background): let the time
    // go rather than rush what follows.
    game_ = now - offset_;
    Service();
    return;
  }
  for (;;) {
    Service();
    if (finished_) return;
    now = Real();
    const double left = (real - now) / options_.fast;
    // A timer shorter than a few milliseconds oversleeps: run a little
    // ahead instead, but give the page a turn every display frame.
    if (left <= 0 || (left < kShortest && Wall() - lastYield_ < kDisplayFrame)) break;
    Nap(std::min(real - now, NextService(now)));
  }
  if (Wall() - lastYield_ >= kDisplayFrame) Nap(0);
}

void WebBackend::Sleep(double seconds) {
  if (seconds > 0) game_ += seconds;
  if (finished_) return;
  WaitUntil(game_ + offset_ - (Sounding() ? kLead : 0));
}

double WebBackend::AudioTime() const {
  if (options_.fast != 1 || audioLost_) return -1;
  return kelweb_audio_time();
}

bool WebBackend::Sounding() const {
  const double t = AudioTime();
  return t >= 0 && audioEnd_ > t;
}

void WebBackend::Play(std::span<const ToneSegment> segments) {
  std::int64_t total = 0;
  for (const ToneSegment& s : segments) total += s.samples;
  if (total <= 0) return;
  const double length = double(total) / kSampleRate;
  const double at = AudioTime();
  if (at < 0 || finished_) {
    // No sound yet (the page has had no key) or none at all: the same time
    // on the page's clock.
    Sleep(length);
    lastPlayEnd_ = game_;
    return;
  }

  // The audio moment the game means the tune to start; straight after the
  // last tune, exactly where that one ends.
  double when = at + (game_ + offset_ - Real());
  if (lastPlayEnd_ == game_ && audioEnd_ >= 0) {
    if (audioEnd_ > at) {
      when = audioEnd_;
    } else {
      ++underruns_;
      kelweb_stat("underruns", underruns_);
    }
  }
  when = std::max(when, at);
  samples_.clear();
  synth_.Render(segments, samples_);
  kelweb_audio_play(samples_.data(), static_cast<int>(samples_.size()), when);
  audioEnd_ = when + length;

  // Back to the game when only the lead is left to hear, so that the next
  // tune joins without a gap.
  double seen = at, seenWall = Wall();
  for (;;) {
    Service();
    if (finished_) break;
    const double t = AudioTime();
    if (t < 0) break;
    if (t > seen) {
      seen = t;
      seenWall = Wall();
    } else if (Wall() - seenWall > kStall) {
      // The browser stopped the sound (no output device, say).
      audioLost_ = true;
      kelweb_stat("audioLost", 1);
      break;
    }
    const double left = audioEnd_ - t - kLead;
    if (left <= 0) break;
    Nap(std::min(left, NextService(Real())));
  }
  game_ += length;
  lastPlayEnd_ = game_;
  const double t = AudioTime();
  if (t < 0) {
    // The rest of the tune on the page's clock.
    if (!finished_) WaitUntil(game_ + offset_);
    return;
  }
  // The sound keeps the time: the game stands where the queued sound ends.
  offset_ = Real() + (audioEnd_ - t) - game_;
}

void WebBackend::Finish(int exitCode) {
  if (finished_) return;
  // The last picture stays on the page.
  if (!pending_.empty()) {
    latest_ = std::move(pending_.back().screen);
    haveLatest_ = true;
    pending_.clear();
  }
  if (haveLatest_ && (!drewOnce_ || !shown_.SamePicture(latest_))) {
    std::swap(shown_, latest_);
    shownBlinks_ = false;
    Draw(Wall());
  }
  finished_ = true;
  kelweb_audio_stop();
  kelweb_stat("exitCode", exitCode);
  SetState(State::Over);
}

}  // namespace kel
