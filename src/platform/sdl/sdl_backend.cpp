#include "platform/sdl/sdl_backend.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <filesystem>
#include <limits>
#include <thread>
#include <vector>

#include "frame/frame.h"
#include "platform/audio/synth.h"
#include "platform/png.h"
#include "platform/sdl/sdl_keys.h"

namespace kel {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr int kChunk = 480;            // device buffer, samples (10 ms)
constexpr double kLead = 0.040;        // sound kept queued ahead of the game
constexpr double kMaxLag = 0.100;      // time the clock may make up after slow work
constexpr double kBlinkPhase = 0.267;  // seconds on, seconds off (about 1.9 Hz)
constexpr double kPadTolerance = 0.002;

// Picture geometry in units of one 320x200 pixel: the picture is 320 wide,
// 240 high at 4:3 (200 with square pixels), with a border of 8 all round.
constexpr int kPictureW = 320;
constexpr int kBorder = 8;
int PictureH(bool aspect) { return aspect ? 240 : 200; }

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

bool Blinks(const Screen& s) {
  if (s.mode != Text80) return false;
  return std::any_of(s.cells.begin(), s.cells.end(), [](const Cell& c) { return c.fg >= 16; });
}

// Sound libraries print their own complaints when there is no sound card;
// the player gets one line from us instead.
class QuietStderr {
 public:
  QuietStderr() {
    std::fflush(stderr);
    saved_ = dup(2);
    const int null = open("/dev/null", O_WRONLY);
    if (saved_ >= 0 && null >= 0) dup2(null, 2);
    if (null >= 0) close(null);
  }
  ~QuietStderr() { Restore(); }
  void Restore() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    dup2(saved_, 2);
    close(saved_);
    saved_ = -1;
  }

 private:
  int saved_ = -1;
};

bool SamePicture(const Screen& a, const Screen& b) {
  if (a.mode != b.mode) return false;
  if (a.mode != Text80) return a.pixels == b.pixels;
  if (a.border != b.border) return false;
  return std::equal(
      a.cells.begin(), a.cells.end(), b.cells.begin(),
      [](const Cell& x, const Cell& y) { return x.ch == y.ch && x.fg == y.fg && x.bg == y.bg; });
}

struct Layout {
  SDL_Rect frame;    // border
  SDL_Rect picture;  // inside it
};

Layout Fit(int outW, int outH, bool aspect) {
  const int ph = PictureH(aspect);
  const double f =
      std::min(double(outW) / (kPictureW + 2 * kBorder), double(outH) / (ph + 2 * kBorder));
  Layout l;
  l.picture.w = std::max(1, int(std::lround(kPictureW * f)));
  l.picture.h = std::max(1, int(std::lround(ph * f)));
  const int b = int(std::lround(kBorder * f));
  l.frame.w = l.picture.w + 2 * b;
  l.frame.h = l.picture.h + 2 * b;
  l.frame.x = (outW - l.frame.w) / 2;
  l.frame.y = (outH - l.frame.h) / 2;
  l.picture.x = l.frame.x + b;
  l.picture.y = l.frame.y + b;
  return l;
}

class SdlBackend : public Backend {
 public:
  explicit SdlBackend(const WindowOptions& options) : options_(options) {}
  ~SdlBackend() override { Finish(0); }

  bool Open(std::string* error);

  double Now() override { return game_; }
  double StartOfDay() override { return startOfDay_; }
  void Present(const Screen& screen, PresentReason why) override;
  void Sleep(double seconds) override;
  void Play(std::span<const ToneSegment> segments) override;
  KeyResult WaitKey() override;
  KeyResult PollKey() override;
  void DropPendingKeys() override;
  void Finish(int exitCode) override;

 private:
  struct Pending {
    double due;
    Screen screen;
  };

  double Real() const { return SteadySeconds() - start_; }
  void OpenAudio();
  void Log(const char* format, ...) __attribute__((format(printf, 2, 3)));

