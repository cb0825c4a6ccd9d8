// What the window and the page share: the game's clock against a real one
// (the pacer), pictures shown when their moment comes and at most once a
// display frame, the blink, the PC's 15-key buffer, the player's pause and
// hurry, the sound's level and the banners over the picture. A platform
// fills in events, naps, drawing and its speaker.
#pragma once

#include <cstddef>
#include <deque>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "frame/backend.h"
#include "frame/hit_map.h"
#include "platform/realtime/banner.h"
#include "platform/realtime/controls.h"
#include "platform/realtime/help_menu.h"
#include "platform/realtime/pacer.h"
#include "platform/realtime/pictures.h"

namespace kel {

// The player's sound.
struct SoundLevel {
  int volume = 70;  // 0 to 100
  bool mute = false;
  bool operator==(const SoundLevel&) const = default;
};
enum class SoundKey { Mute, Quieter, Louder };
inline constexpr int kVolumeStep = 10;
// Mute toggles; quieter and louder go a step (as far as 0 and 100) and
// give the sound back.
SoundLevel Adjusted(SoundLevel level, SoundKey key);

class RealtimeBackend : public Backend {
 public:
  double Now() override { return pacer_.Game(); }
  double StartOfDay() override { return startOfDay_; }
  void Present(const Screen& screen, PresentReason why) override;
  void Sleep(double seconds) override;
  KeyResult WaitKey() override;
  KeyResult PollKey() override;
  void DropPendingKeys() override;
  // Events only: a pause or a picture waits for the game's next turn.
  bool Closed() override {
    PumpEvents();
    return stopped_;
  }
  // Read aloud: a text starts when its picture goes up. Held back while
  // hurried or muted, it is said when the hurry ends or the sound comes back.
  void Speak(Voice voice, std::string_view utf8) override;
  void SpeakNext(Voice voice, std::string_view utf8) override;
  void Hush() override;
  // What a click on the picture presses from now.
  void Accepts(const HitMap& map) override;

  // The game's time goes on from `game` now (a game continued from its
  // recording).
  void ContinueAt(double game) { pacer_.ContinueAt(game); }
  // Real seconds per clock second: 1 is the game's own pace.
  void SetRate(double rate);

  // While the hurry key is held, everything runs this many times as fast,
  // without sound; the game's time is the same.
  static constexpr double kHurry = 8;
  static constexpr double kNoticeSeconds = 2;
  // A scene that runs this long without wanting a key says how to hurry,
  // for this long, once.
  static constexpr double kHurryHintAfter = 5;
  static constexpr double kHurryHintSeconds = 3;
  // A note for the player: a banner near the foot of the picture.
  void Note(const std::string& text) override { Notice(text); }
  void Tell(const std::string& text, double seconds) override { Notice(text, seconds); }

 protected:
  static constexpr double kInf = std::numeric_limits<double>::infinity();
  // The PC's keyboard buffer: a key held through a long tune does not pile
  // up more.
  static constexpr std::size_t kKeyBuffer = 15;

  // `clock`: the platform's steady seconds. Drawing and the blink go by it;
  // the game's time by the pacer's real time on it.
  explicit RealtimeBackend(const Pacer::Clock& clock);

