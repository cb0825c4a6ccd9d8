#include "platform/sdl/sdl_backend.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <thread>
#include <vector>

#include "frame/frame.h"
#include "platform/realtime/realtime_backend.h"
#include "platform/sdl/screenshot.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_keys.h"

namespace kel {
namespace {

constexpr double kPadTolerance = 0.002;
constexpr double kNoteSeconds = 2.0;    // a note in the title stays this long
constexpr double kSettleSeconds = 0.5;  // a new window size is kept once it settles
constexpr double kLongestNap = 0.5;     // events are pumped at least this often
constexpr double kIdleSeconds = 2.0;    // silence at a key wait that lets the device go

double SteadySeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

double WallSeconds() {
  using namespace std::chrono;
  return duration<double>(system_clock::now().time_since_epoch()).count();
}

double LocalSecondsOfDay() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t t = system_clock::to_time_t(now);
  std::tm tm{};
  localtime_r(&t, &tm);
  const double frac = duration<double>(now - system_clock::from_time_t(t)).count();
  return tm.tm_hour * 3600.0 + tm.tm_min * 60.0 + tm.tm_sec + std::clamp(frac, 0.0, 0.999);
}

// Rows of one pixel in pure red, green and blue, for measuring the scaling.
Screen RowPattern() {
  Screen s;
  s.mode = VgaGraphics;
  s.width = 320;
  s.height = 200;
  s.pixels.resize(320 * 200);
  static constexpr std::uint8_t kColours[] = {4, 2, 1};
  for (int y = 0; y < 200; ++y) {
    std::fill_n(s.pixels.begin() + y * 320, 320, kColours[y % 3]);
  }
  return s;
}

bool IsModifier(SDL_Keycode k) {
  switch (k) {
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
    case SDLK_LCTRL:
    case SDLK_RCTRL:
    case SDLK_LALT:
    case SDLK_RALT:
    case SDLK_LGUI:
    case SDLK_RGUI:
    case SDLK_MODE:
    case SDLK_CAPSLOCK:
    case SDLK_NUMLOCKCLEAR:
    case SDLK_SCROLLLOCK:
      return true;
    default:
      return false;
  }
}

class SdlBackend : public RealtimeBackend {
 public:
  explicit SdlBackend(const WindowOptions& options)
      : RealtimeBackend(SteadySeconds), options_(options), remembered_(options.remembered) {}
  ~SdlBackend() override { Finish(0); }

  bool Open(std::string* error);

  void Present(const Screen& screen, PresentReason why) override;
  void Play(std::span<const ToneSegment> segments) override;
  void DropPendingKeys() override;
  void Finish(int exitCode) override;

 private:
  enum class PauseCause { None, Key, Focus };

  void Log(const char* format, ...) __attribute__((format(printf, 2, 3)));

  // The real-time core's hooks.
  void PumpEvents() override;
  void Nap(double seconds) override;
  void AwaitInput(double seconds) override;
  void Show(const Screen& screen, bool blinkOff) override;
  double FrameInterval() const override { return window_.FrameInterval(); }
  bool Sounding() override { return audio_.IsOpen() && audio_.QueuedBytes() > 0; }
  // The title's note running out, a new window size settling.
  double NextChore() const override;
  void Chores() override;
  // Lets the sound device go once it has been silent a while at a key wait
  // (its thread would wake a hundred times a second); Play takes it back.
  double IdleAtKeyWait() override;
  void OnWaiting() override { Log("waiting"); }
  void OnTyped(const Key& k) override { Log("typed %s", KeyName(k).c_str()); }
  void OnKey(const Key& k) override;

  void Handle(const SDL_Event& e);
  void OnWindowEvent(const SDL_WindowEvent& e);
  void OnKeyDown(const SDL_Keysym& keysym, bool repeat);
  double Ahead() { return pacer_.Ahead(audio_.QueuedBytes()); }
  void LogTune(double length, double heardAt);

  void PauseGame(PauseCause why);
  void ResumeGame(const char* how);
  void ShowTitle();
  void Note(const std::string& text);

  void OpenAudio();
  void DropAudio(const char* why);
  void Quit();
  void ToggleFullscreen();
  void Screenshot();
  void RememberSize();
  void SaveSettings();

  WindowOptions options_;
  SdlWindow window_;
  SdlAudio audio_;
  double started_ = 0;  // steady seconds at the start, for the log
  bool pattern_ = false;

  std::vector<Key> typed_;
  bool quit_ = false;
  bool finished_ = false;
  PauseCause paused_ = PauseCause::None;

  std::string note_;  // in the title until noteUntil_ (steady seconds)
  double noteUntil_ = 0;
  std::string screenshotFolder_;