  // Events, pictures that have come due, the blink.
  void Service();
  void Handle(const SDL_Event& e);
  void OnKeyDown(const SDL_Keysym& keysym, bool repeat);
  void Typed(const Key& k);
  // Seconds until Service has something to draw.
  double NextService(double now) const;
  // Sleeps up to `seconds`, waking for window events.
  void Nap(double seconds);
  void WaitUntil(double real);
  void Draw(double now);
  void ScaleInto(SDL_Texture* texture, int outW, int outH);
  bool BlinkOff(double now) const { return std::fmod(now, 2 * kBlinkPhase) >= kBlinkPhase; }

  // Seconds of queued sound not heard yet.
  double Ahead(double now);
  void DropAudio(const char* why);
  void Quit();
  void ToggleFullscreen();
  void Screenshot();

  WindowOptions options_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int textureW_ = 0, textureH_ = 0;
  std::vector<Uint32> native_;  // the picture as XRGB at its own size
  std::vector<int> xmap_;
  double frameInterval_ = 1.0 / 60;

  // The clock: game_ is the game's time; the real moment it stands for is
  // game_ + offset_ on Real(). Waits go to that moment; the sound device
  // moves offset_ while music plays.
  double start_ = 0;
  double startOfDay_ = 0;
  double game_ = 0;
  double offset_ = 0;

  // Pictures: the one on screen, the newest one to show, and those held
  // back until the sound queued before them has been heard.
  Screen shown_;
  bool shownBlinks_ = false;
  bool shownBlinkOff_ = false;
  Screen latest_;
  bool haveLatest_ = false;
  std::deque<Pending> pending_;
  bool redraw_ = false;
  double lastDraw_ = -kInf;
  bool drewOnce_ = false;

  std::deque<Key> keys_;
  std::vector<Key> typed_;
  bool quit_ = false;
  bool finished_ = false;

  SDL_AudioDeviceID audio_ = 0;
  SquareSynth synth_;
  std::vector<std::int16_t> samples_;
  Uint32 lastQueued_ = 0;
  double lastPull_ = -kInf;
  double chunkSeconds_ = double(kChunk) / kSampleRate;
  double lastPlayEnd_ = -1;  // game_ when the last tune ended
  int underruns_ = 0;

  std::FILE* log_ = nullptr;
};

bool SdlBackend::Open(std::string* error) {
  start_ = SteadySeconds();
  startOfDay_ = LocalSecondsOfDay();
  if (const char* path = std::getenv("KELMORO_SDL_LOG"); path && *path) {
    log_ = std::fopen(path, "w");
    if (log_) std::setvbuf(log_, nullptr, _IOLBF, 0);
  }
  Log("start %.6f", WallSeconds());

  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const bool x11 = display && *display, onWayland = wayland && *wayland;
  if (const char* chosen = std::getenv("SDL_VIDEODRIVER"); !chosen || !*chosen) {
    if (!x11 && !onWayland) {
      *error = "no display: DISPLAY is not set; use --headless --keys FILE to run without a window";
      return false;
    }
    // Only a real display: SDL would otherwise fall back to drawing
    // nowhere.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, x11 && onWayland ? "x11,wayland" : x11 ? "x11" : "wayland");
  }
  // The picture is small: scaling it on the CPU into the X window's own
  // buffer starts fast and keeps little memory. SDL_RENDER_DRIVER in the
  // environment still chooses another renderer.
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Kelmoro");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    *error = std::string("cannot open the display (DISPLAY=") + (display ? display : "") +
             "): " + SDL_GetError() + "; use --headless --keys FILE to run without a window";
    return false;
  }

  // The first size: the largest whole scale that leaves room on the desktop.
  const int ph = PictureH(options_.aspect);
  int scale = options_.scale;
  SDL_Rect usable{0, 0, 1024, 768};
  SDL_GetDisplayUsableBounds(0, &usable);
  if (scale <= 0) {
    scale = 1;
    while ((scale + 1) * (kPictureW + 2 * kBorder) <= usable.w * 9 / 10 &&
           (scale + 1) * (ph + 2 * kBorder) <= usable.h * 9 / 10) {
      ++scale;
    }
  }
  SDL_DisplayMode mode;
  if (SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0) {
    frameInterval_ = 1.0 / mode.refresh_rate;
  }
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ =
      SDL_CreateWindow("Kelmoro in FLONKAR World", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                       scale * (kPictureW + 2 * kBorder), scale * (ph + 2 * kBorder), flags);
  if (!window_) {
    *error = std::string("cannot open a window: ") + SDL_GetError() +
             "; use --headless --keys FILE to run without a window";
    return false;
  }
  SDL_SetWindowMinimumSize(window_, kPictureW + 2 * kBorder, ph + 2 * kBorder);
  renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer_) {
    *error = std::string("cannot draw in the window: ") + SDL_GetError();
    return false;
  }
  if (options_.fullscreen) SDL_ShowCursor(SDL_DISABLE);
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer_, &info);
  Log("renderer %s", info.name ? info.name : "?");
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderPresent(renderer_);
  SDL_StartTextInput();

  if (!options_.mute) OpenAudio();
  return true;
}

