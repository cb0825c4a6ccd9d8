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
#include "frame/speech.h"
#include "platform/audio/sound_path.h"
#include "platform/audio/voice_overlay.h"
#include "platform/realtime/messages.h"
#include "platform/realtime/realtime_backend.h"
#include "platform/sdl/screenshot.h"
#include "platform/sdl/sdl_keys.h"
#include "platform/sdl/window_sound.h"
#include "platform/speech/speech_synth.h"

namespace kel {
namespace {

constexpr double kNoteSeconds = 2.0;       // a note in the title stays this long
constexpr double kStartNoteSeconds = 6.0;  // one the window opens with
constexpr double kSettleSeconds = 0.5;     // a new window size is kept once it settles
constexpr double kLongestNap = 0.5;        // events are pumped at least this often
constexpr double kNoSoundSeconds = 6.0;    // and the one that there is no sound
constexpr double kPointerSeconds = 2.0;    // the pointer, in fullscreen, after the mouse was used

// The F1 menu's "Neues Spiel" and "Spielstände": the window ends its game
// for a new one or for the list.
Restart restartWanted = Restart::None;

// The steady clock does not jump when the system time is set, so deadlines and log times are
// measured with it.
double SteadySeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

double WallSeconds() {
  using namespace std::chrono;
  return duration<double>(system_clock::now().time_since_epoch()).count();
}

// 13:30:15.25 local time gives 48615.25. The clamp keeps the fraction inside the second that tm
// names, even if to_time_t rounds up and the difference comes out negative.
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

// Lets OnKeyDown pass over a modifier pressed while paused, so that Alt+Enter or Ctrl+F5 can be
// begun without the Alt or Ctrl ending the pause.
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
      : RealtimeBackend(SteadySeconds),
        options_(options),
        host_(*this),
        sound_(pacer_, audio_, host_, options.volume, false),
        remembered_(options.remembered) {
    sound_.SetOverlay(&voice_);
  }
  ~SdlBackend() override {
    Finish(0);
    CloseWindow();
  }

  bool Open(std::string* error);

  void Present(const Screen& screen, PresentReason why) override;
  void Play(std::span<const ToneSegment> segments) override;
  void Warn(const std::string& problem) override;
  void DropPendingKeys() override;
  void Note(const std::string& text) override;
  void Tell(const std::string& text, double seconds) override { Note(text, seconds); }
  void Finish(int exitCode) override;

 private:
  void CloseWindow();
  enum class PauseCause { None, Key, Focus };

  void Log(const char* format, ...) __attribute__((format(printf, 2, 3)));

  // The real-time core's hooks.
  void PumpEvents() override;
  void Nap(double seconds) override;
  void AwaitInput(double seconds) override;
  void Show(const Screen& screen, bool blinkOff) override;
  double FrameInterval() const override { return window_.FrameInterval(); }
  bool Sounding() override { return sound_.Sounding(); }
  // While the sound device is there, and by what more than the pacer's
  // lead the device needs.
  bool WakesForSound() override { return sound_.Live() && !Quiet(); }
  double SoundLead() const override { return sound_.Lead(); }
  // The title's note running out, a new window size settling.
  double NextChore() const override;
  void Chores() override;
  // Lets the sound device go once it has been silent a while at a key wait
  // (its thread would wake a hundred times a second); Play takes it back.
  double IdleAtKeyWait() override { return sound_.Idle() / pacer_.Rate(); }
  void OnWaiting() override { Log("waiting"); }
  void OnTyped(const Key& k) override { Log("typed %s", KeyName(k).c_str()); }
  void OnKey(const Key& k) override;
  void StartSpeech(Voice voice, std::string_view utf8) override;
  void FollowSpeech(Voice voice, std::string_view utf8) override;
  void StopSpeech() override;
  void Silence() override { sound_.Clear(); }
  void OnSoundLevel(const SoundLevel& level) override;

  void Handle(const SDL_Event& e);
  // The mouse was used: in fullscreen the pointer shows for a while.
  void MouseUsed();
  void OnWindowEvent(const SDL_WindowEvent& e);
  void OnKeyDown(const SDL_Keysym& keysym, bool repeat);