  Settings remembered_;
  int openedW_ = 0, openedH_ = 0;
  double sizeChangedAt_ = -1;  // steady seconds; < 0 when nothing is to be kept

  int underruns_ = 0;
  double silentSince_ = -1;  // steady seconds
  bool audioIdle_ = false;

  std::FILE* log_ = nullptr;
};

bool SdlBackend::Open(std::string* error) {
  started_ = SteadySeconds();
  startOfDay_ = LocalSecondsOfDay();
  if (const char* path = std::getenv("KELMORO_SDL_LOG"); path && *path) {
    log_ = std::fopen(path, "w");
    if (log_) std::setvbuf(log_, nullptr, _IOLBF, 0);
  }
  Log("start %.6f", WallSeconds());
  if (const char* p = std::getenv("KELMORO_SDL_PATTERN"); p && std::strcmp(p, "rows") == 0) {
    pattern_ = true;
  }
  if (!window_.Open(options_.look, error)) return false;
  window_.WindowedSize(&openedW_, &openedH_);
  Log("window %s", window_.Fullscreen() ? "fullscreen" : "windowed");
  Log("scaling %s", ScalingName(options_.look.scaling));
  // The sound device opens with the first tune: a desktop's sound server
  // can take longer to answer than the first picture takes to show.
  audioIdle_ = !options_.mute;
  return true;
}

void SdlBackend::OpenAudio() {
  std::string why, about;
  if (!audio_.Open(options_.volume, &why, &about)) {
    std::fprintf(stderr, "kelmoro: no audio (%s); playing silently\n", why.c_str());
    Log("audio none");
    return;
  }
  pacer_.SetChunk(audio_.ChunkSeconds());
  Log("audio %s", about.c_str());
}

double SdlBackend::IdleAtKeyWait() {
  if (!audio_.IsOpen() || audio_.QueuedBytes() > 0) {
    silentSince_ = -1;
    return kInf;
  }
  const double now = SteadySeconds();
  if (silentSince_ < 0) silentSince_ = now;
  if (now - silentSince_ < kIdleSeconds) return silentSince_ + kIdleSeconds - now;
  audio_.Close();
  audioIdle_ = true;
  silentSince_ = -1;
  Log("audio idle");
  return kInf;
}

void SdlBackend::Log(const char* format, ...) {
  if (!log_) return;
  std::fprintf(log_, "%.6f ", SteadySeconds() - started_);
  va_list args;
  va_start(args, format);
  std::vfprintf(log_, format, args);
  va_end(args);
  std::fputc('\n', log_);
}

// ---- the picture ----

void SdlBackend::Present(const Screen& screen, PresentReason why) {
  if (Stopped()) return;
  if (!DrewOnce() && NothingToShow()) Log("first-present");
  static const Screen kPattern = RowPattern();
  RealtimeBackend::Present(pattern_ ? kPattern : screen, why);
}

void SdlBackend::Show(const Screen& screen, bool blinkOff) {
  const double t0 = SteadySeconds();
  window_.Draw(screen, blinkOff);
  if (!DrewOnce()) Log("first-frame %.6f", WallSeconds());
  Log("draw %.3f ms", (SteadySeconds() - t0) * 1000);
}

double SdlBackend::NextChore() const {
  const double now = SteadySeconds();
  double t = kInf;
  if (!note_.empty()) t = std::min(t, noteUntil_ - now);
  if (sizeChangedAt_ >= 0) t = std::min(t, sizeChangedAt_ + kSettleSeconds - now);
  return t;
}

void SdlBackend::Chores() {
  const double now = SteadySeconds();
  if (!note_.empty() && now >= noteUntil_) {
    note_.clear();
    ShowTitle();
  }
  if (sizeChangedAt_ >= 0 && now >= sizeChangedAt_ + kSettleSeconds) SaveSettings();
}

// ---- pause ----

void SdlBackend::PauseGame(PauseCause why) {
  if (!Pause()) return;
  paused_ = why;
  audio_.Hold(true);
  ShowTitle();
  Log("pause %s game %.6f queued %u", why == PauseCause::Key ? "key" : "focus", pacer_.Game(),
      audio_.QueuedBytes());
}

void SdlBackend::ResumeGame(const char* how) {
  if (!Resume()) return;
  paused_ = PauseCause::None;
  audio_.Hold(false);
  ShowTitle();
  Log("resume %s game %.6f queued %u", how, pacer_.Game(), audio_.QueuedBytes());
}

void SdlBackend::ShowTitle() {
  if (!note_.empty()) {
    window_.SetTitleNote(note_);
  } else if (paused_ != PauseCause::None) {
    window_.SetTitleNote(paused_ == PauseCause::Focus ? "Pause (ins Fenster klicken: weiter)"
                                                      : "Pause (eine Taste: weiter)");
  } else {
    window_.SetTitleNote("");
  }
}

void SdlBackend::Note(const std::string& text) {
  note_ = text;
  noteUntil_ = SteadySeconds() + kNoteSeconds;
  ShowTitle();
}

// ---- events and keys ----

void SdlBackend::PumpEvents() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) Handle(e);
}