void SdlBackend::OpenAudio() {
  QuietStderr quiet;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    quiet.Restore();
    std::fprintf(stderr, "kelmoro: no audio (%s); playing silently\n", SDL_GetError());
    Log("audio none");
    return;
  }
  SDL_AudioSpec want{};
  want.freq = kSampleRate;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = kChunk;
  SDL_AudioSpec have{};
  audio_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  quiet.Restore();
  if (audio_ == 0) {
    std::fprintf(stderr, "kelmoro: no audio device (%s); playing silently\n", SDL_GetError());
    Log("audio none");
    return;
  }
  // `have` is the device's own buffer; the samples we queue are converted.
  if (have.freq > 0 && have.samples > 0) chunkSeconds_ = double(have.samples) / have.freq;
  SDL_PauseAudioDevice(audio_, 0);
  Log("audio %s %d Hz, buffer %d", SDL_GetCurrentAudioDriver(), have.freq, int(have.samples));
}

void SdlBackend::Log(const char* format, ...) {
  if (!log_) return;
  std::fprintf(log_, "%.6f ", Real());
  va_list args;
  va_start(args, format);
  std::vfprintf(log_, format, args);
  va_end(args);
  std::fputc('\n', log_);
}

// ---- the picture ----

void SdlBackend::Present(const Screen& screen, PresentReason) {
  if (quit_ || finished_) return;
  const double now = Real();
  if (!drewOnce_ && pending_.empty() && !haveLatest_) Log("first-present");
  // A picture drawn after a tune is shown when the tune has been heard:
  // at the real moment of the game's time.
  const double due = game_ + offset_;
  if (due <= now + 0.001) {
    pending_.clear();
    latest_ = screen;
    haveLatest_ = true;
  } else {
    // Shown when the sound before it has been heard. A burst of pictures
    // within one tune keeps the newest few.
    if (pending_.size() >= 16) pending_.pop_front();
    pending_.push_back({due, screen});
  }
  Service();
}

