#include "platform/web/web_backend.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <string>

#include "frame/frame.h"
#include "frame/text.h"
#include "platform/audio/voice_mix.h"
#include "platform/realtime/messages.h"
#include "platform/web/web_keys.h"

// The page's side, in kelmoro_web.js.
extern "C" {
void kelweb_picture(const std::uint32_t* rgba, int width, int height, int border);
void kelweb_state(int state, double keysTaken, double recorded);
double kelweb_audio_time();
void kelweb_audio_play(const std::int16_t* samples, int count, double when);
void kelweb_audio_stop();
void kelweb_audio_hold(int held);
void kelweb_sound(int volume, int mute);
void kelweb_stat(const char* name, double value);
void kelweb_speak(int voice, const char* utf8, int follow);
void kelweb_hush();
int kelweb_toggle_read_aloud();
void kelweb_voice_mix(double under, double down, double hold, double up);
void kelweb_hits(const char* json);
int kelweb_touch();
void kelweb_fullscreen();
void kelweb_new_game();
void kelweb_kept_games();
void kelweb_cursor(int hand);
}

namespace kel {
namespace {

constexpr double kShortest = 0.004;  // page seconds: a shorter nap oversleeps
constexpr double kKeyNap = 0.010;    // page seconds between looks for a key
constexpr double kStall = 1.0;       // page seconds without audio progress
// Sound kept queued ahead of the game. The page's timers come late on a busy
// machine (a Firefox timeout by 50 ms and more), so it keeps more than the
// window does; Web Audio starts each tune on its sample whatever the lead.
constexpr double kPageLead = 0.25;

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

WebBackend::WebBackend(const WebOptions& options) : RealtimeBackend(Wall), options_(options) {
  if (!(options_.fast > 0)) options_.fast = 1;
  SetRate(options_.fast);
  // The page's sound is at its full level until the player turns it down.
  SetSoundLevel({100, false});
  // The tunes under the browser's voice as under the window's.
  kelweb_voice_mix(kMusicUnderVoice, kDuckDown, kDuckHold, kDuckUp);
  lastYield_ = Wall();
  startOfDay_ = LocalSecondsOfDay();
  SetState(State::Busy);
}

WebBackend::~WebBackend() { Finish(0); }

double WebBackend::Wall() { return emscripten_get_now() / 1000.0; }

void WebBackend::SetState(State state) {
  state_ = state;
  kelweb_state(static_cast<int>(state), double(keysTaken_), double(recorded_));
}

// ---- the picture ----

void WebBackend::Present(const Screen& screen, PresentReason why) {
  lastReason_ = why;
  if (finished_) return;
  if (why == PresentReason::WaitKey || why == PresentReason::WaitLine) ++recorded_;
  RealtimeBackend::Present(screen, why);
}

void WebBackend::Show(const Screen& screen, bool blinkOff) {
  const int w = screen.ImageWidth(), h = screen.ImageHeight();
  rgba_.resize(std::size_t(w) * h);
  if (screen.mode == Text80) {
    const std::vector<Rgb> rgb = screen.Render(blinkOff);
    for (std::size_t i = 0; i < rgba_.size(); ++i) rgba_[i] = Rgba(rgb[i]);
  } else {
    std::uint32_t packed[16];
    for (int c = 0; c < 16; ++c) packed[c] = Rgba(kPalette[c]);
    for (std::size_t i = 0; i < rgba_.size(); ++i) rgba_[i] = packed[screen.pixels[i] & 15];
    screen.PaintCursor(blinkOff,
                       [&](std::size_t i, std::uint8_t colour) { rgba_[i] = packed[colour]; });
  }
  PaintBanners(Banners(), rgba_.data(), w, h, w, [](const Rgb& c) { return Rgba(c); });
  // The border shows on the text screen, as on the PC's monitor.
  int border = 0;
  if (screen.mode == Text80) {
    const Rgb b = kPalette[screen.border & 15];
    border = (b.r << 16) | (b.g << 8) | b.b;
  }
  kelweb_picture(rgba_.data(), w, h, border);
}

// ---- keys ----

bool WebBackend::KeyDown(const char* key, int modifiers, bool repeat) {
  if (finished_) return false;
  const Control control = ControlFromDom(key, modifiers);
  const std::optional<Key> k = KeyFromDom(key, modifiers);
  // With its key, for the F1 menu's arrows, Enter, Esc and digits.
  if (ControlKeyDown(control, repeat, k.has_value(), k ? &*k : nullptr)) return true;
  if (!k || Paused()) return false;
  Typed(*k);
  return true;
}

void WebBackend::KeyUp(const char* key) { ControlKeyUp(key); }

void WebBackend::OnPaused(bool paused, const char*) { kelweb_audio_hold(paused ? 1 : 0); }

namespace {

std::string Json(std::string_view utf8) {
  std::string out = "\"";
  for (char ch : utf8) {
    if (ch == '"' || ch == '\\') out += '\\';
    if (static_cast<unsigned char>(ch) < 0x20) continue;
    out += ch;
  }
  return out + "\"";
}

}  // namespace

void WebBackend::Accepts(const HitMap& map) {
  RealtimeBackend::Accepts(map);
  // {"areas":[{"key":"O","label":"OBEN","row":23,"col":1,"width":4}],
  //  "keys":"12","any":true,"line":false}
  std::string json = "{\"areas\":[";
  for (std::size_t i = 0; i < map.areas.size(); ++i) {
    const HitArea& a = map.areas[i];
    if (i) json += ",";
    json += "{\"key\":" + Json(Utf8Char(a.key.code)) + ",\"label\":" + Json(Utf8(a.label)) +
            ",\"row\":" + std::to_string(a.row) + ",\"col\":" + std::to_string(a.col) +
            ",\"width\":" + std::to_string(a.width) + "}";
  }
  json += "],\"keys\":" + Json(Utf8(map.keys)) + ",\"any\":" + (map.anyKey ? "true" : "false") +
          ",\"line\":" + (map.line ? "true" : "false") + "}";
  kelweb_hits(json.c_str());
}

std::string WebBackend::HurryHint() const {
  return Message(kelweb_touch() ? Say::HurryHintTouch : Say::HurryHint);
}

void WebBackend::ToggleFullscreen() { kelweb_fullscreen(); }

void WebBackend::StartNewGame() { kelweb_new_game(); }

void WebBackend::ShowKeptGames() { kelweb_kept_games(); }

void WebBackend::SetHandPointer(bool hand) { kelweb_cursor(hand ? 1 : 0); }

void WebBackend::Blurred() { Hurry(false); }

void WebBackend::Silence() {
  kelweb_audio_stop();
  audioEnd_ = -1;
}

void WebBackend::OnSoundLevel(const SoundLevel& level) {
  // The voice is stopped by the core, with the text kept for the unmute.
  if (level.mute) Silence();
  kelweb_sound(level.volume, level.mute ? 1 : 0);
}

KeyResult WebBackend::WaitKey() {
  SetState(lastReason_ == PresentReason::WaitKey    ? State::Key
           : lastReason_ == PresentReason::WaitLine ? State::Line
                                                    : State::Typing);
  const KeyResult r = RealtimeBackend::WaitKey();
  if (r.status != KeyStatus::Key) return r;
  ++keysTaken_;
  SetState(State::Busy);
  return r;
}

KeyResult WebBackend::PollKey() {
  if (state_ != State::Poll) SetState(State::Poll);
  const KeyResult r = RealtimeBackend::PollKey();
  if (r.status != KeyStatus::Key) return r;
  ++keysTaken_;
  ++recorded_;
  SetState(State::Busy);
  return r;
}

// ---- time ----

void WebBackend::Nap(double seconds) {
  emscripten_sleep(static_cast<unsigned>(std::max(0.0, seconds) * 1000));
  lastYield_ = Wall();
}

void WebBackend::AwaitInput(double seconds) { Nap(std::min(seconds, kKeyNap)); }

// A timer shorter than a few milliseconds oversleeps: run a little ahead
// instead, but give the page a turn every display frame.
bool WebBackend::CloseEnough(double left) {
  return left <= 0 || (left < kShortest && Wall() - lastYield_ < kFrameSeconds);
}

void WebBackend::Waited() {
  if (Wall() - lastYield_ >= kFrameSeconds) Nap(0);
}

double WebBackend::AudioTime() const {
  if (options_.fast != 1 || audioLost_) return -1;
  return kelweb_audio_time();
}

double WebBackend::SoundLead() const { return kPageLead; }

bool WebBackend::Sounding() {
  const double t = AudioTime();
  return t >= 0 && audioEnd_ > t;
}

void WebBackend::Play(std::span<const ToneSegment> segments) {
  const std::int64_t total = TuneSamples(segments);
  if (total <= 0) return;
  const double length = double(total) / kSampleRate;
  const double at = AudioTime();
  if (at < 0 || finished_ || Quiet()) {
    // No sound yet (the page has had no key), none at all, or none wanted
    // now: the same time on the page's clock.
    PlayOnClock(length);
    return;
  }

  // The audio moment the game means the tune to start; straight after the
  // last tune, exactly where that one ends.
  double when = at + (pacer_.Due() - Real());
  if (pacer_.FollowsTune() && audioEnd_ >= 0) {
    if (audioEnd_ > at) {
      when = audioEnd_;
      // The least sound left when the next tune came: the lead's margin.
      const int leftMs = static_cast<int>((audioEnd_ - at) * 1000);
      if (shortestLeftMs_ < 0 || leftMs < shortestLeftMs_) {
        shortestLeftMs_ = leftMs;
        kelweb_stat("shortestLeftMs", shortestLeftMs_);
      }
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
    if (finished_ || Quiet()) break;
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
    const double left = audioEnd_ - t - SoundLead();
    if (left <= 0) break;
    Nap(std::min(left, NextService()));
  }
  const double t = AudioTime();
  if (t < 0 || Quiet()) {
    // The rest of the tune on the page's clock.
    PlayOnClock(length);
    return;
  }
  // The sound keeps the time: the game stands where the queued sound ends.
  pacer_.TuneQueued(length, Real() + (audioEnd_ - t));
}

void WebBackend::ToggleReadAloud() {
  // The page keeps the choice and tells the game (kelweb_read_aloud).
  const int on = kelweb_toggle_read_aloud();
  Notice(Message(on < 0 ? Say::ReadAloudMissing : on ? Say::ReadAloudOn : Say::ReadAloudOff));
}

void WebBackend::StartSpeech(Voice voice, std::string_view utf8) {
  // A fast clock (the page's tests) is silent.
  if (options_.fast == 1) kelweb_speak(static_cast<int>(voice), std::string(utf8).c_str(), 0);
}

void WebBackend::FollowSpeech(Voice voice, std::string_view utf8) {
  if (options_.fast == 1) kelweb_speak(static_cast<int>(voice), std::string(utf8).c_str(), 1);
}

void WebBackend::StopSpeech() { kelweb_hush(); }

void WebBackend::Finish(int exitCode) {
  if (finished_) return;
  Hush();
  // The last picture stays on the page.
  ShowLast();
  finished_ = true;
  Stop();
  kelweb_audio_stop();
  kelweb_stat("exitCode", exitCode);
  SetState(State::Over);
}

}  // namespace kel