void SdlBackend::AwaitInput(double seconds) {
  SDL_Event e;
  const int ms = int(std::ceil(std::min(seconds, kLongestNap) * 1000));
  if (SDL_WaitEventTimeout(&e, std::max(1, ms))) {
    Handle(e);
    PumpEvents();
  }
}

void SdlBackend::Handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      Quit();
      break;
    case SDL_AUDIODEVICEREMOVED:
      if (!e.adevice.iscapture && audio_.IsOpen() && e.adevice.which == audio_.Device()) {
        DropAudio("the sound device is gone");
      }
      break;
    case SDL_WINDOWEVENT:
      OnWindowEvent(e.window);
      break;
    case SDL_KEYDOWN:
      OnKeyDown(e.key.keysym, e.key.repeat != 0);
      break;
    case SDL_TEXTINPUT:
      // Keys typed while paused do not reach the game.
      if (Paused()) break;
      typed_.clear();
      KeysFromText(e.text.text, &typed_);
      for (const Key& k : typed_) Typed(k);
      break;
    default:
      break;
  }
}

void SdlBackend::OnWindowEvent(const SDL_WindowEvent& e) {
  switch (e.event) {
    case SDL_WINDOWEVENT_CLOSE:
      Quit();
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      RememberSize();
      window_.Invalidate();
      Redraw();
      break;
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_RESTORED:
      window_.Invalidate();
      Redraw();
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      if (options_.pauseOnFocusLoss) PauseGame(PauseCause::Focus);
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      // A pause the player asked for waits for a key.
      if (paused_ == PauseCause::Focus) ResumeGame("focus");
      break;
    default:
      break;
  }
}

void SdlBackend::OnKeyDown(const SDL_Keysym& keysym, bool repeat) {
  const Uint16 mod = keysym.mod;
  if ((mod & KMOD_ALT) && (keysym.sym == SDLK_RETURN || keysym.sym == SDLK_KP_ENTER)) {
    if (!repeat) ToggleFullscreen();
    return;
  }
  if ((mod & KMOD_CTRL) && keysym.sym == SDLK_F5) {
    if (!repeat) Screenshot();
    return;
  }
  if ((mod & KMOD_CTRL) && !(mod & KMOD_ALT) && keysym.sym == SDLK_c) {
    Quit();
    return;
  }
  if (Paused()) {
    if (repeat || IsModifier(keysym.sym)) return;
    ResumeGame("key");
    // The key only ends the pause: its text goes too.
    SDL_FlushEvent(SDL_TEXTINPUT);
    return;
  }
  if (keysym.sym == SDLK_PAUSE) {
    if (!repeat) PauseGame(PauseCause::Key);
    return;
  }
  Key k;
  if (KeyFromKeysym(keysym, &k)) Typed(k);
}

void SdlBackend::OnKey(const Key& k) {
  silentSince_ = -1;
  Log("key %s", KeyName(k).c_str());
}

void SdlBackend::Quit() {
  if (quit_) return;
  quit_ = true;
  Stop();
  Log("quit");
  audio_.Clear();
}

void SdlBackend::ToggleFullscreen() {
  const bool full = window_.ToggleFullscreen();
  window_.Invalidate();
  Redraw();
  Log("fullscreen %s", full ? "on" : "off");
  remembered_.fullscreen = full;
  SaveSettings();
}

// A size the player gave the window is kept once it settles.
void SdlBackend::RememberSize() {
  int ww = 0, wh = 0;
  window_.WindowedSize(&ww, &wh);
  if (ww <= 0 || wh <= 0) return;  // fullscreen
  const bool same = ww == remembered_.width && wh == remembered_.height;
  const bool opened = remembered_.width == 0 && ww == openedW_ && wh == openedH_;
  if (same || opened) return;
  remembered_.width = ww;
  remembered_.height = wh;
  sizeChangedAt_ = SteadySeconds();
}

void SdlBackend::SaveSettings() {
  sizeChangedAt_ = -1;
  if (options_.settingsPath.empty()) return;
  std::string error;
  if (kel::SaveSettings(options_.settingsPath, remembered_, &error)) {
    Log("settings saved");
  } else {
    std::fprintf(stderr, "kelmoro: %s\n", error.c_str());
    options_.settingsPath.clear();  // once is enough
  }
}