// Nearest-neighbour scaling of the picture into a texture of the size it
// takes in the window; each source row is scaled once and copied for the
// window rows that repeat it.
void SdlBackend::ScaleInto(SDL_Texture* texture, int outW, int outH) {
  const int w = shown_.ImageWidth(), h = shown_.ImageHeight();
  native_.resize(std::size_t(w) * h);
  if (shown_.mode == Text80) {
    const std::vector<Rgb> rgb = shown_.Render(shownBlinkOff_);
    for (std::size_t i = 0; i < native_.size(); ++i) {
      native_[i] = (Uint32(rgb[i].r) << 16) | (Uint32(rgb[i].g) << 8) | rgb[i].b;
    }
  } else {
    Uint32 packed[16];
    for (int c = 0; c < 16; ++c) {
      packed[c] = (Uint32(kPalette[c].r) << 16) | (Uint32(kPalette[c].g) << 8) | kPalette[c].b;
    }
    for (std::size_t i = 0; i < native_.size(); ++i) native_[i] = packed[shown_.pixels[i] & 15];
  }
  xmap_.resize(outW);
  for (int x = 0; x < outW; ++x) xmap_[x] = int((2 * x + 1) * std::int64_t(w) / (2 * outW));
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) return;
  auto* base = static_cast<std::uint8_t*>(pixels);
  int last = -1;
  for (int y = 0; y < outH; ++y) {
    auto* row = reinterpret_cast<Uint32*>(base + std::size_t(y) * pitch);
    const int sy = int((2 * y + 1) * std::int64_t(h) / (2 * outH));
    if (sy == last) {
      std::memcpy(row, base + std::size_t(y - 1) * pitch, std::size_t(outW) * 4);
      continue;
    }
    const Uint32* src = &native_[std::size_t(sy) * w];
    for (int x = 0; x < outW; ++x) row[x] = src[xmap_[x]];
    last = sy;
  }
  SDL_UnlockTexture(texture);
}

void SdlBackend::Draw(double now) {
  const double t0 = Real();
  shownBlinkOff_ = shownBlinks_ && BlinkOff(now);
  int outW = 0, outH = 0;
  SDL_GetRendererOutputSize(renderer_, &outW, &outH);
  const Layout l = Fit(outW, outH, options_.aspect);
  if (!texture_ || textureW_ != l.picture.w || textureH_ != l.picture.h) {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                 l.picture.w, l.picture.h);
    textureW_ = l.picture.w;
    textureH_ = l.picture.h;
  }
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  if (shown_.mode == Text80) {
    const Rgb b = kPalette[shown_.border & 15];
    SDL_SetRenderDrawColor(renderer_, b.r, b.g, b.b, 255);
    SDL_RenderFillRect(renderer_, &l.frame);
  }
  if (texture_) {
    ScaleInto(texture_, l.picture.w, l.picture.h);
    SDL_RenderCopy(renderer_, texture_, nullptr, &l.picture);
  }
  SDL_RenderPresent(renderer_);
  lastDraw_ = now;
  redraw_ = false;
  if (!drewOnce_) {
    drewOnce_ = true;
    Log("first-frame %.6f", WallSeconds());
  }
  Log("draw %.3f ms", (Real() - t0) * 1000);
}

double SdlBackend::NextService(double now) const {
  double t = kInf;
  if (!pending_.empty()) t = std::min(t, pending_.front().due - now);
  if (haveLatest_ || redraw_) t = std::min(t, lastDraw_ + frameInterval_ - now);
  if (shownBlinks_) {
    const double phase = std::fmod(now, kBlinkPhase);
    t = std::min(t, kBlinkPhase - phase + 0.0005);
  }
  return std::max(0.0, t);
}

void SdlBackend::Service() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) Handle(e);
  if (quit_ || finished_) return;
  const double now = Real();
  bool changed = false;
  while (!pending_.empty() && pending_.front().due <= now) {
    latest_ = std::move(pending_.front().screen);
    haveLatest_ = true;
    pending_.pop_front();
  }
  // Pictures come faster than the display shows them only in bursts
  // (short pauses); the newest one is drawn at the next display frame.
  if (haveLatest_ && now - lastDraw_ >= frameInterval_ - 0.001) {
    haveLatest_ = false;
    // Most waits present the picture that is already up.
    if (!drewOnce_ || !SamePicture(shown_, latest_)) {
      std::swap(shown_, latest_);
      shownBlinks_ = Blinks(shown_);
      changed = true;
    }
  }
  const bool blinkTurned = shownBlinks_ && BlinkOff(now) != shownBlinkOff_;
  if (changed || blinkTurned || (redraw_ && now - lastDraw_ >= frameInterval_ - 0.001)) Draw(now);
}

// ---- events and keys ----