  void PauseForFocus();
  void OnPaused(bool paused, const char* how) override;
  void OnHurry(bool on) override { Log("hurry %s", on ? "on" : "off"); }
  void OnClicked(int row, int col, const Key* key) override {
    Log("click %d %d %s", row, col, key ? KeyName(*key).c_str() : "nothing");
  }
  void SetHandPointer(bool hand) override {
    window_.SetHandPointer(hand);
    Log("pointer %s", hand ? "hand" : "arrow");
  }
  bool HasFullscreen() const override { return true; }
  bool CanStartNewGame() const override { return true; }
  void StartNewGame() override;
  bool HasKeptGames() const override { return options_.keptGames; }
  void ShowKeptGames() override;
  void ShowTitle();
  // In the title and over the picture for a while.
  void Note(const std::string& text, double seconds);

  // The sound path's view of the window: it serves events and pictures
  // while a tune is heard.
  class Host : public SoundHost {
   public:
    explicit Host(SdlBackend& window) : w_(window) {}
    // Stopped is asked after the events are served, so a quit among them is reported by this very
    // call.
    bool Service() override {
      w_.Service();
      return !w_.Stopped();
    }
    bool Quiet() override { return w_.Quiet(); }
    // The time is divided by the pacer's rate: at a rate of 4, 0.2 s becomes a nap of 0.05 s. It
    // is cut shorter still when the next service is due sooner.
    void Nap(double seconds) override {
      w_.Nap(std::min(seconds / w_.pacer_.Rate(), w_.NextService()));
    }
    void Log(const std::string& line) override { w_.Log("%s", line.c_str()); }
    void NoSound(const std::string& reason) override;

   private:
    SdlBackend& w_;
  };
  void Quit();
  void QuitByKey() override { Quit(); }
  void ToggleFullscreen() override;
  void ToggleReadAloud() override;
  void Screenshot() override;
  void RememberSize();
  void SaveSettings();

  WindowOptions options_;
  SdlWindow window_;
  // Reading aloud, mixed into the speaker's stream: declared first, so the
  // sound device is closed before it goes.
  VoiceOverlay voice_;
  WindowSound audio_;
  Host host_;
  SoundPath sound_;
  double started_ = 0;  // steady seconds at the start, for the log
  bool pattern_ = false;

  // Scratch space for Handle, emptied for each text event; as a member it keeps its storage
  // between them.
  std::vector<Key> typed_;
  bool quit_ = false;
  bool finished_ = false;
  PauseCause paused_ = PauseCause::None;

  std::vector<Banner> lastBanners_;
  CornerLook lastCorner_ = CornerLook::Hidden;
  Rect lastCornerAt_;
  int lastPlace_[6] = {};  // the picture's place in the window, its image's size
  std::string note_;       // in the title until noteUntil_ (steady seconds)
  std::string warning_;    // a file of the run not written: stays in the title
  double noteUntil_ = 0;
  std::string screenshotFolder_;

  Settings remembered_;
  int openedW_ = 0, openedH_ = 0;
  double sizeChangedAt_ = -1;  // steady seconds; < 0 when nothing is to be kept
  double pointerUntil_ = -1;   // steady seconds; < 0 when the pointer stays as it is

  // False from the start of an utterance until Chores has logged how long its first sound took.
  bool firstSoundLogged_ = true;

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
  SetSoundLevel({options_.volume, options_.mute});
  voice_.SetGain(VolumeGain(options_.volume));
  ShowTitle();
  if (!options_.notice.empty()) Note(options_.notice, kStartNoteSeconds);
  // The sound device playing before the first picture, so the first tune
  // comes with it (a sink asleep wakes first).
  sound_.Ready();
  return true;
}

void SdlBackend::Host::NoSound(const std::string& reason) {
  // The sound system's reason is English: the terminal gets it, the player German.
  std::fprintf(stderr, "kelmoro: no sound: %s\n", reason.c_str());
  w_.Note(Message(Say::NoSound), kNoSoundSeconds);
}

// Each line begins with the seconds since Open set started_. Without a log file nothing is
// formatted.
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
  // A static, so the pattern is built once and the reference handed down stays valid after this
  // call.
  static const Screen kPattern = RowPattern();
  RealtimeBackend::Present(pattern_ ? kPattern : screen, why);
}