void SdlBackend::Screenshot() {
  if (!DrewOnce()) return;
  if (screenshotFolder_.empty()) screenshotFolder_ = ScreenshotFolder();
  std::string path, error;
  if (SaveScreenshot(Shown(), ShownBlinkOff(), options_.look.aspect, screenshotFolder_, &path,
                     &error)) {
    std::fprintf(stderr, "kelmoro: saved %s\n", path.c_str());
    Log("screenshot %s", path.c_str());
    Note("Bild gespeichert: " + path);
  } else {
    std::fprintf(stderr, "kelmoro: %s\n", error.c_str());
    Log("screenshot failed: %s", error.c_str());
    Note("Bild nicht gespeichert: " + error);
  }
}

void SdlBackend::DropPendingKeys() {
  Service();  // collect what was typed up to now
  if (KeysWaiting() > 0) Log("dropped %zu typed-ahead keys", KeysWaiting());
  RealtimeBackend::DropPendingKeys();
}

// ---- time ----

void SdlBackend::Nap(double seconds) {
  if (seconds <= 0) return;
  if (seconds > 0.004) {
    // SDL's timed wait oversleeps by about 0.1 %: short naps, and the last
    // few milliseconds slept precisely.
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, int(std::min(seconds - 0.003, 0.1) * 1000))) Handle(e);
  } else {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  }
}

void SdlBackend::DropAudio(const char* why) {
  if (!audio_.IsOpen()) return;
  audio_.Close();
  std::fprintf(stderr, "kelmoro: %s; playing silently\n", why);
  Log("audio lost: %s", why);
}

void SdlBackend::LogTune(double length, double heardAt) {
  Log("tune %.6f %.6f %.6f %.6f", length, pacer_.Game(), Real(), heardAt);
}

void SdlBackend::Play(std::span<const ToneSegment> segments) {
  std::int64_t total = 0;
  for (const ToneSegment& s : segments) total += s.samples;
  if (total <= 0) return;
  const double length = double(total) / kSampleRate;
  if (audioIdle_ && !Stopped()) {
    audioIdle_ = false;
    OpenAudio();
  }
  if (audio_.IsOpen() && !Stopped()) {
    const double now = Real();
    const double ahead = Ahead();
    const double start = pacer_.Due();
    // Straight after the last tune, the queue should still hold its end.
    if (pacer_.FollowsTune() && now > start + kPadTolerance) {
      ++underruns_;
      Log("underrun %.6f", now - start);
    }
    // Silence up to the moment the game means the tune to start.
    const double gap = start - (now + ahead);
    audio_.Queue(gap > kPadTolerance ? std::size_t(std::lround(gap * kSampleRate)) : 0, segments);
    pacer_.Queued(audio_.QueuedBytes());

    // Back to the game when only the lead is left to hear, so the next tune
    // joins without a gap. The last stretch is watched closely: the device
    // takes its buffers in steps.
    const double chunk = audio_.ChunkSeconds();
    double progress = now;
    for (;;) {
      Service();
      if (Stopped() || !audio_.IsOpen()) break;
      const double t = Real();
      const double left = Ahead() - Pacer::kLead;
      if (left <= 0) break;
      progress = std::max(progress, pacer_.LastPull());
      if (t - progress > 1.0) {
        DropAudio("the sound device stopped taking sound");
        break;
      }
      const double coarse = left - 1.5 * chunk;
      if (coarse > 0.001) {
        Nap(std::min(coarse, NextService()));
      } else {
        std::this_thread::sleep_for(std::chrono::duration<double>(std::min(left, 0.0005)));
      }
    }
    if (audio_.IsOpen()) {
      // The sound device keeps the time: the game stands where the queue ends.
      pacer_.TuneQueued(length, Real() + Ahead());
      LogTune(length, pacer_.Due());
      return;
    }
  }
  // No device, or it went away: the tune (or its rest) on the system clock.
  PlayOnClock(length);
  LogTune(length, Real());
}

void SdlBackend::Finish(int exitCode) {
  if (finished_) return;
  finished_ = true;
  Stop();
  if (sizeChangedAt_ >= 0) SaveSettings();
  audio_.Close();
  Log("end %d underruns %d", exitCode, underruns_);
  window_.Close();
  SDL_Quit();
  if (log_) std::fclose(log_);
  log_ = nullptr;
}

}  // namespace

std::unique_ptr<Backend> MakeSdlBackend(const WindowOptions& options, std::string* error) {
  auto backend = std::make_unique<SdlBackend>(options);
  std::string message;
  if (!backend->Open(&message)) {
    if (error) *error = message;
    return nullptr;
  }
  return backend;
}

}  // namespace kel