void SdlBackend::Handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      Quit();
      break;
    case SDL_AUDIODEVICEREMOVED:
      if (!e.adevice.iscapture && audio_ && e.adevice.which == audio_) {
        DropAudio("the sound device is gone");
      }
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
        Quit();
      } else if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                 e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                 e.window.event == SDL_WINDOWEVENT_RESTORED) {
        redraw_ = drewOnce_;
      }
      break;
    case SDL_KEYDOWN:
      OnKeyDown(e.key.keysym, e.key.repeat != 0);
      break;
    case SDL_TEXTINPUT:
      typed_.clear();
      KeysFromText(e.text.text, &typed_);
      for (const Key& k : typed_) Typed(k);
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
  Key k;
  if (KeyFromKeysym(keysym, &k)) Typed(k);
}

void SdlBackend::Typed(const Key& k) {
  // The PC's keyboard buffer holds 15 keys; a key held through a long tune
  // does not pile up more.
  if (keys_.size() >= 15) return;
  keys_.push_back(k);
  Log("typed %s", KeyName(k).c_str());
}

void SdlBackend::Quit() {
  if (quit_) return;
  quit_ = true;
  Log("quit");
  if (audio_) SDL_ClearQueuedAudio(audio_);
}

void SdlBackend::ToggleFullscreen() {
  const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  SDL_ShowCursor(full ? SDL_ENABLE : SDL_DISABLE);
  redraw_ = drewOnce_;
}

void SdlBackend::Screenshot() {
  if (!drewOnce_) return;
  namespace fs = std::filesystem;
  for (int n = 1; n < 10000; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "kelmoro-%03d.png", n);
    std::error_code ec;
    if (fs::exists(name, ec)) continue;
    if (WritePng(shown_, name, shownBlinkOff_)) {
      std::fprintf(stderr, "kelmoro: saved %s\n", name);
      Log("screenshot %s", name);
    } else {
      std::fprintf(stderr, "kelmoro: cannot write %s\n", name);
    }
    return;
  }
}

KeyResult SdlBackend::WaitKey() {
  if (keys_.empty()) Log("waiting");
  for (;;) {
    Service();
    if (quit_ || finished_) return {KeyStatus::Quit};
    if (!keys_.empty()) break;
    const double wake = NextService(Real());
    SDL_Event e;
    // Never block for long: a signal (Ctrl+C in the terminal) is only
    // noticed when events are pumped.
    const int ms = int(std::ceil(std::min(wake, 0.1) * 1000));
    if (SDL_WaitEventTimeout(&e, std::max(1, ms))) Handle(e);
  }
  const Key k = keys_.front();
  keys_.pop_front();
  // The time the player took is the game's time too.
  game_ = std::max(game_, Real() - offset_);
  Log("key %s", KeyName(k).c_str());
  return {KeyStatus::Key, k};
}

KeyResult SdlBackend::PollKey() {
  Service();
  if (quit_ || finished_) return {KeyStatus::Quit};
  if (keys_.empty()) return {KeyStatus::None};
  const Key k = keys_.front();
  keys_.pop_front();
  Log("key %s", KeyName(k).c_str());
  return {KeyStatus::Key, k};
}