  // ---- The platform's part. Durations are seconds of the clock.
  // Takes the events waiting: keys go to Typed.
  virtual void PumpEvents() {}
  // Sleeps about `seconds`, or less when an event comes.
  virtual void Nap(double seconds) = 0;
  // Waits up to `seconds` for input, handling the events (a key wait, a
  // pause).
  virtual void AwaitInput(double seconds) { Nap(seconds); }
  // A wait with `left` to go ends now (a timer that oversleeps short naps).
  virtual bool CloseEnough(double left) { return left <= 0; }
  // A wait has ended.
  virtual void Waited() {}
  virtual void Show(const Screen& screen, bool blinkOff) = 0;
  virtual double FrameInterval() const { return kFrameSeconds; }
  // Sound is queued and not heard yet.
  virtual bool Sounding() { return false; }
  // While this is true a pause of the game ends SoundLead() before its
  // moment, so that the next tune is queued ahead of its start.
  virtual bool WakesForSound() { return Sounding(); }
  virtual double SoundLead() const { return Pacer::kLead; }
  // What the platform does on the side (a note in the title running out):
  // when it is due next, and doing it.
  virtual double NextChore() const { return kInf; }
  virtual void Chores() {}
  // At a key wait, each time round: when it wants to be asked again.
  virtual double IdleAtKeyWait() { return kInf; }
  // For a log: a key wait begins with no key typed ahead; a key typed, one
  // taken by the game.
  virtual void OnWaiting() {}
  virtual void OnTyped(const Key&) {}
  virtual void OnKey(const Key&) {}
  // Say a text now, in place of anything still being said; stop saying it.
  virtual void StartSpeech(Voice, std::string_view) {}
  // Say a text after what is being said (by default, in its place).
  virtual void FollowSpeech(Voice voice, std::string_view utf8) { StartSpeech(voice, utf8); }
  virtual void StopSpeech() {}
  // The hurry begins: the sound queued goes at once, and tunes are not
  // sounded until it ends.
  virtual void Silence() {}
  // The player changed the sound's level.
  virtual void OnSoundLevel(const SoundLevel&) {}
  // The controls' platform side: the player's pause began or ended (`how`:
  // "key", "focus", for a log), the hurry went on or off, and the controls
  // only a platform can carry out.
  virtual void OnPaused(bool /*paused*/, const char* /*how*/) {}
  virtual void OnHurry(bool /*on*/) {}
  virtual void ToggleReadAloud() {}
  virtual void ToggleFullscreen() {}
  virtual void Screenshot() {}
  virtual void QuitByKey() {}
  // What the F1 menu offers besides: fullscreen, the kept games' list and
  // a new game, where the platform has them.
  virtual bool HasFullscreen() const { return false; }
  virtual bool HasKeptGames() const { return false; }
  virtual void ShowKeptGames() {}
  virtual bool CanStartNewGame() const { return false; }
  virtual void StartNewGame() {}
  // The pointer's shape: a hand over what a click presses.
  virtual void SetHandPointer(bool /*hand*/) {}
  // For a log: a click on the cell pressed `key` (null: nothing).
  virtual void OnClicked(int /*row*/, int /*col*/, const Key* /*key*/) {}
  // How to hurry, as this platform does it.
  virtual std::string HurryHint() const;

  // ---- Shared.
  // The game's real moments (Pacer::Real) and the clock since the start.
  double Real() const { return pacer_.Real(); }
  double Clock() const { return clock_() - start_; }
  // Events, pictures that have come due, the blink, the chores; holds here
  // while the game is paused.
  void Service();
  // Seconds until Service has something to do.
  double NextService() const;
  // Waits until the real moment `real`, or lets the time go when far behind.
  void WaitUntil(double real);
  // A tune heard on the clock alone (no sound device).
  void PlayOnClock(double length);
  // A key from the keyboard.
  void Typed(const Key& key);
  std::size_t KeysWaiting() const { return keys_.size(); }

  // The player's pause: the clock stands and the keys wait; false when it
  // was so already (or the game has stopped). A banner says so, with
  // `hint` (how to go on) below.
  bool Pause(const std::string& hint = {});
  bool Resume();
  bool Paused() const { return pacer_.Paused(); }

  // The hurry key went down (or up).
  void Hurry(bool on);
  bool Hurrying() const { return hurrying_; }
  // No sound now: hurrying or muted.
  bool Quiet() const { return hurrying_ || level_.mute; }

  // The level to start with (nothing shown).
  void SetSoundLevel(const SoundLevel& level) { level_ = level; }
  const SoundLevel& Level() const { return level_; }
  // A sound key: the new level, shown for a while.
  void AdjustSound(SoundKey key);

  // A sound key (mute, quieter, louder) changes the level; false for the
  // other controls. The sound keys work in a pause too.
  bool SoundControl(Control c);

  // A key went down: `c` its control (or None), `endsPause` whether it is
  // a key that can end a pause (not Shift and the like alone). True when
  // the window or the page takes it for itself; false when it is the
  // game's.
  // `key`: the key for the F1 menu (arrows, Enter, Esc, digits), or null.
  bool ControlKeyDown(Control c, bool repeat, bool endsPause, const Key* key = nullptr);
  // A key named `key` went up (the hurry key's release).
  void ControlKeyUp(std::string_view key);