void SdlBackend::Show(const Screen& screen, bool blinkOff) {
  const double t0 = SteadySeconds();
  const std::vector<Banner> banners = Banners();
  const CornerLook corner = !CornerShown() ? CornerLook::Hidden
                            : CornerLit()  ? CornerLook::Lit
                                           : CornerLook::Shown;
  window_.Draw(screen, blinkOff, banners, corner);
  if (banners != lastBanners_) {
    Log("banners %zu", banners.size());
    lastBanners_ = banners;
  }
  const Rect& c = window_.CornerRect();
  if (corner != lastCorner_ || c.x != lastCornerAt_.x || c.y != lastCornerAt_.y ||
      c.w != lastCornerAt_.w) {
    static constexpr const char* kLooks[] = {"hidden", "shown", "lit"};
    Log("help corner %s at %d %d size %d", kLooks[int(corner)], c.x, c.y, c.w);
    lastCorner_ = corner;
    lastCornerAt_ = c;
  }
  const Rect& r = window_.PictureRect();
  const int place[] = {r.x, r.y, r.w, r.h, screen.ImageWidth(), screen.ImageHeight()};
  if (!std::equal(std::begin(place), std::end(place), std::begin(lastPlace_))) {
    std::copy(std::begin(place), std::end(place), std::begin(lastPlace_));
    Log("picture at %d %d size %d %d of %d %d", r.x, r.y, r.w, r.h, place[4], place[5]);
  }
  if (!DrewOnce()) Log("first-frame %.6f", WallSeconds());
  Log("draw %.3f ms", (SteadySeconds() - t0) * 1000);
}

double SdlBackend::NextChore() const {
  const double now = SteadySeconds();
  double t = kInf;
  if (!note_.empty()) t = std::min(t, noteUntil_ - now);
  if (sizeChangedAt_ >= 0) t = std::min(t, sizeChangedAt_ + kSettleSeconds - now);
  if (pointerUntil_ >= 0) t = std::min(t, pointerUntil_ - now);
  return t;
}

void SdlBackend::Chores() {
  const double now = SteadySeconds();
  if (!note_.empty() && now >= noteUntil_) {
    note_.clear();
    ShowTitle();
  }
  if (sizeChangedAt_ >= 0 && now >= sizeChangedAt_ + kSettleSeconds) SaveSettings();
  if (pointerUntil_ >= 0 && now >= pointerUntil_) {
    pointerUntil_ = -1;
    if (window_.Fullscreen() && window_.PointerShown()) {
      window_.ShowPointer(false);
      Log("pointer hidden");
    }
  }
  if (log_ && !firstSoundLogged_ && voice_.Player().FirstSoundAfter() >= 0) {
    firstSoundLogged_ = true;
    Log("voice first sound %.1f ms, heard %.1f ms later", voice_.Player().FirstSoundAfter() * 1000,
        sound_.OverlayDelay() * 1000);
  }
}

// ---- pause ----

void SdlBackend::PauseForFocus() {
  if (Pause(Message(Say::PausedFocus))) OnPaused(true, "focus");
}

void SdlBackend::OnPaused(bool paused, const char* how) {
  paused_ = !paused                          ? PauseCause::None
            : std::strcmp(how, "focus") == 0 ? PauseCause::Focus
                                             : PauseCause::Key;
  sound_.Hold(paused);
  ShowTitle();
  Log("%s %s game %.6f queued %u", paused ? "pause" : "resume", how, pacer_.Game(),
      sound_.QueuedBytes());
}

void SdlBackend::ShowTitle() {
  if (!note_.empty()) {
    window_.SetTitleNote(Ascii(note_));
  } else if (paused_ != PauseCause::None) {
    window_.SetTitleNote(
        Ascii(Message(Say::Paused) + " (" +
              Message(paused_ == PauseCause::Focus ? Say::PausedFocus : Say::PausedKey) + ")"));
  } else {
    window_.SetTitleNote(Ascii(warning_.empty() ? Message(Say::HelpInTitle) : warning_));
  }
}

void SdlBackend::Warn(const std::string& problem) {
  if (!warning_.empty()) return;  // the first says it
  warning_ = problem;
  Log("warning: %s", problem.c_str());
  ShowTitle();
}

void SdlBackend::Note(const std::string& text) { Note(text, kNoteSeconds); }

// Replaces a note still showing and starts its time afresh. Chores takes it out of the title;
// Notice gets the same seconds for the picture.
void SdlBackend::Note(const std::string& text, double seconds) {
  note_ = text;
  noteUntil_ = SteadySeconds() + seconds;
  ShowTitle();
  Notice(text, seconds);
}

// ---- events and keys ----

void SdlBackend::PumpEvents() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) Handle(e);
}