void SdlBackend::DropPendingKeys() {
  Service();  // collect what was typed up to now
  if (!keys_.empty()) Log("dropped %zu typed-ahead keys", keys_.size());
  keys_.clear();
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

void SdlBackend::WaitUntil(double real) {
  double now = Real();
  if (now > real + kMaxLag) {
    // Far behind (a slow drawing, the window held): let the time go rather
    // than rush what follows.
    game_ = now - offset_;
    Service();
    return;
  }
  for (;;) {
    Service();
    if (quit_ || finished_) return;
    now = Real();
    if (now >= real) return;
    Nap(std::min(real - now, NextService(now)));
  }
}

void SdlBackend::Sleep(double seconds) {
  // After a quit the game runs on to its next key without waiting, its
  // clock still moving.
  if (seconds > 0) game_ += seconds;
  if (quit_ || finished_) return;
  // While sound is queued the game keeps its lead, so that a tune after the
  // pause is queued in time and starts exactly when it should.
  const bool sounding = audio_ && SDL_GetQueuedAudioSize(audio_) > 0;
  WaitUntil(game_ + offset_ - (sounding ? kLead : 0));
}

double SdlBackend::Ahead(double now) {
  const Uint32 queued = SDL_GetQueuedAudioSize(audio_);
  if (queued < lastQueued_) lastPull_ = now;
  lastQueued_ = queued;
  // The device took its last buffer at lastPull_ and is playing it.
  const double playing = std::max(0.0, chunkSeconds_ - (now - lastPull_));
  return double(queued) / (2 * kSampleRate) + playing;
}

void SdlBackend::DropAudio(const char* why) {
  if (!audio_) return;
  SDL_CloseAudioDevice(audio_);
  audio_ = 0;
  std::fprintf(stderr, "kelmoro: %s; playing silently\n", why);
  Log("audio lost: %s", why);
}

void SdlBackend::Play(std::span<const ToneSegment> segments) {
  std::int64_t total = 0;
  for (const ToneSegment& s : segments) total += s.samples;
  if (total <= 0) return;
  const double length = double(total) / kSampleRate;
  if (!audio_ || quit_ || finished_) {
    Sleep(length);
    lastPlayEnd_ = game_;
    const double t = Real();
    Log("tune %.6f %.6f %.6f %.6f", length, game_, t, t);
    return;
  }

  const double now = Real();
  const double ahead = Ahead(now);
  const double start = game_ + offset_;
  // Straight after the last tune, the queue should still hold its end.
  if (lastPlayEnd_ == game_ && now > start + kPadTolerance) {
    ++underruns_;
    Log("underrun %.6f", now - start);
  }
  samples_.clear();
  // Silence up to the moment the game means the tune to start.
  const double gap = start - (now + ahead);
  if (gap > kPadTolerance) samples_.resize(std::size_t(std::lround(gap * kSampleRate)), 0);
  synth_.Render(segments, samples_);
  SDL_QueueAudio(audio_, samples_.data(), Uint32(samples_.size() * sizeof(std::int16_t)));
  lastQueued_ = SDL_GetQueuedAudioSize(audio_);

  // Back to the game when only the lead is left to hear, so the next tune
  // joins without a gap. The last stretch is watched closely: the device
  // takes its buffers in steps.
  double progress = now;
  for (;;) {
    Service();
    if (quit_ || finished_ || !audio_) break;
    const double t = Real();
    const double left = Ahead(t) - kLead;
    if (left <= 0) break;
    progress = std::max(progress, lastPull_);
    if (t - progress > 1.0) {
      DropAudio("the sound device stopped taking sound");
      break;
    }
    const double coarse = left - 1.5 * chunkSeconds_;
    if (coarse > 0.001) {
      Nap(std::min(coarse, NextService(t)));
    } else {
      std::this_thread::sleep_for(std::chrono::duration<double>(std::min(left, 0.0005)));
    }
  }
  game_ += length;
  lastPlayEnd_ = game_;
  const double t = Real();
  if (!audio_) {
    // The device went away: the rest of the tune on the system clock.
    if (!quit_ && !finished_) WaitUntil(game_ + offset_);
    Log("tune %.6f %.6f %.6f %.6f", length, game_, Real(), Real());
    return;
  }
  // The sound device keeps the time: the game stands where the queue ends.
  offset_ = t + Ahead(t) - game_;
  Log("tune %.6f %.6f %.6f %.6f", length, game_, t, offset_ + game_);
}

void SdlBackend::Finish(int exitCode) {
  if (finished_) return;
  finished_ = true;
  if (audio_) {
    SDL_ClearQueuedAudio(audio_);
    SDL_CloseAudioDevice(audio_);
    audio_ = 0;
  }
  Log("end %d underruns %d", exitCode, underruns_);
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  texture_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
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