  // The pointer at pixel (x, y) of the picture's image (x < 0: off it),
  // and a click or a tap there: a menu word presses its hot key, an option
  // its digit, elsewhere where any key goes on Space; in the F1 menu, the
  // line.
  void PointAt(int x, int y);
  void ClickAt(int x, int y);
  // A tap beside the picture (the page's stage around it): Space where any
  // key goes on; one while the game is busy counts for the next picture.
  void ClickBeside();
  const HitMap& Hits() const { return hits_; }

  // The help corner, where the platform has one (the window's "?" beside
  // the picture): shown but while the F1 menu is open, lit while the
  // pointer is over it. A click on it opens the menu as F1 does, in a
  // player's pause too.
  void PointAtCorner();
  void ClickCorner();
  bool CornerShown() const { return !menu_.IsOpen() && !stopped_; }
  bool CornerLit() const { return cornerOver_ && CornerShown(); }

  // The F1 menu: the game pauses under it.
  void OpenMenu();
  void CloseMenu();
  bool MenuOpen() const { return menu_.IsOpen(); }

  // A note over the picture for `seconds` (UTF-8), in place of the one
  // before.
  void Notice(const std::string& text, double seconds = kNoticeSeconds);
  // What is drawn over the picture now.
  std::vector<Banner> Banners() const;

  // The game no longer waits for anything (the window closed, the end).
  void Stop() { stopped_ = true; }
  bool Stopped() const { return stopped_; }

  // The picture is drawn again at the next display frame (the window was
  // uncovered or resized).
  void Redraw() { redraw_ = drewOnce_; }
  // The last picture the game presented goes up now, still (the end).
  void ShowLast();
  const Screen& Shown() const { return pictures_.Shown(); }
  bool ShownBlinkOff() const { return shownBlinkOff_; }
  bool DrewOnce() const { return drewOnce_; }
  bool NothingToShow() const { return !pictures_.HeldBack() && !pictures_.HaveNewest(); }

  Pacer pacer_;
  double startOfDay_ = 0;

 private:
  void HoldWhilePaused();
  void Draw(double t);
  void ExpireNotice();
  MenuFacts Facts() const;
  void Do(MenuAction action);
  // The pointer's area again, for a new hit map.
  void Rehover();
  // The scene's hint, when it is due.
  void HintHurry();
  void SceneOver();
  // A click on a text cell (row 0: beside the picture).
  void ClickCell(int row, int col);
  bool ClickEndsPause();
  void PendingClick();
  std::optional<std::pair<int, int>> pending_;  // a click's cell

  HitMap hits_;
  HelpMenu menu_;
  int pointerX_ = -1, pointerY_ = -1;
  std::optional<HitArea> hovered_;
  bool cornerOver_ = false;
  bool cornerLit_ = false;  // as last drawn
  bool hand_ = false;
  double sceneFrom_ = 0;  // clock seconds: since when no key was wanted
  bool hinted_ = false;
  double pausedAt_ = 0;
  bool inKeyWait_ = false;

  Pacer::Clock clock_;
  double start_;
  PictureQueue pictures_;
  bool shownBlinkOff_ = false;
  bool drewOnce_ = false;
  bool redraw_ = false;
  double lastDraw_ = -kInf;
  std::deque<Key> keys_;
  bool stopped_ = false;
  // The texts since the last key, the newest last, and from which one on
  // they wait for their picture. Said now unless hurried or muted.
  struct Spoken {
    Voice voice;
    std::string text;
  };
  void SayNow();
  void SayFrom(std::size_t first);
  bool saying_ = false;
  bool speechHeld_ = false;
  double speechDue_ = 0;
  std::vector<Spoken> speech_;
  std::size_t heldFrom_ = 0;

  double rate_ = 1;  // without the hurry
  bool hurrying_ = false;
  SoundLevel level_;
  std::string pauseHint_;
  std::string notice_;
  double noticeUntil_ = 0;  // clock seconds
};

}  // namespace kel