void SdlBackend::AwaitInput(double seconds) {
  SDL_Event e;
  // The cap comes before the conversion, so even kInf becomes 500 ms and fits an int. Rounding up,
  // with 1 ms as the least, makes 0.2 ms a wait of 1 ms; a wait of 0 would return at once and keep
  // the processor busy.
  const int ms = int(std::ceil(std::min(seconds, kLongestNap) * 1000));
  if (SDL_WaitEventTimeout(&e, std::max(1, ms))) {
    // The event that ended the wait has already left SDL's queue, so it is handled first and the
    // rest after it, in order.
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
      if (!e.adevice.iscapture && audio_.SdlDevice() != 0 &&
          e.adevice.which == audio_.SdlDevice()) {
        sound_.Lost("the sound device is gone");
      }
      break;
    case SDL_WINDOWEVENT:
      OnWindowEvent(e.window);
      break;
    case SDL_KEYDOWN:
      OnKeyDown(e.key.keysym, e.key.repeat != 0);
      break;
    case SDL_KEYUP:
      ControlKeyUp(ControlKeyName(e.key.keysym));
      break;
    case SDL_MOUSEMOTION: {
      MouseUsed();
      if (window_.InCorner(e.motion.x, e.motion.y)) {
        PointAtCorner();
        break;
      }
      int x = -1, y = -1;
      if (!window_.ImagePoint(e.motion.x, e.motion.y, &x, &y)) x = y = -1;
      PointAt(x, y);
      break;
    }
    case SDL_MOUSEBUTTONDOWN: {
      MouseUsed();
      if (e.button.button != SDL_BUTTON_LEFT) break;
      if (window_.InCorner(e.button.x, e.button.y)) {
        PointAtCorner();
        ClickCorner();
        break;
      }
      int x = -1, y = -1;
      if (!window_.ImagePoint(e.button.x, e.button.y, &x, &y)) x = y = -1;
      PointAt(x, y);
      ClickAt(x, y);
      break;
    }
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

void SdlBackend::MouseUsed() {
  if (!window_.Fullscreen()) return;
  pointerUntil_ = SteadySeconds() + kPointerSeconds;
  if (window_.PointerShown()) return;
  window_.ShowPointer(true);
  Log("pointer shown");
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
    case SDL_WINDOWEVENT_LEAVE:
      PointAt(-1, -1);  // nothing lit while the pointer is elsewhere
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      // The key's release goes elsewhere.
      Hurry(false);
      if (options_.pauseOnFocusLoss) PauseForFocus();
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      // A pause the player asked for waits for a key.
      if (paused_ == PauseCause::Focus && Resume()) OnPaused(false, "focus");
      break;
    default:
      break;
  }
}

void SdlBackend::OnKeyDown(const SDL_Keysym& keysym, bool repeat) {
  const bool wasPaused = Paused();
  // The F1 menu's keys: arrows, Enter, Esc, and digits and letters, which
  // otherwise come as text (their own character will do here).
  Key k;
  const bool hasKey = KeyFromKeysym(keysym, &k);
  if (!hasKey && keysym.sym >= ' ' && keysym.sym < 127) k = Key{std::uint8_t(keysym.sym), 0};
  const bool menuKey = hasKey || k.code != 0;
  if (ControlKeyDown(ControlOf(keysym), repeat, !IsModifier(keysym.sym), menuKey ? &k : nullptr)) {
    // A key that only ends the pause: its text goes too.
    if (wasPaused && !Paused()) SDL_FlushEvent(SDL_TEXTINPUT);
    return;
  }
  if (Paused()) return;
  if (hasKey) Typed(k);
}

void SdlBackend::OnKey(const Key& k) {
  // A device let go at a long key wait plays again before the key's picture.
  sound_.Ready();
  Log("key %s", KeyName(k).c_str());
}

void SdlBackend::OnSoundLevel(const SoundLevel& level) {
  sound_.SetVolume(level.volume);            // from the next tune on
  voice_.SetGain(VolumeGain(level.volume));  // at once
  if (level.mute) Silence();
  Log("sound volume %d mute %s", level.volume, level.mute ? "yes" : "no");
  remembered_.volume = level.volume;
  remembered_.mute = level.mute;
  SaveSettings();
}

void SdlBackend::StartNewGame() {
  Log("new game");
  restartWanted = Restart::NewGame;
  Quit();
}

void SdlBackend::ShowKeptGames() {
  Log("kept games");
  restartWanted = Restart::KeptGames;
  Quit();
}

// Closing the window and Ctrl+C may both arrive; only the first counts. From then on StartSpeech
// refuses, but the window and the sound device stay open until Finish.
void SdlBackend::Quit() {
  if (quit_) return;
  quit_ = true;
  Stop();
  Log("quit");
  sound_.Clear();
  Hush();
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
  FileTrouble trouble;
  if (kel::SaveSettings(options_.settingsPath, remembered_, &error, &trouble)) {
    Log("settings saved");
  } else {
    std::fprintf(stderr, "kelmoro: %s\n", error.c_str());
    Note(Message(Say::SettingsNotSaved, Why(trouble)));
    options_.settingsPath.clear();  // once is enough
  }
}

void SdlBackend::ToggleReadAloud() {
  const bool on = !ReadingAloud();
  std::string why;
  if (on && !OpenSpeech(&why)) {
    Log("read-aloud: %s", why.c_str());
    Notice(Message(Say::ReadAloudMissing));
    return;
  }
  SetReadingAloud(on);
  if (!on) Hush();
  Log("read-aloud %s", on ? "on" : "off");
  Notice(Message(on ? Say::ReadAloudOn : Say::ReadAloudOff));
  remembered_.readAloud = on;
  SaveSettings();
}

void SdlBackend::StartSpeech(Voice voice, std::string_view utf8) {
  // After Quit or Finish nothing new is spoken, even if the core still asks.
  if (quit_ || finished_) return;
  sound_.Overlaid();
  voice_.Say(voice, utf8);
  firstSoundLogged_ = false;
  Log("speak %s", std::string(VoiceName(voice)).c_str());
}

void SdlBackend::FollowSpeech(Voice voice, std::string_view utf8) {
  if (quit_ || finished_) return;
  voice_.Follow(voice, utf8);
  Log("speak %s after", std::string(VoiceName(voice)).c_str());
}

void SdlBackend::StopSpeech() { voice_.Hush(); }

void SdlBackend::Screenshot() {
  if (!DrewOnce()) return;
  // The lookup can wait up to 2 s for its answer, so the folder is kept after the first
  // screenshot. An empty answer is not kept: the next screenshot asks again.
  if (screenshotFolder_.empty()) screenshotFolder_ = ScreenshotFolder();
  std::string path;
  FileTrouble trouble;
  if (SaveScreenshot(Shown(), ShownBlinkOff(), options_.look.aspect, screenshotFolder_, &path,
                     &trouble)) {
    std::fprintf(stderr, "kelmoro: saved %s\n", path.c_str());
    Log("screenshot %s", path.c_str());
    Note(Message(Say::ScreenshotSaved, path));
  } else {
    const std::string error = English(trouble);
    std::fprintf(stderr, "kelmoro: %s\n", error.c_str());
    Log("screenshot failed: %s", error.c_str());
    Note(Message(Say::ScreenshotFailed, Why(trouble)));
  }
}

void SdlBackend::DropPendingKeys() {
  // Without this, keys still in SDL's own queue would outlive the drop and reach the game
  // afterwards.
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
    // A nap of 50 ms waits at most 47 ms here and one of 1 s at most 100 ms, and an event ends
    // either early. So Nap may return before its time, and a caller must look at the clock and nap
    // again.
    if (SDL_WaitEventTimeout(&e, int(std::min(seconds - 0.003, 0.1) * 1000))) Handle(e);
  } else {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  }
}

void SdlBackend::Play(std::span<const ToneSegment> segments) { sound_.Play(segments); }

void SdlBackend::Finish(int exitCode) {
  if (finished_) return;
  finished_ = true;
  Stop();
  if (sizeChangedAt_ >= 0) SaveSettings();
  sound_.Close();
  voice_.Hush();
  Log("end %d underruns %d reopened %d", exitCode, sound_.Underruns(), sound_.Reopened());
}

// Only once the run is over and its files are written: a display that
// fails while the window goes (a fatal X error) then loses nothing.
void SdlBackend::CloseWindow() {
  window_.Close();
  SDL_Quit();
  if (log_) std::fclose(log_);
  log_ = nullptr;
}

}  // namespace

Restart RestartWanted() { return restartWanted; }

// error may be null, so Open writes to a local string. On failure the backend is destroyed on
// return, and its Finish closes what had been opened.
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
